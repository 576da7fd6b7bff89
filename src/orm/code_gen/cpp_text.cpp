/*
 * Turns column and relation metadata into C++ expressions for the generated source. Text goes
 * through literal, which escapes it so that the compiler reads back the same characters. Numbers
 * are written as plain numerals where these keep their value, and as text otherwise. Unknown
 * column types raise an error, whereas unknown relation types and cascades fall back to a default
 * constant.
 */
#include "code_gen/cpp_text.h"

#include "schema/default_text.h"

#include <orm/code_gen_error.h>
#include <util/string_utils.h>

#include <cmath>
#include <limits>

namespace Zq::CppText {

namespace {

CodeGenError unknown_type()
{
    return CodeGenError("Unknown type while parsing metadata");
}

// Octal, because a hexadecimal escape would swallow the digits and letters that follow it.
String octal_escape(unsigned char byte)
{
    // The escape has three digits even for small bytes, since the compiler stops after three and a
    // digit that follows stays separate. Byte 27 gives \033: 27 / 64 is 0, 27 / 8 % 8 is 3 and 27
    // % 8 is 3.
    return {'\\', char('0' + byte / 64), char('0' + byte / 8 % 8), char('0' + byte % 8)};
}

String escaped(char ch, char previous)
{
    switch (ch) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    case '?': // Two in a row may begin a trigraph.
        return previous == '?' ? "\\?" : "?";
    default:
        // A plain char may be signed, and bytes from 128 up would then be negative and count as
        // below 32. As unsigned values they pass through unchanged, which keeps UTF-8 text intact.
        const auto byte = static_cast<unsigned char>(ch);
        return byte < 32 || byte == 127 ? octal_escape(byte) : String(1, ch);
    }
}

// Whether the compiler, reading the number's text, arrives at the same number.
bool has_numeric_literal(const Value &number)
{
    // C++ reads a negative number as a minus sign before a positive literal, and the positive
    // counterpart of the smallest LongInt does not fit the type.
    if (number.get_type() != Value::FLOAT)
        return number.as_longint() != std::numeric_limits<LongInt>::min();
    const double x = number.as_float();
    const bool reads_as_integer = default_text(number).find_first_of(".e") == String::npos;
    // A float whose text has neither point nor exponent is read as an integer. Negative zero would
    // lose its sign that way, and values from 1e18 up are kept clear of the 64-bit limit.
    const bool fits_integer = x == 0 ? !std::signbit(x) : std::abs(x) < 1e18;
    return std::isfinite(x) && (!reads_as_integer || fits_integer);
}

String initial_number(const Column &column)
{
    const String cast = "(" + value_type(column) + ")";
    // Converted here, since a cast in the generated code would cut a number that does not fit.
    Value number = column.default_value();
    number.fix_type(column.type());
    const String text = default_text(number);
    // A number without a usable numeral is passed as quoted text instead, with no cast.
    return has_numeric_literal(number) ? cast + text : literal(text);
}

} // namespace

String literal(const String &text)
{
    String quoted = "_T(\"";
    char previous = 0;
    for (const char ch : text)
        quoted += escaped(ch, std::exchange(previous, ch));
    quoted += "\")";
    // Read as a plain C string, the literal would end at the first null character, so the length
    // is given too: a, null, b becomes Zq::String(_T("a\000b"), 3).
    if (text.find('\0') != String::npos)
        return "Zq::String(" + quoted + ", " + std::to_string(text.size()) + ")";
    return quoted;
}

String value_type(const Column &column)
{
    switch (column.type()) {
    case Value::INTEGER:
        return "int";
    case Value::LONGINT:
        return "Zq::LongInt";
    case Value::STRING:
        return "Zq::String";
    case Value::DECIMAL:
        return "Zq::Decimal";
    case Value::DATETIME:
        return "Zq::DateTime";
    case Value::FLOAT:
        return "double";
    default:
        throw unknown_type();
    }
}

String type_constant(const Column &column)
{
    // The check comes before the name lookup. INVALID is accepted here, although value_type
    // rejects it.
    if (column.type() < Value::INVALID || column.type() > Value::FLOAT)
        throw unknown_type();
    return "Zq::Value::" + StrUtils::str_to_upper(Value::get_type_name(column.type()));
}

String flags(const Column &column)
{
    std::vector<String> names;
    if (column.is_pk())
        names.push_back("Zq::Column::PK");
    if (column.is_ro())
        names.push_back("Zq::Column::RO");
    if (column.is_nullable())
        names.push_back("Zq::Column::NULLABLE");
    // A column without flags still needs an argument in its place, hence "0".
    return names.empty() ? "0" : StrUtils::join_str("|", names);
}

String initial_value(const Column &column)
{
    switch (column.type()) {
    case Value::STRING:
        return literal(default_text(column.default_value()));
    case Value::DECIMAL:
        return "Zq::Decimal(" + literal(default_text(column.default_value())) + ")";
    case Value::DATETIME:
        // The default's own text is not used: the object starts with the time at which it is
        // created.
        return "Zq::now()";
    default:
        return initial_number(column);
    }
}

String relation_type(const Relation &relation)
{
    switch (relation.type()) {
    case Relation::ONE2MANY:
        return "Zq::Relation::ONE2MANY";
    case Relation::MANY2MANY:
        return "Zq::Relation::MANY2MANY";
    case Relation::PARENT2CHILD:
        return "Zq::Relation::PARENT2CHILD";
    default:
        return "Zq::Relation::UNKNOWN";
    }
}

String cascade(const Relation &relation)
{
    switch (relation.cascade()) {
    case Relation::Nullify:
        return "Zq::Relation::Nullify";
    case Relation::Delete:
        return "Zq::Relation::Delete";
    default:
        return "Zq::Relation::Restrict";
    }
}

} // namespace Zq::CppText
