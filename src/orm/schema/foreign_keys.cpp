#include "schema/foreign_keys.h"

#include <orm/schema.h>

#include <algorithm>
#include <set>

namespace Zq {

namespace {

using Columns = std::vector<const Column *>;

/// Null unless the column references a part of a composite key.
const Table *composite_master(const Column &column)
{
    const Schema *schema = column.table().get_schema();
    const Table *master = schema ? schema->find_table(column.fk_table_name()) : nullptr;
    if (!master || master->pk_fields().size() < 2)
        return nullptr;
    const Column *referenced = master->find_column(column.fk_name());
    return referenced && referenced->is_pk() ? master : nullptr;
}

/// Gathers the foreign keys of one table, each column in at least one of them.
class ForeignKeyFinder {
public:
    explicit ForeignKeyFinder(const Table &table) : table_(table) {}

    std::vector<ForeignKey> find()
    {
        // Only the relations can tell how the columns of two keys to one master belong together.
        if (const Schema *schema = table_.get_schema())
            add_keys_of_relations(*schema);
        for (const Column &column : table_)
            if (column.has_fk() && !taken_.count(&column))
                add(key_with(column));

        std::stable_sort(keys_.begin(), keys_.end(), [](const ForeignKey &a, const ForeignKey &b) {
            return *std::min_element(a.begin(), a.end()) < *std::min_element(b.begin(), b.end());
        });
        return keys_;
    }

private:
    void add_keys_of_relations(const Schema &schema)
    {
        const auto end = schema.rels_upper_bound(table_.class_name());
        for (auto entry = schema.rels_lower_bound(table_.class_name()); entry != end; ++entry) {
            const Relation &relation = *entry->second;
            if (relation.get_table(1) != &table_ || relation.fk_fields().empty() ||
                !references_key(table_, relation.fk_fields(), relation.table(0)))
                continue;
            ForeignKey key;
            for (const std::size_t index : relation.fk_indices())
                key.push_back(&table_[index]);
            add(in_master_order(std::move(key), relation.table(0)));
        }
    }

    /// The column with one partner for each other part of the key, or alone if one is missing.
    ForeignKey key_with(const Column &column) const
    {
        const Table *master = composite_master(column);
        if (!master)
            return {&column};
        ForeignKey key;
        for (const std::size_t index : master->pk_indices()) {
            key.push_back(partner(*master, master->column(index)));
            if (!key.back())
                return {&column};
        }
        return in_master_order(std::move(key), *master);
    }

    /// The first free column that references `part`. A sole one serves every key to that master.
    const Column *partner(const Table &master, const Column &part) const
    {
        Columns candidates;
        for (const Column &column : table_)
            if (composite_master(column) == &master && &master[column.fk_name()] == &part)
                candidates.push_back(&column);
        for (const Column *candidate : candidates)
            if (!taken_.count(candidate) || candidates.size() == 1)
                return candidate;
        return nullptr;
    }

    /// MySQL wants the order of the master's PRIMARY KEY line, which is that of its columns.
    static ForeignKey in_master_order(ForeignKey key, const Table &master)
    {
        std::sort(key.begin(), key.end(), [&](const Column *a, const Column *b) {
            return master.idx_by_name(a->fk_name()) < master.idx_by_name(b->fk_name());
        });
        return key;
    }

    void add(ForeignKey key)
    {
        taken_.insert(key.begin(), key.end());
        if (std::find(keys_.begin(), keys_.end(), key) == keys_.end())
            keys_.push_back(std::move(key));
    }

    const Table &table_;
    std::vector<ForeignKey> keys_;
    std::set<const Column *> taken_;
};

} // namespace

bool references_key(const Table &slave, const std::vector<String> &columns, const Table &master)
{
    const auto &key = master.pk_indices();
    return std::equal(columns.begin(), columns.end(), key.begin(), key.end(),
                      [&](const String &name, std::size_t key_index) {
                          return master.find_column(slave[name].fk_name()) == &master[key_index];
                      });
}

std::vector<ForeignKey> foreign_keys(const Table &table)
{
    return ForeignKeyFinder(table).find();
}

} // namespace Zq
