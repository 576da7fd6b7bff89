#pragma once

#include <util/value.h>

#include <optional>

namespace Zq {

/// Value::as_string() of a column's default, except that a Float gets as many digits beyond the
/// usual six as it needs to read back equal.
String default_text(const Value &default_value);

/// The default of a column of the Value type `type` that `text` gives, as a configuration holds it:
/// a LongInt for either integer type, a Decimal, a finite Float, the text itself for a String, and
/// for a DateTime only "sysdate" in any letter case, as the string "sysdate".
/// Empty when the text is none of these, and for any other type.
std::optional<Value> read_default(const String &text, int type);

} // namespace Zq
