#include <orm/schema.h>

#include <algorithm>
#include <deque>
#include <set>

namespace Zq {

namespace {

using Depths = std::map<String, int>;

/// One (referenced table, referencing table) pair per foreign-key column. The tables without
/// foreign keys are the children of the empty name.
using Children = std::multimap<String, String>;

void check_foreign_key(const Schema &schema, const String &table, const Column &column)
{
    const Table *master = schema.find_table(column.fk_table_name());
    if (!master)
        throw IntegrityCheckFailed("Table '" + column.fk_table_name() +
                                   "' not found as foreign key for '" + table + "'");
    if (!master->find_column(column.fk_name()))
        throw IntegrityCheckFailed("Field '" + column.fk_name() + " of table '" +
                                   column.fk_table_name() +
                                   "' not found as foreign key-field' of table '" + table + "'");
}

Children find_children(const Schema &schema)
{
    Children children;
    for (auto entry = schema.tbl_begin(); entry != schema.tbl_end(); ++entry) {
        const auto &[name, table] = *entry;
        const std::size_t known = children.size();
        for (const Column &column : *table) {
            if (column.has_fk()) {
                check_foreign_key(schema, name, column);
                children.emplace(column.fk_table_name(), name);
            }
        }
        if (children.size() == known)
            children.emplace(String(), name);
    }
    return children;
}

/// Walks breadth first and visits a table again whenever it is reached again, so only a cycle can
/// drive a depth past the number of references. A table is still queued while it is the parent,
/// which is what lets it reference itself.
Depths measure_depths(const Children &children)
{
    Depths depths;
    std::deque<String> queue{String()};
    std::set<String> queued;
    for (; !queue.empty(); queue.pop_front()) {
        const String &parent = queue.front();
        const int depth = depths[parent] + 1;
        const auto [first, last] = children.equal_range(parent);
        for (auto entry = first; entry != last; ++entry) {
            const String &child = entry->second;
            if (!queued.insert(child).second)
                continue;
            if (static_cast<std::size_t>(depth) > children.size())
                throw IntegrityCheckFailed("Cyclic references in DB schema found");
            queue.push_back(child);
            depths[child] = std::max(depths[child], depth);
        }
        queued.erase(parent);
    }
    return depths;
}

} // namespace

void Schema::check_cycles()
{
    Depths depths = measure_depths(find_children(*this));
    for (const auto &[name, table] : tables_)
        table->set_depth(depths[name]);
}

} // namespace Zq
