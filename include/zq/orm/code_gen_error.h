#pragma once

#include <orm/export.h>
#include <util/errors.h>
#include <util/string_type.h>

namespace Zq {

/// A generator or an export could not produce its output.
class ZQORM_API CodeGenError : public RunTimeError {
public:
    explicit CodeGenError(const String &message);
};

} // namespace Zq
