#pragma once

#include <util/decimal.h>

#include <array>
#include <optional>
#include <string_view>

namespace Zq {

inline constexpr auto POWERS_OF_TEN = [] {
    std::array<decimal_numerator, Decimal::MAX_DIGITS + 1> powers{1};
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

inline constexpr decimal_numerator MAX_MANTISSA = POWERS_OF_TEN.back() - 1;

constexpr bool fits_mantissa(decimal_numerator x) noexcept
{
    return x >= -MAX_MANTISSA && x <= MAX_MANTISSA;
}

constexpr bool has_room_for_a_digit(decimal_numerator magnitude) noexcept
{
    return magnitude <= MAX_MANTISSA / 10;
}

/// Drops the last 1 to 18 digits of a magnitude, rounding halves up.
constexpr decimal_numerator round_off(decimal_numerator magnitude, int digits) noexcept
{
    return (magnitude + POWERS_OF_TEN[digits] / 2) / POWERS_OF_TEN[digits];
}

/// The Decimal nearest to a text that is either in Decimal's own format, but of any length, or in
/// one that parse_number() reads as a double. Nothing for any other text or a number too large.
std::optional<Decimal> nearest_decimal(std::string_view text);

/// The same for the shortest digits that identify `x`.
std::optional<Decimal> nearest_decimal(double x);

} // namespace Zq
