#include <util/logging.h>

#include <util/string_utils.h>
#include <util/text_convert.h>

#include <algorithm>
#include <optional>
#include <ostream>

namespace Zq {

namespace {

std::time_t current_second()
{
    return get_cur_time_millisec() / 1000;
}

String format_second(std::time_t second)
{
    std::tm local;
    char text[sizeof "14-10-22 12:34:56"];
    if (localtime_safe(&second, &local) &&
        std::strftime(text, sizeof text, "%y-%m-%d %H:%M:%S", &local))
        return text;
    return "00-00-00 00:00:00";
}

void append_line(String &out, const String &second_text, const LogRecord &record)
{
    const String milliseconds = to_string(1000 + record.get_t() % 1000).substr(1);
    out.append(second_text).append(".").append(milliseconds);
    out.append(" ").append(to_string(record.get_pid()));
    out.append("/").append(to_string(record.get_tid()));
    out.append(" ").append(record.get_level_name());
    out.append(" ").append(record.get_component());
    out.append(": ").append(record.get_msg());
    if (out.back() != '\n')
        out += '\n';
}

String format_lines(const std::vector<LogRecord> &records)
{
    String text;
    std::optional<std::time_t> second;
    String second_text;
    for (const LogRecord &record : records) {
        if (second != record.get_sec()) {
            second = record.get_sec();
            second_text = format_second(*second);
        }
        append_line(text, second_text, record);
    }
    return text;
}

} // namespace

InvalidLogLevel::InvalidLogLevel() : ValueError("Invalid log level") {}

InvalidLoggerName::InvalidLoggerName() : ValueError("Invalid logger name") {}

LogRecord::LogRecord(int level, String component, String message)
    : level_(check_level(level)), time_(get_cur_time_millisec()), pid_(get_process_id()),
      tid_(get_thread_id()), component_(std::move(component)), message_(std::move(message))
{}

const char *LogRecord::get_level_name() const
{
    static constexpr const char *NAMES[] = {"CRIT", "ERRO", "WARN", "INFO", "DEBG"};
    return NAMES[check_level(level_) - LEVEL_CRITICAL];
}

int LogRecord::check_level(int level)
{
    if (level < LEVEL_CRITICAL || level > LEVEL_DEBUG)
        throw InvalidLogLevel();
    return level;
}

ILogAppender::~ILogAppender() = default;

LogAppender::LogAppender(std::ostream &out, int flush_interval)
    : out_(out), flush_interval_(flush_interval), last_flush_(current_second())
{}

LogAppender::~LogAppender()
{
    try {
        flush();
    } catch (...) {
        // The log itself has failed, so there is nowhere left to report that.
    }
}

void LogAppender::append(const LogRecord &record)
{
    ScopedLock lock(mutex_);
    queue_.push_back(record);
    const std::time_t now = current_second();
    // A clock that was set back must not hold the records up until it has caught up again.
    if (now - last_flush_ >= flush_interval_ || now < last_flush_)
        write_queue(now);
}

void LogAppender::flush()
{
    ScopedLock lock(mutex_);
    write_queue(current_second());
}

void LogAppender::write_queue(std::time_t now)
{
    const String text = format_lines(queue_);
    queue_.clear();
    out_.write(text.data(), static_cast<std::streamsize>(text.size())).flush();
    last_flush_ = now;
}

ILogger::~ILogger() = default;

Logger::Logger(ILogAppender *appender, String name) : appender_(appender), name_(std::move(name)) {}

ILogger::Ptr Logger::new_logger(const String &name)
{
    if (!valid_name(name))
        throw InvalidLoggerName();
    return std::make_unique<Logger>(appender_, name_.empty() ? name : name_ + '.' + name);
}

void Logger::log(int level, const String &message)
{
    appender_->append(LogRecord(level, get_name(), message));
}

String Logger::get_name() const
{
    return name_.empty() ? "main" : name_;
}

bool Logger::valid_name(const String &name)
{
    const auto allowed = [](char c) { return StrUtils::is_symbol_of_id(c) || c == '-'; };
    return !name.empty() && std::all_of(name.begin(), name.end(), allowed);
}

bool LogTargetRule::match_component(const String &name) const
{
    return (prefix ? StrUtils::starts_with(name, component) : name == component) != negate;
}

bool LogTargetRule::match_level(int record_level) const
{
    switch (level_mode) {
    case EQUAL:
        return record_level == level;
    case NOT_EQUAL:
        return record_level != level;
    case AT_MOST:
        return record_level <= level;
    default:
        return false;
    }
}

bool LogTargetRule::match(const LogRecord &record) const
{
    return match_component(record.get_component()) && match_level(record.get_level());
}

bool LogTargetRules::match(const LogRecord &record) const
{
    return std::any_of(rules.begin(), rules.end(),
                       [&](const LogTargetRule &rule) { return rule.match(record); });
}

ILogRulesConfig::~ILogRulesConfig() = default;

} // namespace Zq
