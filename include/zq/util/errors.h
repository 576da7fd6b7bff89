#pragma once

#include <util/export.h>
#include <util/string_type.h>

#include <stdexcept>

/// Raises AssertError, quoting `text` as the failed expression, unless the condition holds.
/// Active in every kind of build.
#define ZQ_ASSERT_AS(condition, text)                                                              \
    ((condition) ? void() : ::Zq::AssertError::raise(__FILE__, __LINE__, text))

#define ZQ_ASSERT(condition) ZQ_ASSERT_AS(condition, #condition)

namespace Zq {

/// The root of the libraries' exceptions. Each one composes its whole message when it is made.
class ZQUTIL_API BaseError : public std::logic_error {
public:
    explicit BaseError(const String &message);

private:
    static const String &format_base(const String &message);
};

/// A broken precondition or internal check, raised by ZQ_ASSERT: reading a null property as its
/// type, an index out of range, a null where an object is required.
class ZQUTIL_API AssertError : public BaseError {
public:
    AssertError(const char *file, int line, const char *expression);

    /// Throws out of line, which keeps the checks in inline functions small.
    [[noreturn]] static void raise(const char *file, int line, const char *expression);

private:
    static String format_assert(const char *file, int line, const char *expression);
};

/// The root of the errors that depend on data or circumstances. Raised itself only by
/// Condition::wait(), for a lock on another mutex or a timeout below -1.
class ZQUTIL_API RunTimeError : public BaseError {
public:
    using BaseError::BaseError;
};

/// A key that a dictionary does not hold; the message is the key. OrderedDict raises it for a
/// position beyond its end.
class ZQUTIL_API KeyError : public RunTimeError {
public:
    using RunTimeError::RunTimeError;
};

/// Text that cannot be taken as it stands: a malformed URL or escape, a dictionary value that does
/// not convert, a name or text that XML cannot hold.
class ZQUTIL_API ValueError : public RunTimeError {
public:
    using RunTimeError::RunTimeError;
};

/// A Value or a text that does not convert to the type asked for, such as "abc" as an Integer or a
/// LongInt beyond the range of an int.
class ZQUTIL_API ValueBadCast : public ValueError {
public:
    /// `target` is the name of the wanted type, or the reason for the failure.
    ValueBadCast(const String &value, const String &target);
};

/// A null Value read as a text or a number.
class ZQUTIL_API ValueIsNull : public ValueError {
public:
    ValueIsNull();
};

/// The root of the errors of Decimal, which raises only the three below.
class ZQUTIL_API DecimalException : public ValueError {
public:
    using ValueError::ValueError;
};

/// A result or a text with more digits than a Decimal holds.
class ZQUTIL_API DecimalOverflow : public DecimalException {
public:
    DecimalOverflow();
};

/// Division by a Decimal zero.
class ZQUTIL_API DecimalDivByZero : public DecimalException {
public:
    DecimalDivByZero();
};

/// A text that is not a decimal number, or a precision out of range.
class ZQUTIL_API DecimalInvalidFormat : public DecimalException {
public:
    DecimalInvalidFormat();
};

} // namespace Zq
