#pragma once

#include "data_object/key_values.h"
#include "data_object/tracked_object.h"

#include <orm/data_object.h>
#include <orm/relation_object.h>

#include <boost/container/small_vector.hpp>

namespace Zq {

/// Makes a series of checked writes all or nothing: it undoes them when it is destroyed, unless
/// keep() was called. Unlike DataObject::set(), its writes end no links.
class ChangeLog : private NonCopyable {
public:
    ChangeLog() = default;
    ~ChangeLog();

    void keep() noexcept { changes_.clear(); }
    /// Makes room for `count` more writes.
    void reserve_more(std::size_t count) { changes_.reserve(changes_.size() + count); }

    void write(DataObject &obj, int index, Value value);
    /// Writes the master's key into the slave's foreign key.
    void copy_key(const DataObject &master, DataObject &slave, const Relation &relation);
    void copy_keys_from_masters(DataObject &slave);
    void copy_key_to_slaves(const RelationObject &slaves);
    void copy_key_to_slaves(const DataObject &master);

    /// Makes room for the writes of `other`, so that take_over() cannot fail.
    void reserve_for(const ChangeLog &other);
    /// Adds the writes of `other` to these; `other` keeps none.
    void take_over(ChangeLog &other) noexcept;
    /// Undoes, newest first, each write that is still in place in an object that `is_ours`
    /// accepts, and forgets them all. A value written since stays, and so do the statuses. A key
    /// that it takes back goes also from the foreign keys that hold it in the slaves in memory.
    template <class Predicate>
    void undo_where_unchanged(Predicate is_ours) noexcept;

private:
    struct Change {
        DataObject::Ptr obj;
        Value old_value;
        Value new_value;
        int index;
        bool was_sync;
        bool had_fkeys_as_stored;
    };

    template <class Predicate>
    static void take_back_from_slaves(const DataObject &master, const Change &change,
                                      Predicate is_ours) noexcept;

    boost::container::small_vector<Change, 1> changes_;
};

template <class Predicate>
void ChangeLog::undo_where_unchanged(Predicate is_ours) noexcept
{
    for (; !changes_.empty(); changes_.pop_back()) {
        Change &change = changes_.back();
        DataObject &obj = *change.obj;
        if (!is_ours(obj) || !same_value(obj.raw_values()[change.index], change.new_value))
            continue;
        if (obj.table().column(change.index).is_pk())
            take_back_from_slaves(obj, change, is_ours);
        tracked(obj).exchange(change.index, change.old_value);
    }
}

// The copies that the same writes made are undone already, being newer; the others a link made.
template <class Predicate>
void ChangeLog::take_back_from_slaves(const DataObject &master, const Change &change,
                                      Predicate is_ours) noexcept
{
    for (const auto &[relation, slaves] : master.master_relations())
        for (DataObject *slave = slaves->first_slave(); slave; slave = slaves->next_slave(*slave))
            for_each_key_pair(*relation, master.table(), [&](int fk, int pk) {
                if (pk == change.index && is_ours(*slave) &&
                    same_value(slave->raw_values()[fk], change.new_value)) {
                    Value restored = change.old_value;
                    tracked(slave)->exchange(fk, restored);
                }
            });
}

} // namespace Zq
