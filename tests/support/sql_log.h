#pragma once

#include <util/logging.h>

#include <memory>
#include <vector>

namespace Zq {

/// Keeps what engines and sessions log, and reads from their echo which statements were run.
class SqlLog : public ILogAppender {
public:
    using Lines = std::vector<String>;

    /// A root logger, which must not outlive this log.
    std::unique_ptr<ILogger> logger() { return std::make_unique<Logger>(this); }

    void append(const LogRecord &record) override
    {
        ScopedLock lock(mutex_);
        records_.push_back(record);
    }

    void clear()
    {
        ScopedLock lock(mutex_);
        records_.clear();
    }

    /// The messages of one component, such as "orm" or "sql".
    Lines messages(const String &component) const
    {
        ScopedLock lock(mutex_);
        Lines lines;
        for (const LogRecord &record : records_)
            if (record.get_component() == component)
                lines.push_back(record.get_msg());
        return lines;
    }

    /// The text of each statement that begins with `verb`, once for every time it was prepared.
    Lines statements(const String &verb = String()) const
    {
        Lines lines;
        for (const String &message : messages("sql"))
            for (const String lead : {"prepare: ", "exec_direct: "})
                if (message.rfind(lead + verb, 0) == 0)
                    lines.push_back(message.substr(lead.size()));
        return lines;
    }

    /// How many statements were run: one that was prepared once counts at each run.
    size_t runs() const
    {
        size_t count = 0;
        for (const String &message : messages("sql"))
            for (const char *lead : {"exec prepared:", "exec_direct: "})
                count += message.rfind(lead, 0) == 0;
        return count;
    }

    /// The only call that is not safe while another thread logs.
    const std::vector<LogRecord> &records() const { return records_; }

private:
    mutable Mutex mutex_;
    std::vector<LogRecord> records_;
};

} // namespace Zq
