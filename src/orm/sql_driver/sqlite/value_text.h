#pragma once

#include <util/date_time.h>
#include <util/decimal.h>

#include <array>
#include <string_view>

/// The texts in which values travel to and from SQLite, made without allocating.
namespace Zq::SQLiteText {

using Buffer = std::array<char, 32>;

/// What SQLite keeps of a number when it turns a REAL into text.
inline constexpr int real_digits = 15;

std::string_view of_integer(LongInt number, Buffer &buffer);

/// The shortest digits that identify a finite number, laid out as SQLite does: "2.0", "1.0e-05".
std::string_view of_real(double number, Buffer &buffer);

/// The significant digits in a text made by of_real().
int count_digits(std::string_view real);

/// "2006-11-16T15:05:10", followed by the milliseconds unless they are zero.
/// @throws ValueBadCast for not-a-date-time and the infinities.
std::string_view of_date_time(const DateTime &time, Buffer &buffer);

/// The double that is nearest to the number.
double nearest_real(const Decimal &number);

/// Whether SQLite, given nearest_real(), would spell it as Decimal::str() does.
bool survives_as_real(const Decimal &number);

} // namespace Zq::SQLiteText
