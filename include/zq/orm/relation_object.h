#pragma once

#include <orm/data_object.h>

#include <unordered_set>

namespace Zq {

/// The slaves of one master under one relation, in the order they were linked. It keeps them alive.
/// Once its master has been deleted or has died it is empty, and has no master.
class ZQORM_API RelationObject : private NonCopyable, public RefCountBase {
public:
    using Ptr = IntrusivePtr<RelationObject>;

    enum Status {
        Incomplete = 0, ///< The slaves have not been read from the database.
        Sync
    };

    static Ptr create_new(const Relation &relation, DataObject *master);
    ~RelationObject() override;

    const Relation &relation_info() const { return relation_info_; }
    DataObject *master_object() const { return master_object_; }
    void master_object(DataObject *master) { master_object_ = master; }
    Status status() const { return status_; }
    void status(Status status) { status_ = status; }

    // The slaves in memory. None of these loads any.

    /// For reading only, and only until a slave comes or goes.
    ObjectList &slave_objects();
    /// The position in slave_objects(), or its end.
    ObjectList::iterator find(DataObject *obj);
    std::size_t size() const { return slave_objects_.size() - gaps_; }
    bool contains(const DataObject *obj) const { return link_of(obj) != nullptr; }
    /// Null if there is none.
    DataObject *first_slave() const { return slave_from(first_); }
    /// The one after `slave`, which must be in the list. Null after the last.
    DataObject *next_slave(const DataObject &slave) const;
    /// Takes `obj` out of the list if it is there. Its foreign key stays as it is.
    void exclude_slave(DataObject *obj);

    /// The slaves' foreign-key columns with the values of the master's key.
    Key gen_fkey() const;
    /// The size of a Sync list. Otherwise the number of rows in the database, whatever is pending.
    unsigned count_slaves();
    /// Unless Sync, links the slaves in the database but for those moved, freed or deleted in
    /// memory.
    /// @throws AssertError if the master belongs to no session.
    void lazy_load_slaves();
    /// Copies the master's key into every slave.
    void refresh_slaves_fkeys();
    using Kept = std::unordered_set<const DataObject *>;
    /// Checks that every slave but those `kept` may be let go, loading those that are Ghosts.
    /// @throws the errors of DataObject::set_free_from(), before anything has changed.
    void check_let_go(const Kept &kept = {});
    /// Lets every slave but those `kept` go, as DataObject::set_free_from() does; they stay in
    /// their session. Checks them all first.
    /// @throws the errors of check_let_go(); then nothing has changed.
    void let_go(const Kept &kept = {});

    /// DataObject::calc_depth() for every slave.
    /// @throws CycleDetected if `origin` is among or below them.
    void calc_depth(int depth, DataObject *origin = nullptr);
    /// Applies the relation's cascade rule to the slaves.
    void delete_master(DeletionMode mode, int depth);
    void dump_tree(std::ostream &out, int level = 0) const;

private:
    friend class Cascade;
    friend class ChangeLog;
    friend class DataObject;
    friend class TrackedObject;

    RelationObject(const Relation &relation, DataObject *master);

    const DataObject::SlaveLink *link_of(const DataObject *obj) const;
    DataObject *slave_from(std::size_t position) const;
    /// A copy of the list, for loops in which slaves may leave it.
    ObjectList snapshot() const;
    void add_slave(DataObject::Ptr slave, RelationObject *from = nullptr);
    void remove_slave(DataObject &slave);
    void close_gaps();
    void dissolve(ObjectList &released);

    bool can_have_rows() const;
    bool has_left(const DataObject &slave) const;
    void drop_unidentifiable_slaves();

    Status status_ = Incomplete;
    const Relation &relation_info_;
    DataObject *master_object_;
    /// A slave that leaves makes a null gap, so that leaving does not move the others.
    ObjectList slave_objects_;
    std::size_t gaps_ = 0;
    std::size_t first_ = 0; ///< There are only gaps before this position.
};

} // namespace Zq
