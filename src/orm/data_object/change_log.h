#pragma once

#include <orm/data_object.h>

#include <boost/container/small_vector.hpp>

namespace Zq {

/// Makes a series of checked writes all or nothing: it undoes them when it is destroyed, unless
/// keep() was called. Unlike DataObject::set(), its writes end no links.
class ChangeLog : private NonCopyable {
public:
    ChangeLog() = default;
    ~ChangeLog();

    void keep() noexcept { changes_.clear(); }

    void write(DataObject &obj, int index, Value value);
    /// Writes the master's key into the slave's foreign key.
    void copy_key(const DataObject &master, DataObject &slave, const Relation &relation);
    void copy_keys_from_masters(DataObject &slave);
    void copy_key_to_slaves(const RelationObject &slaves);
    void copy_key_to_slaves(const DataObject &master);

private:
    struct Change {
        DataObject::Ptr obj;
        Value old_value;
        int index;
        bool was_sync;
        bool had_fkeys_as_stored;
    };

    boost::container::small_vector<Change, 1> changes_;
};

} // namespace Zq
