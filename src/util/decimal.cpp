/*
 * Does the arithmetic of a number held as an integer mantissa and a count of digits after the
 * point. Operands are brought to a common precision or multiplied in 128 bits, and the result is
 * checked before it is narrowed. Sums and products are exact or throw, while division truncates
 * and round() rounds.
 */
#include <util/decimal.h>

#include "decimal_digits.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace Zq {

namespace {

__extension__ using Wide = __int128;

void check_precision(int precision)
{
    if (precision < 0 || precision > Decimal::MAX_DIGITS)
        throw DecimalInvalidFormat();
}

decimal_numerator checked(Wide mantissa)
{
    if (mantissa < -MAX_MANTISSA || mantissa > MAX_MANTISSA)
        throw DecimalOverflow();
    return static_cast<decimal_numerator>(mantissa);
}

/// The mantissa that `x` has at a precision no lower than its own.
Wide mantissa_at(const Decimal &x, int precision) noexcept
{
    // Cannot overflow: 18 digits times at most 10^18 stay below 10^36, and 128 bits hold about 1.7
    // * 10^38. This lets cmp() do without a check.
    return Wide{x.get_value()} * POWERS_OF_TEN[precision - x.get_precision()];
}

/// dividend / divisor * 10^-precision, truncated, for two positive mantissas.
Decimal quotient(decimal_numerator dividend, decimal_numerator divisor, int precision)
{
    // Pads the dividend first so that the integer division yields many digits: 1 / 3 becomes 10^17
    // / 3 with precision 17, which is 0.33333333333333333.
    for (; has_room_for_a_digit(dividend); ++precision)
        dividend *= 10;

    const decimal_numerator digits = dividend / divisor;
    if (precision > Decimal::MAX_DIGITS)
        return {digits / POWERS_OF_TEN[precision - Decimal::MAX_DIGITS], Decimal::MAX_DIGITS};
    if (precision >= 0)
        return {digits, precision};

    // The digits so far end before the point: go on by long division for as many as fit.
    Wide scaled = Wide{dividend} * POWERS_OF_TEN[-precision];
    // Starts again from the dividend, since padding the truncated digits would be wrong:
    // 123456789012345678 / 0.5 gave 24691357802469135 so far, but the result is
    // 246913578024691356. A quotient that does not fit throws DecimalOverflow.
    for (precision = 0; has_room_for_a_digit(checked(scaled / divisor)); ++precision)
        scaled *= 10;
    return {checked(scaled / divisor), precision};
}

} // namespace

Decimal::Decimal(decimal_numerator mantissa, int precision)
{
    check_precision(precision);
    if (!fits_mantissa(mantissa))
        throw DecimalInvalidFormat();
    // Each value gets one form: 2.50 comes in as 250 with precision 2 and is kept as 25 with
    // precision 1, and zero ends with precision 0.
    for (; precision > 0 && mantissa % 10 == 0; --precision)
        mantissa /= 10;
    mantissa_ = mantissa;
    precision_ = precision;
}

decimal_numerator Decimal::ipart() const noexcept
{
    return std::abs(mantissa_) / POWERS_OF_TEN[precision_];
}

decimal_numerator Decimal::fpart(int digits) const
{
    const Decimal rounded = round(digits);
    // The rounded number may have lost trailing zeros, so they are put back: 1.05 to 3 digits is
    // 105 with precision 2, which gives 5 * 10 = 50.
    return std::abs(rounded.mantissa_) % POWERS_OF_TEN[rounded.precision_] *
           POWERS_OF_TEN[digits - rounded.precision_];
}

Decimal &Decimal::round(int digits)
{
    check_precision(digits);
    if (digits >= precision_)
        return *this;
    // Rounding the magnitude sends halves away from zero: -2.5 becomes -3.
    const decimal_numerator magnitude = round_off(std::abs(mantissa_), precision_ - digits);
    return *this = Decimal(mantissa_ < 0 ? -magnitude : magnitude, digits);
}

Decimal &Decimal::operator+=(const Decimal &other)
{
    const int precision = std::max(precision_, other.precision_);
    // Each operand must fit at the common precision by itself: 100000000000000000 + 0.01 throws,
    // as it would need 20 digits.
    const decimal_numerator a = checked(mantissa_at(*this, precision));
    const decimal_numerator b = checked(mantissa_at(other, precision));
    return *this = Decimal(checked(a + b), precision);
}

Decimal &Decimal::operator*=(const Decimal &other)
{
    const decimal_numerator product = checked(Wide{mantissa_} * other.mantissa_);
    // Too many digits after the point are not rounded away; the constructor throws
    // DecimalInvalidFormat for them.
    return *this = Decimal(product, precision_ + other.precision_);
}

Decimal &Decimal::operator/=(const Decimal &other)
{
    if (other.mantissa_ == 0)
        throw DecimalDivByZero();
    if (mantissa_ == 0)
        return *this;
    // quotient() takes positive mantissas only, so the sign is added afterwards and truncation
    // goes towards zero.
    const Decimal magnitude =
        quotient(std::abs(mantissa_), std::abs(other.mantissa_), precision_ - other.precision_);
    return *this = is_positive() == other.is_positive() ? magnitude : -magnitude;
}

Decimal Decimal::operator++(int)
{
    return std::exchange(*this, *this + 1);
}

Decimal Decimal::operator--(int)
{
    return std::exchange(*this, *this - 1);
}

Decimal Decimal::operator-() const noexcept
{
    Decimal negated = *this;
    negated.mantissa_ = -mantissa_;
    return negated;
}

int Decimal::cmp(const Decimal &other) const noexcept
{
    const int precision = std::max(precision_, other.precision_);
    const Wide a = mantissa_at(*this, precision);
    const Wide b = mantissa_at(other, precision);
    return (a > b) - (a < b);
}

} // namespace Zq
