#pragma once

#include <util/export.h>

namespace Zq {

/// The base of classes whose objects have an identity, and so are neither copied nor moved.
class ZQUTIL_API NonCopyable {
public:
    NonCopyable(const NonCopyable &) = delete;
    NonCopyable &operator=(const NonCopyable &) = delete;

protected:
    NonCopyable() = default;
    ~NonCopyable() = default;
};

} // namespace Zq
