#pragma once

#include "data_object/identity_map.h"
#include "data_object/tracked_object.h"

#include <orm/data_object.h>

#include <vector>

namespace Zq {

/// The objects of one session. It keeps them alive, and knows them by key and by whether a flush
/// has to look at them. Each operation but clear() takes constant time.
class ObjectRegistry : private NonCopyable {
public:
    explicit ObjectRegistry(Session &session) : session_(session) {}
    ~ObjectRegistry() { clear(); }

    /// Makes `obj` an object of the session if it is not yet one, but does not map it.
    void add(DataObject &obj);
    /// May destroy `obj`.
    void remove(DataObject &obj) noexcept;
    void clear() noexcept;

    void status_changed(DataObject &obj);
    /// Maps `obj` anew, unless its key is incomplete or belongs to another object.
    void key_changed(DataObject &obj);

    bool holds(const DataObject &obj) const
    {
        return obj.session() == &session_ && tracked(obj).is_registered();
    }

    IdentityMap &identity_map() { return identity_map_; }
    /// The objects that are neither Ghost nor Sync, in no particular order.
    const std::vector<DataObject *> &pending() const { return pending_; }

private:
    Session &session_;
    ObjectList objects_;
    std::vector<DataObject *> pending_;
    IdentityMap identity_map_;
};

} // namespace Zq
