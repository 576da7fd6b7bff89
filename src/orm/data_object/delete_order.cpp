#include "data_object/delete_order.h"

#include "data_object/key_values.h"
#include "data_object/object_registry.h"

namespace Zq {

namespace {

/// Takes one column for each of the master's key columns out of `free_columns`, if it can.
std::vector<std::size_t> take_key_columns(std::set<std::size_t> &free_columns, const Table &table,
                                          const Table &master)
{
    std::vector<std::size_t> taken;
    for (std::size_t key_index : master.pk_indices()) {
        const auto match = std::find_if(free_columns.begin(), free_columns.end(), [&](auto index) {
            const Column &column = table.column(index);
            return table.schema().find_table(column.fk_table_name()) == &master &&
                   master.find_column(column.fk_name()) == &master.column(key_index);
        });
        if (match == free_columns.end())
            return {};
        taken.push_back(*match);
    }
    for (std::size_t index : taken)
        free_columns.erase(index);
    return taken;
}

} // namespace

DeleteOrder::DeleteOrder(Session &session, const std::vector<DataObject *> &doomed)
    : session_(session), nodes_(session.registry_->pending().size())
{
    for (const DataObject *obj : doomed) {
        nodes_[obj->pending_slot_].depth = std::max(obj->depth(), 0);
        doomed_tables_.insert(obj->table().name());
    }
    for (const DataObject *obj : doomed)
        add_references(*obj);
    if (!references_.empty())
        rank();
}

/// The relations tell which columns belong together; the rest are paired in column order.
std::vector<DeleteOrder::ForeignKey> DeleteOrder::foreign_keys(const Table &table)
{
    std::vector<ForeignKey> keys;
    std::set<std::size_t> free_columns;
    for (std::size_t index = 0; index < table.size(); ++index)
        if (table.column(index).has_fk())
            free_columns.insert(index);

    const Schema &schema = table.schema();
    for (auto entry = schema.rel_begin(); entry != schema.rel_end(); ++entry) {
        const Relation &relation = **entry;
        if (relation.get_table(1) != &table || !has_whole_fk(relation))
            continue;
        keys.push_back({&relation.table(0), relation.fk_indices()});
        for (std::size_t index : relation.fk_indices())
            free_columns.erase(index);
    }
    while (!free_columns.empty()) {
        const Table *master =
            schema.find_table(table.column(*free_columns.begin()).fk_table_name());
        auto columns =
            master ? take_key_columns(free_columns, table, *master) : std::vector<std::size_t>();
        if (columns.empty())
            free_columns.erase(free_columns.begin());
        else
            keys.push_back({master, std::move(columns)});
    }
    return keys;
}

const std::vector<DeleteOrder::ForeignKey> &DeleteOrder::keys_to_doomed_tables(const Table &table)
{
    const auto [entry, is_new] = keys_.try_emplace(&table);
    if (is_new)
        for (ForeignKey &key : foreign_keys(session_.schema().table(table.name())))
            if (doomed_tables_.count(key.master->name()))
                entry->second.push_back(std::move(key));
    return entry->second;
}

void DeleteOrder::add_references(const DataObject &slave)
{
    const std::vector<ForeignKey> &keys = keys_to_doomed_tables(slave.table());
    if (keys.empty() || !slave.assigned_key())
        return;
    // What counts is the row in the database, which an object that is deleted does not update.
    const ResultRow *stored = nullptr;
    if (!slave.fkeys_as_stored_ && !(stored = session_.read_row(slave)))
        return;

    for (const ForeignKey &key : keys) {
        Values values(key.columns.size());
        KeyValues master_key;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::size_t column = key.columns[i];
            values[i] = stored ? stored->at(column).second : slave.raw_values().at(column);
            values[i].fix_type(key.master->column(key.master->pk_indices()[i]).type());
            master_key.push_back(&values[i]);
        }
        const DataObject *master =
            is_assigned(master_key)
                ? session_.registry_->identity_map().find(*key.master, master_key)
                : nullptr;
        if (master && master != &slave && master->status() == DataObject::ToBeDeleted) {
            references_.emplace_back(master->pending_slot_, slave.pending_slot_);
            ++nodes_[slave.pending_slot_].unranked_masters;
        }
    }
}

/// Works down from the rows that reference none. Rows in a cycle have no right order.
void DeleteOrder::rank()
{
    std::sort(references_.begin(), references_.end());
    std::vector<std::uint32_t> ranked;
    for (std::uint32_t slot = 0; slot < nodes_.size(); ++slot)
        if (nodes_[slot].unranked_masters == 0)
            ranked.push_back(slot);
    while (!ranked.empty()) {
        const std::uint32_t master = ranked.back();
        ranked.pop_back();
        auto reference =
            std::lower_bound(references_.begin(), references_.end(), std::pair(master, 0U));
        for (; reference != references_.end() && reference->first == master; ++reference) {
            Node &slave = nodes_[reference->second];
            slave.depth = std::max(slave.depth, nodes_[master].depth + 1);
            if (--slave.unranked_masters == 0)
                ranked.push_back(reference->second);
        }
    }
}

} // namespace Zq
