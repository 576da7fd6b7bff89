#include <util/errors.h>

#include <util/text_convert.h>

namespace Zq {

BaseError::BaseError(const String &message) : std::logic_error(format_base(message)) {}

// The library has no stack walker, so there is never a backtrace to add.
const String &BaseError::format_base(const String &message)
{
    return message;
}

AssertError::AssertError(const char *file, int line, const char *expression)
    : BaseError(format_assert(file, line, expression))
{}

void AssertError::raise(const char *file, int line, const char *expression)
{
    throw AssertError(file, line, expression);
}

String AssertError::format_assert(const char *file, int line, const char *expression)
{
    return "Assertion failed in file " + String(file) + ':' + to_string(line) + " (" + expression +
           ')';
}

ValueBadCast::ValueBadCast(const String &value, const String &target)
    : ValueError("Can't cast value '" + value + "' to type " + target)
{}

ValueIsNull::ValueIsNull() : ValueError("Trying to get value of null") {}

DecimalOverflow::DecimalOverflow() : DecimalException("Decimal exception: overflow") {}

DecimalDivByZero::DecimalDivByZero() : DecimalException("Decimal exception: divizion by zero") {}

DecimalInvalidFormat::DecimalInvalidFormat() : DecimalException("Decimal exception: invalid format")
{}

} // namespace Zq
