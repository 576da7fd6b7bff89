#pragma once

#include "data_object/tracked_object.h"

#include <orm/session.h>

#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace Zq {

/// Ranks the objects that a flush is to delete, so that each row is deeper than the rows it
/// references. Their depths alone do not tell: rows need not be linked in memory.
class DeleteOrder {
public:
    /// `doomed` are the ToBeDeleted objects of the session. May read rows.
    DeleteOrder(Session &session, const std::vector<DataObject *> &doomed);

    int depth_of(const DataObject &obj) const { return nodes_[tracked(obj).pending_slot_].depth; }

private:
    /// A foreign key to the key of a table.
    struct Reference {
        const Table *master;
        std::vector<std::size_t> columns; ///< In the order of the master's key.
    };

    struct Node {
        int depth = 0;
        int unranked_masters = 0;
    };

    const std::vector<Reference> &references_to_doomed(const Table &table);
    void add_edges(const DataObject &slave);
    void rank();

    Session &session_;
    std::set<std::string_view> doomed_tables_;
    std::map<const Table *, std::vector<Reference>> references_;
    // An object goes by its position among the pending objects of the session.
    std::vector<Node> nodes_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges_; ///< (master, slave)
};

} // namespace Zq
