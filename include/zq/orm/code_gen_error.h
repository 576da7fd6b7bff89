#pragma once

#include <orm/export.h>
#include <util/errors.h>
#include <util/string_type.h>

namespace Zq {

/// A generator or an export could not produce its output: a file that cannot be written, a class
/// or member name that is no C++ identifier, is reserved or is used twice, or a generated file
/// whose AUTOGEN sections are broken or unknown.
class ZQORM_API CodeGenError : public RunTimeError {
public:
    explicit CodeGenError(const String &message);
};

} // namespace Zq
