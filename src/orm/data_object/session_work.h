#pragma once

#include "data_object/object_registry.h"
#include "data_object/row_reader.h"
#include "data_object/transaction_log.h"

#include <orm/session.h>

#include <memory>

namespace Zq {

/// What a session keeps, and the steps of its own that the library's classes share.
class Session::Work : private NonCopyable {
public:
    /// Which registered objects take the values of their fetched row.
    enum class Refresh { Ghosts, Unchanged };

    explicit Work(Session &session) : registry(session) {}

    /// Works on a clone of `engine`, if there is one, and keeps the books of its transaction.
    /// @throws BadName if a name of the schema is longer than the engine's database keeps.
    void clone_engine(const Schema &schema, EngineSource *engine);
    /// @throws ORMError if there is none.
    EngineCloned &require_engine() const;
    bool is_logging() const { return logger != nullptr; }

    /// Session::get_lazy() for a key of `table`, which the caller has already found.
    DataObject::Ptr get_lazy(const Table &table, const Key &key);
    /// get_lazy() of the key that Table::mk_key(id) makes, without making it where it need not.
    /// @throws TableHasNoSurrogatePK
    DataObject::Ptr get_lazy(const Table &table, LongInt id);
    /// The session's object for the cells of `row` from `pos` on, which it may take away.
    DataObject &object_for_row(const Table &table, ResultRow &row, unsigned pos, Refresh refresh);
    /// The object's row as it is in the database now, valid until the next call; or null.
    ResultRow *read_row(const DataObject &obj) { return reader.read(require_engine(), obj); }
    /// Rolls back for a flush that has failed: its own failure goes unreported.
    void abandon_transaction() noexcept;

    // The order matters: the clone goes before its engine, and the loggers outlive both. The log
    // stops watching the connection before the clone may hand it back to its pool.
    ILogger::Ptr parent_logger;
    ILogger::Ptr logger;
    ObjectRegistry registry;
    RowReader reader;
    std::unique_ptr<EngineSource> own_engine;
    std::unique_ptr<EngineCloned> engine;
    std::unique_ptr<TransactionLog> transaction;

private:
    /// get_lazy() of a key that has the names, the order and the types of the table's own.
    DataObject::Ptr get_lazy(const Table &table, const KeyValues &key);
    DataObject::Ptr register_ghost(const Table &table, DataObject::Ptr ghost);
};

} // namespace Zq
