#pragma once

#include <util/string_type.h>
#include <util/value.h>

#include <utility>
#include <vector>

namespace Zq {

/// One fetched row: (upper-case column name, value) pairs in the order of the statement's columns.
using ResultRow = std::vector<std::pair<String, Value>>;
using ResultRows = std::vector<ResultRow>;

} // namespace Zq
