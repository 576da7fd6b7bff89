#pragma once

#include <orm/export.h>
#include <orm/key_text.h>
#include <orm/orm_errors.h>
#include <orm/relation_map.h>
#include <orm/result_row.h>
#include <orm/schema.h>
#include <util/non_copyable.h>
#include <util/ref_count.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

namespace Zq {

class DataObject;
class RelationObject;
class Session;

using ObjectList = std::vector<IntrusivePtr<DataObject>>;

enum DeletionMode {
    DelNormal = 0, ///< Check the whole cascade first, then delete.
    DelDryRun,     ///< Only check. This loads slaves, but marks and writes nothing.
    DelUnchecked   ///< Cascade over the slaves that are in memory, without checking first.
};

/// One row in memory: its values, its state in the unit of work, and its links to other rows.
///
/// A master keeps its slaves alive, but a slave does not keep its master: the link ends when the
/// master dies. Linked objects and their session belong to one thread, and the schema outlives
/// them all.
class ZQORM_API DataObject : private NonCopyable, public RefCountBase {
public:
    using Ptr = IntrusivePtr<DataObject>;
    using iterator = Values::iterator;

    enum Status {
        New = 0,     ///< Has no row in the database yet.
        Ghost,       ///< Only the key is known; the other values are loaded on first use.
        Dirty,       ///< Loaded and changed.
        Sync,        ///< Loaded and unchanged.
        ToBeDeleted, ///< Marked for deletion; the row is still there.
        Deleted
    };

    /// The list of slaves that this object stands in, and where.
    struct SlaveLink {
        const Relation *first;
        RelationObject *second;
        std::size_t position;
    };
    using SlaveRelations = RelationMap<SlaveLink>;
    using MasterRelations = RelationMap<std::pair<const Relation *, IntrusivePtr<RelationObject>>>;

    /// An object in no session, with every value null.
    static Ptr create_new(const Table &table, Status status = New);
    ~DataObject() override;

    const Table &table() const { return table_; }
    Status status() const { return status_; }
    Session *session() const { return session_; }

    // Values. Using any but a key column of a Ghost loads its row, or raises ObjectNotFoundByKey.

    unsigned size() const { return static_cast<unsigned>(values_.size()); }
    /// The values as they are, without loading.
    const Values &raw_values() const { return values_; }
    iterator begin();
    iterator end() { return values_.end(); }

    /// The stored value. Read it, and write with set(): assigning through the reference bypasses
    /// every check, does not make the object Dirty, and is for the library's own use.
    Value &get(int index)
    {
        lazy_load(&column_at(index));
        return values_[index];
    }
    Value &get(const String &name) { return get(index_of(name)); }

    /// Converts the value to the column's type and stores it, unless it is the one already there.
    /// Writing a foreign key ends a link to any other master.
    /// @throws ORMError if the object is marked for deletion.
    /// @throws ValueBadCast
    /// @throws StringTooLong for a text of more characters (in UTF-8) than the column's size.
    /// @throws ReadOnlyColumn also for a key value that is not null while in a session.
    /// @throws DataObjectAlreadyInSession if the key would become that of another object.
    void set(int index, Value value);
    void set(const String &name, Value value) { set(index_of(name), std::move(value)); }
    /// Makes a Sync object Dirty.
    void touch();

    /// Exchanges the values for those of `row` from `pos` on, and becomes Sync.
    /// Returns the position after them.
    unsigned fill_from_row(ResultRow &row, unsigned pos = 0);

    const Key &key() const;
    const String &key_str() const;
    /// Whether the table has a key and none of its values is null.
    bool assigned_key() const;

    // Links. A relation is named by its "property" on the side that the caller stands on; an
    // unknown name raises AssertError.

    /// Moves `slave` under `master`. The foreign key is written at once if the master has a key,
    /// and by the flush otherwise. Where the relation gives a master a single slave, this is
    /// link_alone(). A refused link changes nothing.
    /// @throws ORMError if either is marked for deletion.
    /// @throws CycleDetected, and the errors of set().
    static void link(DataObject *master, Ptr slave, const Relation &relation);
    /// Makes `slave` the only slave of `master` under the relation: the others, loaded first if the
    /// master is stored, are let go as set_free_from() lets them go. A refused link changes
    /// nothing.
    /// @throws the errors of link() and of set_free_from().
    static void link_alone(DataObject *master, Ptr slave, const Relation &relation);
    /// `side` tells whose property `relation_name` is: 0 the master's, 1 the slave's.
    static void link(DataObject *master, Ptr slave, const String &relation_name, int side);
    static void link_master_to_slave(Ptr master, Ptr slave, const String &property = String());
    static void link_slave_to_master(Ptr slave, Ptr master, const String &property = String());

    /// The master that `obj` is linked to, or else the session's object for its foreign key, which
    /// it is then linked to. A null foreign key gives a Ghost with a null key.
    /// @throws AssertError if `obj` is neither linked nor in a session.
    static Ptr get_master(Ptr obj, const String &relation_name = String());
    /// False if get_master() gives a Ghost with a null key.
    static bool has_master(Ptr obj, const String &relation_name = String());
    /// The list of this object's slaves, which it owns. Nothing is loaded.
    RelationObject *get_slaves(const Relation &relation);
    RelationObject *get_slaves(const String &relation_name = String());

    const SlaveRelations &slave_relations() const { return slave_relations_; }
    const MasterRelations &master_relations() const { return master_relations_; }

    /// The master's key according to this object's foreign key.
    Key fk_value_for(const Relation &relation);
    /// Copies this object's key into its slaves.
    void refresh_slaves_fkeys();
    /// Copies the keys of this object's masters into it.
    void refresh_master_fkeys();

    /// The level in the graph of objects. Linking raises it above that of the master.
    int depth() const;

    // Deletion. `depth` shows only in the log.

    /// Marks the object for deletion and applies each relation's cascade rule to its slaves.
    /// @throws CascadeDeleteError, and the errors of set_free_from() where a slave is to be let
    /// go; with DelNormal before anything has changed.
    void delete_object(DeletionMode mode = DelNormal, int depth = 0);
    /// Leaves the list of each of its masters.
    void exclude_from_slave_relations();

    /// Writes the object and all below it as indented text, without loading.
    void dump_tree(std::ostream &out, int level = 0) const;

    // The library's own steps, which its classes share. A program joins and leaves a session
    // through Session::save() and detach(), and links and deletes with link() and delete_object().

    /// Joins `session` as far as the object is concerned. Programs call Session::save().
    /// @throws AssertError if `session` is null or the object belongs to another.
    void set_session(Session *session);
    /// Leaves the session.
    /// @throws AssertError if there is none.
    void forget_session();
    /// Raises the depth to `depth`, and that of the objects below accordingly.
    /// @throws CycleDetected if `origin` is among those.
    void calc_depth(int depth, DataObject *origin = nullptr);
    /// Applies the cascade rules and, unless it is a dry run, gives up the lists of slaves.
    void delete_master_relations(DeletionMode mode, int depth);
    /// Lets the object go from that list: the foreign key of its relation becomes null. The object
    /// stays in its session.
    /// @throws ORMError "Can't set value of T.C with NULL: the column is NOT NULL"; ReadOnlyColumn.
    /// Then nothing has changed.
    void set_free_from(RelationObject *ro);

protected:
    // What the inline members above need. The unit of work keeps the rest of its books on each
    // object in the library's own part of it.

    const Column &column_at(int index) const
    {
        ZQ_ASSERT(index >= 0 && static_cast<std::size_t>(index) < values_.size());
        return table_.column(index);
    }
    int index_of(const String &name) const { return static_cast<int>(table_.idx_by_name(name)); }
    void lazy_load(const Column *column = nullptr)
    {
        if (status_ == Ghost && !(column && column->is_pk()))
            load();
    }
    void load();

    Status status_;
    const Table &table_;
    Values values_;
    Session *session_ = nullptr;
    SlaveRelations slave_relations_;
    MasterRelations master_relations_;

private:
    // The library's part is the only class of object: create_new() makes every one.
    friend class TrackedObject;
    DataObject(const Table &table, Status status);
};

} // namespace Zq
