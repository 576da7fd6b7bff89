// Decimals and value conversions: a number that reads from text writes as text that reads back as
// the same number, and a conversion that succeeds gives a value whose text is a fixed point.

#include "check.h"

#include <util/decimal.h>
#include <util/text_convert.h>
#include <util/value.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

using namespace Zq;

namespace {

void check_decimal(const String &text)
{
    Decimal number;
    try {
        number = Decimal(text);
    } catch (const DecimalException &) {
        return;
    }
    const Decimal again(number.str());
    FUZZ_CHECK(again == number);
    FUZZ_CHECK(again.str() == number.str());
    FUZZ_CHECK(Value(number).as_string() == number.str());
    FUZZ_CHECK(Value(number).as_decimal() == number);
    FUZZ_CHECK(number - number == Decimal());
}

template <class Integer>
void check_integer(const String &text)
{
    Integer number{};
    try {
        from_string(text, number);
    } catch (const ValueError &) {
        return;
    }
    Integer again{};
    FUZZ_CHECK(from_string(to_string(number), again) == number);
}

/// `value` converted to each type: its text converts to the same text again.
void check_conversions(const Value &value)
{
    for (int type = Value::INTEGER; type <= Value::FLOAT; ++type) {
        Value converted = value;
        try {
            converted.fix_type(type);
        } catch (const ValueError &) {
            continue;
        } catch (const std::out_of_range &) { // A date past the year 9999.
            continue;
        }
        FUZZ_CHECK(converted.get_type() == type);
        Value again = Value(converted.as_string());
        again.fix_type(type);
        FUZZ_CHECK(again.as_string() == converted.as_string());
        (void)converted.sql_str();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const String text(reinterpret_cast<const char *>(data), size);
    check_decimal(text);
    check_integer<int>(text);
    check_integer<LongInt>(text);
    check_conversions(Value(text));
    if (size == sizeof(double)) {
        double number;
        std::memcpy(&number, data, sizeof number);
        check_conversions(Value(number));
    }
    return 0;
}
