#include <orm/session.h>

namespace Zq {

namespace {

std::vector<const Table *> find_tables(const Schema &schema, const std::vector<String> &names)
{
    std::vector<const Table *> tables;
    for (const String &name : names)
        tables.push_back(&schema.table(name));
    return tables;
}

bool refuse_if_started(bool started)
{
    ZQ_ASSERT_AS(!started, "!obj.it_.get()");
    return started;
}

} // namespace

DataObjectResultSet::DataObjectResultSet(const SqlResultSet &rs, Session &session,
                                         const std::vector<String> &table_names)
    : tables_(find_tables(session.schema(), table_names)), rs_(rs), session_(session)
{}

// The check comes before rs_ is copied, which takes the cursor away from the original.
DataObjectResultSet::DataObjectResultSet(const DataObjectResultSet &obj)
    : ResultSetBase(), started_(refuse_if_started(obj.started_)), tables_(obj.tables_),
      rs_(obj.rs_), session_(obj.session_)
{}

bool DataObjectResultSet::fetch(ObjectList &row)
{
    started_ = true;
    if (!rs_.fetch_into(cells_))
        return false;
    unsigned pos = 0;
    for (const Table *table : tables_) {
        row.emplace_back(
            &session_.object_for_row(*table, cells_, pos, Session::Refresh::Unchanged));
        pos += static_cast<unsigned>(table->size());
    }
    return true;
}

} // namespace Zq
