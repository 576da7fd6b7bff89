#pragma once

#include <util/errors.h>
#include <util/platform.h>
#include <util/thread.h>

#include <iosfwd>
#include <memory>
#include <vector>

namespace Zq {

enum LogLevel { LEVEL_CRITICAL = 1, LEVEL_ERROR, LEVEL_WARNING, LEVEL_INFO, LEVEL_DEBUG };

/// A level outside LEVEL_CRITICAL to LEVEL_DEBUG, given to LogRecord or Logger::log().
class ZQUTIL_API InvalidLogLevel : public ValueError {
public:
    InvalidLogLevel();
};

/// A name that Logger::valid_name() refuses, given to Logger::new_logger().
class ZQUTIL_API InvalidLoggerName : public ValueError {
public:
    InvalidLoggerName();
};

/// One event, stamped with the time, the process and the thread of its making.
class ZQUTIL_API LogRecord {
public:
    /// @throws InvalidLogLevel
    LogRecord(int level, String component, String message);

    /// Milliseconds since the epoch.
    LongInt get_t() const { return time_; }
    std::time_t get_sec() const { return time_ / 1000; }
    unsigned long get_pid() const { return pid_; }
    unsigned long get_tid() const { return tid_; }
    int get_level() const { return level_; }
    /// "CRIT", "ERRO", "WARN", "INFO" or "DEBG".
    const char *get_level_name() const;
    const String &get_component() const { return component_; }
    const String &get_msg() const { return message_; }

private:
    static int check_level(int level);

    int level_;
    LongInt time_;
    unsigned long pid_;
    unsigned long tid_;
    String component_;
    String message_;
};

/// Where the records of a tree of loggers go. Each logger that shares the appender calls append()
/// from the thread that logs: the sessions of several threads, and a pool from every borrower and
/// from its monitor thread. So an implementation must be safe for concurrent calls, as LogAppender
/// is, and it must outlive the loggers.
class ZQUTIL_API ILogAppender {
public:
    virtual void append(const LogRecord &record) = 0;
    virtual ~ILogAppender();
};

/// Writes records to a stream, which must outlive it, one line each:
///
///     14-10-22 12:34:56.078 4711/4712 INFO orm: message
///
/// Records wait until an append() finds that `flush_interval` seconds have passed since the last
/// write, until flush(), or until the appender is destroyed. Safe from any thread.
class ZQUTIL_API LogAppender : public ILogAppender {
public:
    explicit LogAppender(std::ostream &out, int flush_interval = 0);
    ~LogAppender() override;

    void append(const LogRecord &record) override;
    void flush();

private:
    void write_queue(std::time_t now);

    std::ostream &out_;
    const int flush_interval_;
    Mutex mutex_;
    std::vector<LogRecord> queue_;
    std::time_t last_flush_;
};

/// A named logger, which makes the loggers of its components with new_logger().
///
/// The library calls a logger from the threads that share it. A session's logger, and the loggers
/// made from it, are called from the session's thread only. The logger of a pooled Engine is
/// called from every thread that makes or uses a session on it, and the logger of a SqlPool from
/// every thread that borrows a connection and from the pool's monitor thread, at once: an
/// implementation given to either must be safe for concurrent calls of all its functions, as
/// Logger is.
class ZQUTIL_API ILogger {
public:
    using Ptr = std::unique_ptr<ILogger>;

    /// A logger for a component within this one.
    virtual Ptr new_logger(const String &name) = 0;
    virtual void log(int level, const String &message) = 0;
    virtual String get_name() const = 0;
    virtual ~ILogger();

    void debug(const String &message) { log(LEVEL_DEBUG, message); }
    void info(const String &message) { log(LEVEL_INFO, message); }
    void warning(const String &message) { log(LEVEL_WARNING, message); }
    void error(const String &message) { log(LEVEL_ERROR, message); }
    void critical(const String &message) { log(LEVEL_CRITICAL, message); }
};

/// A node in a tree of named loggers that share one appender, which must outlive them all.
/// It never changes, so threads may share it.
class ZQUTIL_API Logger : public ILogger {
public:
    explicit Logger(ILogAppender *appender, String name = String());

    /// The child is called "parent.name", or just `name` below a logger without a name.
    /// @throws InvalidLoggerName unless valid_name(name).
    Ptr new_logger(const String &name) override;
    /// @throws InvalidLogLevel
    void log(int level, const String &message) override;
    /// "main" for a logger without a name.
    String get_name() const override;

    /// One or more ASCII letters, digits, underscores and hyphens.
    static bool valid_name(const String &name);

private:
    ILogAppender *appender_;
    String name_;
};

/// Classifies records by component and level, for programs that route them to several targets.
struct ZQUTIL_API LogTargetRule {
    enum LevelMode { EQUAL = 0, NOT_EQUAL, AT_MOST };

    String component;
    bool prefix = false; ///< Match every component whose name begins with `component`.
    bool negate = false; ///< Invert the match of the component.
    int level = 0;
    int level_mode = EQUAL;

    bool match_component(const String &name) const;
    bool match_level(int record_level) const;
    bool match(const LogRecord &record) const;
};

struct ZQUTIL_API LogTargetRules {
    std::vector<LogTargetRule> rules;

    /// Whether any of the rules matches.
    bool match(const LogRecord &record) const;
};

/// A program's source of the rules for each of its log targets.
class ZQUTIL_API ILogRulesConfig {
public:
    virtual LogTargetRules get_rules(const String &target) const = 0;
    virtual ~ILogRulesConfig();
};

} // namespace Zq
