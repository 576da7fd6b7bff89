// Creating and dropping a whole schema.

#include <orm/engine_base.h>

#include "schema/sql_name.h"

#include <algorithm>
#include <set>

#include <orm/ddl_generator.h>
#include <orm/sql_dialect.h>
#include <util/string_utils.h>

namespace Zq {

namespace {

using TableList = std::vector<const Table *>;

TableList tables_by_name(const Schema &schema)
{
    TableList tables;
    for (auto it = schema.tbl_begin(); it != schema.tbl_end(); ++it)
        tables.push_back(it->second.get());
    return tables;
}

bool references(const Table &slave, const Table &master)
{
    const String master_name = StrUtils::str_to_upper(master.name());
    return std::any_of(slave.begin(), slave.end(), [&](const Column &column) {
        return column.has_fk() && StrUtils::str_to_upper(column.fk_table_name()) == master_name;
    });
}

/// Tables from the deepest up, but none before a table that references it. Depths alone do not
/// ensure that: they are 0 in an unchecked schema, and all the way below a self-referencing table.
class DropOrder {
public:
    explicit DropOrder(const Schema &schema) : by_depth_(tables_by_name(schema))
    {
        std::stable_sort(by_depth_.begin(), by_depth_.end(), [](const Table *a, const Table *b) {
            return a->get_depth() > b->get_depth();
        });
        for (const Table *table : by_depth_)
            add_after_its_slaves(table);
    }

    const TableList &tables() const { return order_; }

private:
    void add_after_its_slaves(const Table *table)
    {
        if (!seen_.insert(table).second)
            return;
        for (const Table *other : by_depth_)
            if (!seen_.count(other) && references(*other, *table))
                add_after_its_slaves(other);
        order_.push_back(table);
    }

    TableList by_depth_;
    TableList order_;
    std::set<const Table *> seen_;
};

std::vector<String> drop_statements(const Schema &schema, SqlDialect &dialect)
{
    std::vector<String> statements;
    const DropOrder order(schema);
    for (const Table *table : order.tables())
        statements.push_back("DROP TABLE " + table->name());
    if (dialect.has_sequences()) {
        std::set<String> dropped;
        for (const Table *table : tables_by_name(schema))
            if (!table->seq_name().empty() && dropped.insert(table->seq_name()).second)
                statements.push_back(dialect.sequence_drop_stmt(table->seq_name()));
    }
    return statements;
}

/// `log`, which may be null, is told of an error that is ignored. A lost connection is never
/// ignored: every statement after it would fail as well, and nothing would have been done.
void run_ddl(SqlConnection &conn, const String &sql, bool ignore_errors, ILogger *log)
{
    try {
        conn.new_cursor()->exec_direct(sql);
    } catch (const ConnectionLost &) {
        throw;
    } catch (const DBError &error) {
        if (!ignore_errors)
            throw;
        if (log)
            log->warning(String("ignored DB error: ") + error.what());
    }
}

} // namespace

void EngineBase::create_schema(const Schema &schema, bool ignore_errors)
{
    SqlSchemaGenerator generator(schema, get_dialect());
    for (String sql; generator.generate_next_statement(sql);)
        run_ddl(*get_conn(), sql, ignore_errors, nullptr);
}

void EngineBase::drop_schema(const Schema &schema, bool ignore_errors)
{
    // A name that the database cuts may be that of a table outside the schema.
    check_name_lengths(schema, *get_dialect());
    for (const String &sql : drop_statements(schema, *get_dialect()))
        run_ddl(*get_conn(), sql, ignore_errors, logger());
}

} // namespace Zq
