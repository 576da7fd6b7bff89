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

/// A broken precondition or internal check.
class ZQUTIL_API AssertError : public BaseError {
public:
    AssertError(const char *file, int line, const char *expression);

    /// Throws out of line, which keeps the checks in inline functions small.
    [[noreturn]] static void raise(const char *file, int line, const char *expression);

private:
    static String format_assert(const char *file, int line, const char *expression);
};

class ZQUTIL_API RunTimeError : public BaseError {
public:
    using BaseError::BaseError;
};

/// A key that a dictionary does not hold; the message is the key.
class ZQUTIL_API KeyError : public RunTimeError {
public:
    using RunTimeError::RunTimeError;
};

class ZQUTIL_API ValueError : public RunTimeError {
public:
    using RunTimeError::RunTimeError;
};

class ZQUTIL_API ValueBadCast : public ValueError {
public:
    /// `target` is the name of the wanted type, or the reason for the failure.
    ValueBadCast(const String &value, const String &target);
};

class ZQUTIL_API ValueIsNull : public ValueError {
public:
    ValueIsNull();
};

class ZQUTIL_API DecimalException : public ValueError {
public:
    using ValueError::ValueError;
};

class ZQUTIL_API DecimalOverflow : public DecimalException {
public:
    DecimalOverflow();
};

class ZQUTIL_API DecimalDivByZero : public DecimalException {
public:
    DecimalDivByZero();
};

class ZQUTIL_API DecimalInvalidFormat : public DecimalException {
public:
    DecimalInvalidFormat();
};

} // namespace Zq
