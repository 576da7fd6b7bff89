#pragma once

#include "data_object/change_log.h"

#include <vector>

namespace Zq {

class ObjectRegistry;

/// What the flushes of the transaction under way did to the objects of one session: the statuses
/// they ended, and the keys and foreign keys they wrote. A rollback of the transaction undoes it
/// all, a commit forgets it. It keeps the objects alive until then.
class TransactionLog : private NonCopyable {
public:
    explicit TransactionLog(ObjectRegistry &registry) : registry_(registry) {}
    ~TransactionLog() { forget(); }

    /// Makes room for what a flush has done, so that the calls below cannot fail.
    void reserve(std::size_t objects, const ChangeLog &writes);
    /// Takes over the writes of a flush whose statements have all run.
    void take_over(ChangeLog &writes) noexcept;
    /// Notes the status of an object of the session that the flush has written, before the flush
    /// changes it. Only the first status noted in a transaction counts.
    void note(DataObject &obj) noexcept;

    /// Makes the objects again what the database holds once the transaction is undone: those that
    /// a flush inserted are New and without the keys that the database gave them, the updated ones
    /// Dirty, and the deleted ones ToBeDeleted and in the session again. What the program has
    /// written or deleted since stays, and objects that it has let go are left alone.
    void roll_back() noexcept;
    void forget() noexcept;

private:
    struct Entry {
        DataObject::Ptr obj;
        DataObject::Status status;
    };

    bool is_noted(const DataObject &obj) const;
    bool is_ours(const DataObject &obj) const;
    void restore(DataObject &obj, DataObject::Status status) noexcept;

    ObjectRegistry &registry_;
    std::vector<Entry> entries_;
    ChangeLog writes_;
};

} // namespace Zq
