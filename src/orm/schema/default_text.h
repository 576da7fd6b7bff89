#pragma once

#include <util/value.h>

namespace Zq {

/// Value::as_string() of a column's default, except that a Float gets as many digits beyond the
/// usual six as it needs to read back equal.
String default_text(const Value &default_value);

} // namespace Zq
