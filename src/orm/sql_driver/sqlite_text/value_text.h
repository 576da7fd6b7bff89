#pragma once

#include <util/date_time.h>
#include <util/decimal.h>

#include <array>
#include <optional>
#include <string_view>

/// The texts in which values travel to and from SQLite, made without allocating.
namespace Zq::SQLiteText {

using Buffer = std::array<char, 32>;

/// What SQLite keeps of a number when it turns a REAL into text.
inline constexpr int real_digits = 15;

/// A NaN bound as a number would turn into NULL, so it goes as this text, which reads back as one.
inline constexpr std::string_view not_a_number = "nan";

std::string_view of_integer(LongInt number, Buffer &buffer);

/// The shortest digits that identify a finite number, laid out as SQLite does: "2.0", "1.0e-05".
std::string_view of_real(double number, Buffer &buffer);

/// The Decimal that of_real() spells, for zero and for a number from 1e-4 to below 1e14 whose
/// digits are at most 14; nothing for any other number. It is found without the text.
std::optional<Decimal> short_decimal(double number);

/// Reads a REAL in the text that SQLite makes of it, with real_digits digits: the nearest double,
/// and the largest one for its own digits, which round up beyond it. False for any other text.
bool parse_real(std::string_view text, double &real);

/// The significant digits in a text made by of_real().
int count_digits(std::string_view real);

/// "2006-11-16 15:05:10", followed by the milliseconds unless they are zero: the form of SQLite's
/// date functions and of CURRENT_TIMESTAMP, with which SQLite compares the text.
/// @throws ValueBadCast for not-a-date-time and the infinities.
std::string_view of_date_time(const DateTime &time, Buffer &buffer);

/// The double that is nearest to the number.
double nearest_real(const Decimal &number);

/// Whether SQLite, given nearest_real(), would spell it as Decimal::str() does.
bool survives_as_real(const Decimal &number);

enum class DecimalForm { integer, real, text };

/// How a Decimal is bound. SQLite has no decimal type: a REAL compares as a number with anything,
/// but loses digits in a text column; a text loses nothing, but compares as a number only with a
/// numeric column, so a number too long for a REAL is a text unless it is compared by size.
template <class IsComparedBySize>
DecimalForm decimal_form(const Decimal &number, IsComparedBySize &&is_compared_by_size)
{
    if (number.get_precision() == 0)
        return DecimalForm::integer;
    if (survives_as_real(number) || is_compared_by_size())
        return DecimalForm::real;
    return DecimalForm::text;
}

} // namespace Zq::SQLiteText
