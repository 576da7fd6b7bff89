#pragma once

#include <util/non_copyable.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace Zq {

/// Sets an environment variable for its own lifetime. A change of TZ takes effect at once.
class ScopedEnv : NonCopyable {
public:
    ScopedEnv(const char *name, const char *value) : name_(name)
    {
        if (const char *old_value = std::getenv(name))
            old_value_ = old_value;
        setenv(name, value, 1);
        tzset();
    }

    ~ScopedEnv()
    {
        old_value_ ? setenv(name_, old_value_->c_str(), 1) : unsetenv(name_);
        tzset();
    }

private:
    const char *name_;
    std::optional<std::string> old_value_;
};

} // namespace Zq
