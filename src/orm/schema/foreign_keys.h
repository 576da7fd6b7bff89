#pragma once

#include <orm/table.h>

#include <vector>

namespace Zq {

/// True when `columns` of `slave` reference the key columns of `master`, one each and in order.
bool references_key(const Table &slave, const std::vector<String> &columns, const Table &master);

/// The columns of one FOREIGN KEY clause, in the order of the columns that they reference.
using ForeignKey = std::vector<const Column *>;

/// The table's foreign keys, in the order of their first columns. Columns that together reference
/// a composite key of a table of the same schema make one key; every other column makes its own.
std::vector<ForeignKey> foreign_keys(const Table &table);

} // namespace Zq
