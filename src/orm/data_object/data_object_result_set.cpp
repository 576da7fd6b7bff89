/*
 * Turns rows of a SQL result set into session objects, one for each of the named tables.
 * Construction looks the tables up in the session's schema and joins their column types into one
 * list. fetch() reads a row of cells by those types and divides it among the tables in the same
 * order.
 */
#include <orm/session.h>

#include "data_object/row_reader.h"
#include "data_object/session_work.h"

namespace Zq {

namespace {

std::vector<const Table *> find_tables(const Schema &schema, const std::vector<String> &names)
{
    std::vector<const Table *> tables;
    for (const String &name : names)
        tables.push_back(&schema.table(name));
    return tables;
}

std::vector<int> column_types(const std::vector<const Table *> &tables)
{
    std::vector<int> types;
    for (const Table *table : tables)
        append_column_types(*table, types);
    return types;
}

bool refuse_if_started(bool started)
{
    ZQ_ASSERT_AS(!started, "!obj.it_.get()");
    return started;
}

} // namespace

DataObjectResultSet::DataObjectResultSet(const SqlResultSet &rs, Session &session,
                                         const std::vector<String> &table_names)
    : tables_(find_tables(session.schema(), table_names)), cell_types_(column_types(tables_)),
      rs_(rs), session_(session)
{}

// The check comes before rs_ is copied, which takes the cursor away from the original.
DataObjectResultSet::DataObjectResultSet(const DataObjectResultSet &obj)
    : ResultSetBase(), started_(refuse_if_started(obj.started_)), tables_(obj.tables_),
      cell_types_(obj.cell_types_), rs_(obj.rs_), session_(obj.session_)
{}

bool DataObjectResultSet::fetch(ObjectList &row)
{
    // Set before the read, so that even a fetch that finds no row bars later copying.
    started_ = true;
    if (!rs_.fetch_into(cells_, cell_types_))
        return false;
    // The first cell of the current table. With tables of 3 and 2 columns, the second object
    // starts at cell 3.
    unsigned pos = 0;
    for (const Table *table : tables_) {
        row.emplace_back(&session_.work().object_for_row(*table, cells_, pos,
                                                         Session::Work::Refresh::Unchanged));
        pos += static_cast<unsigned>(table->size());
    }
    return true;
}

} // namespace Zq
