#pragma once

#include <util/string_type.h>

#include <vector>

namespace Zq::SQLiteText {

/// For each marker of the statement, whether it stands as a bound beside "<", ">", "<=", ">=" or
/// BETWEEN, or is matched with the result of a function. SQLite compares such a parameter with an
/// expression, which has no type of its own, so a number must be bound as a number there.
std::vector<bool> markers_compared_by_size(const String &sql);

} // namespace Zq::SQLiteText
