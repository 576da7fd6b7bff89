/*
 * Gives each object that is to be deleted a depth greater than that of the doomed masters its
 * foreign keys name, cycles aside. The constructor starts from the objects' own depths,
 * add_edges() finds (master, slave) pairs through the identity map, and rank() pushes depths down
 * along them. Nodes and edges go by pending_slot_, so the results hold only while the pending list
 * stays as it was at construction.
 */
#include "data_object/delete_order.h"

#include "data_object/key_values.h"
#include "data_object/object_registry.h"
#include "data_object/session_work.h"
#include "data_object/tracked_object.h"
#include "schema/foreign_keys.h"

namespace Zq {

namespace {

/// The positions of the key's columns in the order of the master's key; none if they are not
/// what references that key.
std::vector<std::size_t> columns_for(const Table &master, const ForeignKey &key)
{
    std::vector<std::size_t> columns;
    for (std::size_t part : master.pk_indices()) {
        const auto match = std::find_if(key.begin(), key.end(), [&](const Column *column) {
            return master.find_column(column->fk_name()) == &master.column(part);
        });
        // One unmatched part rejects the whole key, since a master can be looked up only by its
        // complete key.
        if (match == key.end())
            return {};
        columns.push_back((*match)->table().idx_by_name((*match)->name()));
    }
    return columns;
}

} // namespace

DeleteOrder::DeleteOrder(Session &session, const std::vector<DataObject *> &doomed)
    : session_(session), nodes_(session.work().registry.pending().size())
{
    for (const DataObject *obj : doomed) {
        // Negative depths count as 0, because flush_delete() counts down to 0 and stops there.
        nodes_[tracked(obj)->pending_slot_].depth = std::max(obj->depth(), 0);
        doomed_tables_.insert(obj->table().name());
    }
    // This needs a second loop: references_to_doomed() filters by doomed_tables_ and caches its
    // answer, which would lack any table added later.
    for (const DataObject *obj : doomed)
        add_edges(*obj);
    if (!edges_.empty())
        rank();
}

const std::vector<DeleteOrder::Reference> &DeleteOrder::references_to_doomed(const Table &table)
{
    // The entry exists before it is filled, so a table without relevant keys is remembered as
    // well. References into a std::map stay valid as it grows.
    const auto [entry, is_new] = references_.try_emplace(&table);
    if (!is_new)
        return entry->second;
    const Schema &schema = session_.schema();
    for (const ForeignKey &key : foreign_keys(schema.table(table.name()))) {
        const Table *master = schema.find_table(key.front()->fk_table_name());
        if (!master || !doomed_tables_.count(master->name()))
            continue;
        if (auto columns = columns_for(*master, key); !columns.empty())
            entry->second.push_back({master, std::move(columns)});
    }
    return entry->second;
}

void DeleteOrder::add_edges(const DataObject &slave)
{
    const std::vector<Reference> &keys = references_to_doomed(slave.table());
    if (keys.empty() || !slave.assigned_key())
        return;
    // What counts is the row in the database, which an object that is deleted does not update.
    const ResultRow *stored = nullptr;
    // A row is read only when the foreign keys in memory are not marked as stored. If none comes
    // back, the object adds no edges.
    if (!tracked(slave).fkeys_as_stored_ && !(stored = session_.work().read_row(slave)))
        return;

    for (const Reference &key : keys) {
        Values values(key.columns.size());
        KeyValues master_key;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::size_t column = key.columns[i];
            values[i] = stored ? stored->at(column).second : slave.raw_values().at(column);
            // The hash of a key depends on the types of its values, so they take the types of the
            // master's columns before the lookup.
            values[i].fix_type(key.master->column(key.master->pk_indices()[i]).type());
            // master_key points into values, which must not be resized from here on.
            master_key.push_back(&values[i]);
        }
        const DataObject *master =
            is_assigned(master_key)
                ? session_.work().registry.identity_map().find(*key.master, master_key)
                : nullptr;
        // A row that references itself would wait for itself and never be ranked.
        if (master && master != &slave && master->status() == DataObject::ToBeDeleted) {
            edges_.emplace_back(tracked(master)->pending_slot_, tracked(slave).pending_slot_);
            // Two keys to the same master add two edges and count twice; rank() takes one off for
            // each edge.
            ++nodes_[tracked(slave).pending_slot_].unranked_masters;
        }
    }
}

/// Works down from the rows that reference none. Rows in a cycle have no right order.
void DeleteOrder::rank()
{
    std::sort(edges_.begin(), edges_.end());
    std::vector<std::uint32_t> ranked;
    for (std::uint32_t slot = 0; slot < nodes_.size(); ++slot)
        if (nodes_[slot].unranked_masters == 0)
            ranked.push_back(slot);
    while (!ranked.empty()) {
        const std::uint32_t master = ranked.back();
        ranked.pop_back();
        // Slot 0 is the lowest slave, so this finds the master's first edge: among (2,5), (2,7),
        // (4,1), searching for (2,0) stops at (2,5).
        auto edge = std::lower_bound(edges_.begin(), edges_.end(), std::pair(master, 0U));
        for (; edge != edges_.end() && edge->first == master; ++edge) {
            Node &slave = nodes_[edge->second];
            slave.depth = std::max(slave.depth, nodes_[master].depth + 1);
            // A slave is ranked after its last master, when its depth is final. If B references A,
            // and C references both, all starting at 0, B gets 1 and C gets 2. Rows in a cycle
            // never reach zero here and pass no depth on.
            if (--slave.unranked_masters == 0)
                ranked.push_back(edge->second);
        }
    }
}

} // namespace Zq
