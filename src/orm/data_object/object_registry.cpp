/*
 * Registers objects in an owning list and, while their status is neither Ghost nor Sync, also in a
 * list of plain pointers. Each object stores its position in both lists, so taking it out needs no
 * search. Changes of status or key have to be reported through status_changed() and key_changed(),
 * as nothing here detects them.
 */
#include "data_object/object_registry.h"

#include "data_object/tracked_object.h"

namespace Zq {

namespace {

/// The member in which an object notes its position in one of the lists.
using Slot = std::uint32_t TrackedObject::*;

template <class List>
void append(List &list, DataObject &obj, Slot slot)
{
    list.emplace_back(&obj);
    tracked(obj).*slot = static_cast<std::uint32_t>(list.size() - 1);
}

template <class List>
void take_out(List &list, DataObject &obj, Slot slot, std::uint32_t no_slot) noexcept
{
    const std::uint32_t position = tracked(obj).*slot;
    if (position == no_slot)
        return;
    // The order matters when `obj` is itself the last: its slot gets its own position, then
    // no_slot, which must win. Taking A out of [A, B, C] gives C slot 0 and leaves [C, B].
    tracked(*list.back()).*slot = position;
    tracked(obj).*slot = no_slot;
    std::swap(list[position], list.back());
    list.pop_back();
}

} // namespace

void ObjectRegistry::add(DataObject &obj)
{
    if (tracked(obj).is_registered())
        return;
    append(objects_, obj, &TrackedObject::object_slot_);
    tracked(obj).session_ = &session_;
    status_changed(obj);
}

void ObjectRegistry::remove(DataObject &obj) noexcept
{
    tracked(obj).session_ = nullptr;
    identity_map_.erase(obj);
    take_out(pending_, obj, &TrackedObject::pending_slot_, TrackedObject::NO_SLOT);
    // Comes last, since giving up the owning reference may destroy `obj`.
    take_out(objects_, obj, &TrackedObject::object_slot_, TrackedObject::NO_SLOT);
}

void ObjectRegistry::clear() noexcept
{
    identity_map_.clear();
    pending_.clear();
    for (DataObject::Ptr &obj : objects_) {
        TrackedObject &books = *tracked(obj);
        books.session_ = nullptr;
        books.mapped_ = false;
        books.object_slot_ = books.pending_slot_ = TrackedObject::NO_SLOT;
        obj.reset();
    }
    objects_.clear();
}

void ObjectRegistry::status_changed(DataObject &obj)
{
    if (obj.status() == DataObject::Ghost || obj.status() == DataObject::Sync)
        take_out(pending_, obj, &TrackedObject::pending_slot_, TrackedObject::NO_SLOT);
    else if (tracked(obj).pending_slot_ == TrackedObject::NO_SLOT)
        append(pending_, obj, &TrackedObject::pending_slot_);
}

void ObjectRegistry::key_changed(DataObject &obj)
{
    identity_map_.erase(obj);
    // After the erase a match can only be another object, which keeps the key.
    if (obj.assigned_key() && !identity_map_.find_like(obj))
        identity_map_.insert(obj);
}

} // namespace Zq
