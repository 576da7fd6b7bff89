/*
 * Converts, compares and prints a Value, whose type_ tells whether string_ or which member of
 * scalar_ is in use. The numeric conversions ask whole_number() or decimal_number(), which return
 * nothing when the value does not fit, and the calling member turns that into an exception.
 * as_string() is the common ground: types without a direct route are converted through their text,
 * and it is also where a null raises ValueIsNull. set_converted() reports text that does not parse
 * by returning false instead.
 */
#include <util/value.h>

#include "decimal_digits.h"
#include "local_time.h"

#include <util/string_utils.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Zq {

namespace {

template <class T>
int compare(const T &a, const T &b)
{
    // The difference of two bools is -1, 0 or 1: compare(2, 5) is 0 - 1. Operands of which neither
    // is less, such as a NaN and a number, give 0.
    return (b < a) - (a < b);
}

bool is_integral(const Value &value)
{
    return value.get_type() == Value::INTEGER || value.get_type() == Value::LONGINT;
}

/// @throws ValueIsNull in place of the ValueBadCast for a null.
[[noreturn]] void raise_bad_cast(const Value &value, Value::Type target)
{
    throw ValueBadCast(value.as_string(), Value::get_type_name(target));
}

std::optional<LongInt> whole_number(double x)
{
    // 2^63 is exact as a double, while 2^63 - 1 would round up to it, so the upper bound is
    // excluded and the lower one included. A NaN fails both comparisons. The cast would be
    // undefined for anything outside.
    constexpr double LIMIT = 0x1p63;
    if (x >= -LIMIT && x < LIMIT && std::trunc(x) == x)
        return static_cast<LongInt>(x);
    return std::nullopt;
}

std::optional<int> int_number(LongInt number)
{
    using Limits = std::numeric_limits<int>;
    if (number >= Limits::min() && number <= Limits::max())
        return static_cast<int>(number);
    return std::nullopt;
}

std::optional<LongInt> whole_number(const Value &value)
{
    switch (value.get_type()) {
    case Value::INTEGER:
        return value.read_as_integer();
    case Value::LONGINT:
        return value.read_as_longint();
    case Value::STRING:
        if (LongInt number = 0; parse_number(value.read_as_string(), number))
            return number;
        break;
    case Value::DECIMAL:
        // A decimal with fraction digits is refused rather than rounded, just as the float 3.5 is,
        // while 3.0 gives 3.
        if (value.read_as_decimal().get_precision() == 0)
            return value.read_as_decimal().get_value();
        break;
    case Value::FLOAT:
        return whole_number(value.read_as_float());
    }
    return std::nullopt;
}

std::optional<Decimal> decimal_number(const Value &value)
{
    switch (value.get_type()) {
    case Value::INTEGER:
    case Value::LONGINT:
        // An integer too large for the mantissa is refused, whereas texts and floats go to
        // nearest_decimal().
        if (fits_mantissa(value.as_longint()))
            return Decimal(value.as_longint());
        break;
    case Value::STRING:
        return nearest_decimal(value.read_as_string());
    case Value::DECIMAL:
        return value.read_as_decimal();
    case Value::FLOAT:
        return nearest_decimal(value.read_as_float());
    }
    return std::nullopt;
}

DateTime date_time_from_text(const String &text)
{
    if (text == "sysdate")
        return now();

    // A whole number is tried before a date, so text that parses as one is taken as seconds even
    // when no local time exists for it, and then fails here.
    if (LongInt seconds = 0; parse_number(text, seconds)) {
        if (const auto t = local_date_time(seconds))
            return *t;
        throw ValueBadCast(text, "struct tm");
    }

    try {
        DateTime t;
        return from_stdstring(text, t);
    } catch (const std::logic_error &) {
        // Seconds since the epoch are the last resort, so theirs is the error to report.
        Detail::raise_bad_number(text);
    }
}

} // namespace

String Value::get_type_name(int type)
{
    // Indexed by the value of the enumerator, so the names must keep the order of the types, and
    // the range check below relies on FLOAT being the last.
    static constexpr const char *NAMES[] = {"Invalid", "Integer",  "LongInt", "String",
                                            "Decimal", "DateTime", "Float"};
    return type >= INVALID && type <= FLOAT ? NAMES[type] : "UnknownType";
}

String Value::as_string() const
{
    switch (type_) {
    case INVALID:
        throw ValueIsNull();
    case INTEGER:
        return to_stdstring(scalar_.integer);
    case LONGINT:
        return to_stdstring(scalar_.longint);
    case STRING:
        return string_;
    case DECIMAL:
        return scalar_.decimal.str();
    case DATETIME:
        return to_stdstring(scalar_.datetime);
    case FLOAT:
        return to_stdstring(scalar_.real);
    }
    throw ValueBadCast("UnknownType", "Value::as_string()");
}

int Value::convert_to_integer() const
{
    // The value has to be a whole LongInt first and then fit an int, so nothing is cut off by the
    // cast.
    if (const auto number = whole_number(*this); number && int_number(*number))
        return static_cast<int>(*number);
    // The suffix shows in the message that the source was a LONGINT: 3000000000 is reported as
    // "3000000000LL".
    if (type_ == LONGINT)
        throw ValueBadCast(as_string() + "LL", get_type_name(INTEGER));
    raise_bad_cast(*this, INTEGER);
}

LongInt Value::convert_to_longint() const
{
    if (const auto number = whole_number(*this))
        return *number;
    raise_bad_cast(*this, LONGINT);
}

double Value::as_float() const
{
    if (type_ == FLOAT)
        return scalar_.real;
    if (is_integral(*this))
        return static_cast<double>(as_longint());
    double number = 0;
    // A string is parsed in place; other types, such as DECIMAL, go through as_string(), which
    // throws ValueIsNull for a null.
    if (type_ == STRING ? parse_number(string_, number) : parse_number(as_string(), number))
        return number;
    raise_bad_cast(*this, FLOAT);
}

Decimal Value::as_decimal() const
{
    if (const auto number = decimal_number(*this))
        return *number;
    raise_bad_cast(*this, DECIMAL);
}

DateTime Value::as_date_time() const
{
    if (type_ == DATETIME)
        return scalar_.datetime;
    // Numbers take the way through text as well, so the integer 0 becomes the local time of second
    // 0 of the epoch.
    return type_ == STRING ? date_time_from_text(string_) : date_time_from_text(as_string());
}

String Value::sql_str() const
{
    switch (type_) {
    case INVALID:
        return "NULL";
    case STRING:
        // Escaping comes first, as it would otherwise double the enclosing quotes too: it's
        // becomes 'it''s'.
        return StrUtils::quote(StrUtils::sql_string_escape(string_));
    case DATETIME:
        return StrUtils::quote(
            StrUtils::translate(as_string(), [](char c) { return c == 'T' ? ' ' : c; }));
    default:
        return as_string();
    }
}

// The converted value is complete before it is assigned, so a conversion that throws leaves the
// old value in place. An unknown type changes nothing.
void Value::convert_to(int type)
{
    // clang-format off
    switch (type) {
    case INVALID:  *this = Value();        break;
    case INTEGER:  *this = as_integer();   break;
    case LONGINT:  *this = as_longint();   break;
    case STRING:   *this = as_string();    break;
    case DECIMAL:  *this = as_decimal();   break;
    case DATETIME: *this = as_date_time(); break;
    case FLOAT:    *this = as_float();     break;
    }
    // clang-format on
}

// Leaves the value as it was when it returns false, which it also does for the types not listed,
// DATETIME and INVALID among them.
bool Value::set_converted(std::string_view text, int type)
{
    LongInt whole = 0;
    double real = 0;
    switch (type) {
    case INTEGER:
        // Parsed as a LongInt so that int_number() can judge the range: "3000000000" fails here
        // but succeeds as a LONGINT.
        if (!parse_number(text, whole) || !int_number(whole))
            return false;
        *this = static_cast<int>(whole);
        return true;
    case LONGINT:
        if (!parse_number(text, whole))
            return false;
        *this = whole;
        return true;
    case STRING:
        set_string(text);
        return true;
    case DECIMAL:
        if (const auto number = nearest_decimal(text)) {
            *this = *number;
            return true;
        }
        return false;
    case FLOAT:
        if (!parse_number(text, real))
            return false;
        *this = real;
        return true;
    }
    return false;
}

// Only the sign of the result has a meaning, since the text comparisons may return more than -1 or
// 1.
int Value::cmp(const Value &other) const
{
    if (type_ == other.type_) {
        // clang-format off
        switch (type_) {
        case INVALID:  return 0;
        case INTEGER:  return compare(scalar_.integer, other.scalar_.integer);
        case LONGINT:  return compare(scalar_.longint, other.scalar_.longint);
        case STRING:   return string_.compare(other.string_);
        case DECIMAL:  return scalar_.decimal.cmp(other.scalar_.decimal);
        case DATETIME: return compare(scalar_.datetime, other.scalar_.datetime);
        case FLOAT:    return compare(scalar_.real, other.scalar_.real);
        }
        // clang-format on
    }
    // Two nulls were found equal above, so just one side is null here, and it sorts first.
    if (is_null() || other.is_null())
        return is_null() ? -1 : 1;
    if (is_integral(*this) && is_integral(other))
        return compare(as_longint(), other.as_longint());
    // Any other mix of types is ordered as text, so the integer 10 comes before the string "9".
    return as_string().compare(other.as_string());
}

bool empty_key(const Key &key)
{
    return std::none_of(key.second.begin(), key.second.end(),
                        [](const auto &column) { return column.second.is_null(); });
}

} // namespace Zq
