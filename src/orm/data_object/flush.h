#pragma once

#include "data_object/change_log.h"

#include <orm/session.h>

#include <map>
#include <string_view>
#include <vector>

namespace Zq {

/// One attempt to write the pending changes of a session. Unless run() returns, destroying it
/// takes back the keys and foreign keys that it has handed out, and no status has changed.
class Flush {
public:
    explicit Flush(Session &session);
    void run();

private:
    using Objects = std::vector<DataObject *>;
    /// Objects by rank and then by the name of their table: the order of the statements.
    using Batches = std::map<std::pair<int, std::string_view>, Objects>;

    Objects pending(DataObject::Status status) const;

    void flush_new();
    static void restart_depths(const Objects &objects);
    void insert_keyed(const Table &table, const Objects &objects);
    void insert_unkeyed(const Table &table, const Objects &objects);
    void flush_update();
    void flush_delete();
    void delete_rows(const Table &table, Objects &objects);
    void conclude();

    static void sort_by_creation(Objects &objects);
    static void sort_by_key_text(Objects &objects);

    Session &session_;
    EngineBase &engine_;
    ChangeLog changes_;
};

} // namespace Zq
