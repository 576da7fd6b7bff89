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

/// For each table, the other tables that its foreign keys reference, in column order.
using References = std::map<String, std::vector<String>>;

References find_references(const Schema &schema)
{
    References references;
    for (auto entry = schema.tbl_begin(); entry != schema.tbl_end(); ++entry) {
        const auto &[name, table] = *entry;
        std::vector<String> &masters = references[name];
        for (const Column &column : *table)
            if (column.has_fk())
                if (const String &master = schema.table(column.fk_table_name()).name();
                    master != name)
                    masters.push_back(master);
    }
    return references;
}

/// The tables of one cycle, each referencing the next and the last the first, beginning with the
/// first in name order; empty if there is none. A table that references itself makes no cycle.
std::vector<String> find_cycle(const References &references)
{
    enum Visit { unseen, on_path, finished };
    std::map<String, Visit> visits;
    // The path of the depth-first walk: each table, and the number of its masters already seen.
    std::vector<std::pair<const String *, std::size_t>> path;
    for (const auto &start : references) {
        if (visits[start.first] != unseen)
            continue;
        visits[start.first] = on_path;
        path.emplace_back(&start.first, 0);
        while (!path.empty()) {
            const String &table = *path.back().first;
            const std::vector<String> &masters = references.at(table);
            if (path.back().second == masters.size()) {
                visits[table] = finished;
                path.pop_back();
                continue;
            }
            const String &master = masters[path.back().second++];
            Visit &visit = visits[master];
            if (visit == on_path) {
                std::vector<String> cycle;
                const auto first = std::find_if(path.begin(), path.end(), [&](const auto &step) {
                    return *step.first == master;
                });
                for (auto step = first; step != path.end(); ++step)
                    cycle.push_back(*step->first);
                std::rotate(cycle.begin(), std::min_element(cycle.begin(), cycle.end()),
                            cycle.end());
                return cycle;
            }
            if (visit == unseen) {
                visit = on_path;
                path.emplace_back(&references.find(master)->first, 0);
            }
        }
    }
    return {};
}

void check_no_cycle(const Schema &schema)
{
    const std::vector<String> cycle = find_cycle(find_references(schema));
    if (cycle.empty())
        return;
    String tables;
    for (const String &table : cycle)
        tables += table + " -> ";
    throw IntegrityCheckFailed("Cyclic references in DB schema found: " + tables + cycle.front());
}

/// Walks breadth first and visits a table again whenever it is reached again, which ends since
/// there is no cycle. A table is still queued while it is the parent, which is what lets it
/// reference itself.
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
    const Children children = find_children(*this);
    check_no_cycle(*this);
    Depths depths = measure_depths(children);
    for (const auto &[name, table] : tables_)
        table->set_depth(depths[name]);
}

} // namespace Zq
