#include "data_object/transaction_log.h"

#include "data_object/object_registry.h"
#include "data_object/tracked_object.h"

#include <algorithm>

namespace Zq {

TransactionLog::TransactionLog(ObjectRegistry &registry, SqlConnection *conn)
    : registry_(registry), conn_(conn)
{
    if (conn_)
        conn_->watch(*this);
}

TransactionLog::~TransactionLog()
{
    if (conn_)
        conn_->unwatch(*this);
    forget();
}

void TransactionLog::reserve(std::size_t objects, const ChangeLog &writes)
{
    // Growing by half at least keeps a transaction of many small flushes linear.
    const std::size_t needed = entries_.size() + objects;
    if (needed > entries_.capacity())
        entries_.reserve(std::max(needed, entries_.capacity() * 3 / 2));
    writes_.reserve_for(writes);
}

void TransactionLog::take_over(ChangeLog &writes) noexcept
{
    writes_.take_over(writes);
}

void TransactionLog::note(DataObject &obj) noexcept
{
    // An object that was Deleted before the transaction wrote it never had a row.
    if (is_noted(obj) || obj.status() == DataObject::Deleted)
        return;
    tracked(obj).transaction_slot_ = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({&obj, obj.status()});
}

bool TransactionLog::is_noted(const DataObject &obj) const
{
    const std::uint32_t slot = tracked(obj).transaction_slot_;
    return slot < entries_.size() && entries_[slot].obj.get() == &obj;
}

/// Still in the session, or else taken out of it by the flush that deleted its row.
bool TransactionLog::is_ours(const DataObject &obj) const
{
    if (tracked(obj).is_registered())
        return registry_.holds(obj);
    return !obj.session() && obj.status() == DataObject::Deleted && is_noted(obj);
}

void TransactionLog::rolled_back() noexcept
{
    writes_.undo_where_unchanged([this](const DataObject &obj) { return is_ours(obj); });
    for (; !entries_.empty(); entries_.pop_back()) {
        const Entry &entry = entries_.back();
        if (is_ours(*entry.obj))
            restore(*entry.obj, entry.status);
        if (is_noted(*entry.obj))
            tracked(entry.obj)->transaction_slot_ = TrackedObject::NO_SLOT;
    }
}

void TransactionLog::restore(DataObject &obj, DataObject::Status status) noexcept
{
    TrackedObject &books = tracked(obj);
    const bool deleted = books.is_deleted();
    books.fkeys_as_stored_ = false;
    if (status == DataObject::New)
        return books.set_status(deleted ? DataObject::Deleted : DataObject::New);
    if (books.is_registered())
        return books.set_status(deleted ? DataObject::ToBeDeleted : DataObject::Dirty);
    return_row(obj);
}

/// The row of an object that a flush deleted is back, and the session keeps one object for it. An
/// object saved with its key since then has no row to be inserted into: it takes over this one, to
/// be written with an UPDATE, and the deleted object stays out of the session. One that has been
/// deleted in its turn, or a Ghost that stood for the row that was gone, gives the key back.
void TransactionLog::return_row(DataObject &obj) noexcept
{
    IdentityMap &identity_map = registry_.identity_map();
    if (DataObject *heir = identity_map.find_like(obj)) {
        if (heir->status() == DataObject::New)
            return tracked(heir)->set_status(DataObject::Dirty);
        if (heir->status() == DataObject::Deleted || heir->status() == DataObject::Ghost)
            identity_map.erase(*heir);
    }
    registry_.add(obj);
    registry_.key_changed(obj);
    tracked(obj).set_status(DataObject::ToBeDeleted);
}

void TransactionLog::forget() noexcept
{
    writes_.keep();
    for (; !entries_.empty(); entries_.pop_back())
        if (is_noted(*entries_.back().obj))
            tracked(entries_.back().obj)->transaction_slot_ = TrackedObject::NO_SLOT;
}

} // namespace Zq
