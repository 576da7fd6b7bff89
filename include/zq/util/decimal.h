#pragma once

#include <util/errors.h>

#include <iosfwd>

namespace Zq {

using decimal_numerator = LongInt;

/// An exact number of at most 18 significant digits, up to 18 of them after the point:
/// get_value() * 10^-get_precision(). It keeps no trailing zeros after the point, so equal numbers
/// have equal fields. An operation that raises leaves its operands as they were.
class ZQUTIL_API Decimal {
public:
    static constexpr int MAX_DIGITS = 18;

    constexpr Decimal() noexcept = default;

    /// @throws DecimalInvalidFormat for a mantissa of 19 digits or a precision outside 0..18.
    Decimal(decimal_numerator mantissa, int precision = 0);
    Decimal(long mantissa, int precision = 0) : Decimal(decimal_numerator{mantissa}, precision) {}
    Decimal(int mantissa, int precision = 0) : Decimal(decimal_numerator{mantissa}, precision) {}

    /// Rounds to six digits after the point.
    /// @throws DecimalOverflow from 10^12 on, DecimalInvalidFormat for a NaN or an infinity.
    Decimal(double x);

    /// Reads a sign, digits and one point or comma, with blanks anywhere: "-1 000,50".
    /// @throws DecimalOverflow for more than 18 digits (trailing zeros count),
    ///         DecimalInvalidFormat for any other text.
    explicit Decimal(const char *text);
    explicit Decimal(const String &text);

    decimal_numerator get_value() const noexcept { return mantissa_; }
    int get_precision() const noexcept { return precision_; }
    bool is_positive() const noexcept { return mantissa_ > 0; }

    /// The integer part, without the sign.
    decimal_numerator ipart() const noexcept;
    /// The fraction of round(digits) in units of 10^-digits, without the sign.
    decimal_numerator fpart(int digits) const;

    /// The shortest plain text: "-12.5", "0.05".
    String str() const;

    /// Rounds to `digits` after the point, halves away from zero. The first form changes this
    /// object, the second returns a copy.
    /// @throws DecimalInvalidFormat unless `digits` is in 0..18.
    Decimal &round(int digits = 0);
    Decimal round(int digits = 0) const { return Decimal(*this).round(digits); }

    /// @throws DecimalOverflow if the result, or an operand at the other's precision, does not fit.
    Decimal &operator+=(const Decimal &other);
    Decimal &operator-=(const Decimal &other) { return *this += -other; }
    /// @throws DecimalOverflow if the product of the mantissas does not fit,
    ///         DecimalInvalidFormat if the precisions add up to more than 18.
    Decimal &operator*=(const Decimal &other);
    /// Truncates the quotient toward zero.
    /// @throws DecimalDivByZero, DecimalOverflow
    Decimal &operator/=(const Decimal &other);

    Decimal &operator++() { return *this += 1; }
    Decimal &operator--() { return *this -= 1; }
    Decimal operator++(int);
    Decimal operator--(int);
    Decimal operator-() const noexcept;

    friend Decimal operator+(Decimal a, const Decimal &b) { return a += b; }
    friend Decimal operator-(Decimal a, const Decimal &b) { return a -= b; }
    friend Decimal operator*(Decimal a, const Decimal &b) { return a *= b; }
    friend Decimal operator/(Decimal a, const Decimal &b) { return a /= b; }

    /// -1, 0 or 1.
    int cmp(const Decimal &other) const noexcept;

    friend bool operator==(const Decimal &a, const Decimal &b) noexcept
    {
        return a.mantissa_ == b.mantissa_ && a.precision_ == b.precision_;
    }
    friend bool operator!=(const Decimal &a, const Decimal &b) noexcept { return !(a == b); }
    friend bool operator<(const Decimal &a, const Decimal &b) noexcept { return a.cmp(b) < 0; }
    friend bool operator>(const Decimal &a, const Decimal &b) noexcept { return a.cmp(b) > 0; }
    friend bool operator<=(const Decimal &a, const Decimal &b) noexcept { return a.cmp(b) <= 0; }
    friend bool operator>=(const Decimal &a, const Decimal &b) noexcept { return a.cmp(b) >= 0; }

private:
    decimal_numerator mantissa_ = 0;
    int precision_ = 0;
};

/// Writes as many digits after the point as the stream's precision, or str() under std::fixed.
/// Under std::showpos a positive number gets a plus sign and zero a blank.
ZQUTIL_API std::ostream &operator<<(std::ostream &out, const Decimal &x);
/// Always writes six digits after the point.
ZQUTIL_API std::wostream &operator<<(std::wostream &out, const Decimal &x);

/// Read one word. If it is no Decimal they set the failbit and leave `x` alone.
ZQUTIL_API std::istream &operator>>(std::istream &in, Decimal &x);
ZQUTIL_API std::wistream &operator>>(std::wistream &in, Decimal &x);

inline String to_string(const Decimal &x)
{
    return x.str();
}

inline Decimal &from_string(const String &text, Decimal &x)
{
    return x = Decimal(text);
}

} // namespace Zq
