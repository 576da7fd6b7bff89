#pragma once

#include "data_object/change_log.h"

#include <orm/sql_connection.h>

#include <vector>

namespace Zq {

class ObjectRegistry;

/// What the flushes of the transaction under way did to the objects of one session: the statuses
/// they ended, and the keys and foreign keys they wrote. It keeps the objects alive until the
/// transaction ends. The transaction is the connection's, which other sessions may share, and
/// whichever of them ends it ends it for all: a rollback undoes what is noted here, a commit
/// forgets it.
class TransactionLog final : public TransactionWatcher, private NonCopyable {
public:
    /// Watches `conn`, unless it is null, for as long as it lives.
    TransactionLog(ObjectRegistry &registry, SqlConnection *conn);
    ~TransactionLog();

    /// Makes room for what a flush has done, so that the calls below cannot fail.
    void reserve(std::size_t objects, const ChangeLog &writes);
    /// Takes over the writes of a flush whose statements have all run.
    void take_over(ChangeLog &writes) noexcept;
    /// Notes the status of an object of the session that the flush has written, before the flush
    /// changes it. Only the first status noted in a transaction counts.
    void note(DataObject &obj) noexcept;

    void forget() noexcept;

    void committed() noexcept override { forget(); }
    /// Makes the objects again what the database holds once the transaction is undone: those that
    /// a flush inserted are New and without the keys that the database gave them, the updated ones
    /// Dirty, and the deleted ones ToBeDeleted and in the session again. What the program has
    /// written or deleted since stays, and objects that it has let go are left alone. A New object
    /// that was saved with the key of a row that a flush deleted takes that row over.
    void rolled_back() noexcept override;

private:
    struct Entry {
        DataObject::Ptr obj;
        DataObject::Status status;
    };

    bool is_noted(const DataObject &obj) const;
    bool is_ours(const DataObject &obj) const;
    void restore(DataObject &obj, DataObject::Status status) noexcept;
    void return_row(DataObject &obj) noexcept;

    ObjectRegistry &registry_;
    SqlConnection *conn_;
    std::vector<Entry> entries_;
    ChangeLog writes_;
};

} // namespace Zq
