#pragma once

#include <orm/data_object.h>

#include <cstdint>
#include <memory>

namespace Zq {

/// A DataObject as the library sees it: every object is one of these. Beside the values and the
/// links, it carries the books that the unit of work keeps on each object, which spares the
/// session's containers a node for it, and the steps that the library's classes share.
class TrackedObject final : public DataObject {
public:
    static constexpr std::uint32_t NO_SLOT = UINT32_MAX;
    enum class Masters { All, Unsaved };

    TrackedObject(const Table &table, Status status);
    ~TrackedObject() override;

    using DataObject::column_at;
    using DataObject::index_of;
    using DataObject::lazy_load;
    using DataObject::load;

    using DataObject::master_relations_;
    using DataObject::session_;
    using DataObject::slave_relations_;
    using DataObject::status_;
    using DataObject::table_;
    using DataObject::values_;

    bool is_registered() const { return object_slot_ != NO_SLOT; }
    bool is_deleted() const { return status_ == ToBeDeleted || status_ == Deleted; }
    /// @throws ORMError if the object is marked for deletion.
    void check_not_deleted() const;
    /// False for the Ghost that stands for a null foreign key.
    bool is_real_master() const { return status_ == New || assigned_key(); }
    void set_status(Status status);
    void check_may_join(const Session *session) const;

    bool prepare_write(int index, Value &value);
    void check_key_is_free(int index, const Value &value) const;
    void exchange(int index, Value &value);
    void update_key();

    struct KeyCache;
    const KeyCache &key_cache() const;

    /// link() without a look at the master's other slaves, for a row that is read.
    static void attach(DataObject *master, Ptr slave, const Relation &relation);
    /// What set_free_from() checks before it changes anything.
    void check_may_be_freed(const Relation &relation);
    DataObject *linked_master(const Relation &relation) const;
    bool refers_to(const DataObject &master, const Relation &relation) const;
    template <class Condition>
    void unlink_if(Condition condition);
    void unlink_where_column_differs(std::size_t index);
    void unlink_where_row_differs();
    void unlink_rivals_of(const Relation &relation);
    void release_slaves(ObjectList &released);

    bool is_above(const DataObject &other) const;
    bool would_close_cycle(DataObject &master, const Relation &relation);
    bool has_slaves_in_memory() const;
    DataObject *master_by_key(const Relation &relation);
    void place_below(const DataObject &master);
    void outdate_depths_below();
    void settle_depth(Masters counted) const;

    void populate_all_master_relations();
    void begin_deletion(DeletionMode mode, int depth);
    void finish_deletion();

    mutable std::unique_ptr<KeyCache> key_cache_; ///< Made on demand: few keys are ever asked for.
    std::uint64_t serial_;                        ///< The order of creation.

    // The session's books.
    DataObject *next_in_bucket_ = nullptr;
    std::uint32_t key_hash_ = 0;
    std::uint32_t object_slot_ = NO_SLOT;
    std::uint32_t pending_slot_ = NO_SLOT;
    std::uint32_t transaction_slot_ = NO_SLOT;
    bool mapped_ = false;

    bool fkeys_as_stored_ = false; ///< The foreign keys are known to be those in the database.
    mutable bool depth_outdated_ = false;
    mutable int depth_ = 0;
};

inline TrackedObject &tracked(DataObject &obj)
{
    return static_cast<TrackedObject &>(obj);
}

inline const TrackedObject &tracked(const DataObject &obj)
{
    return static_cast<const TrackedObject &>(obj);
}

inline TrackedObject *tracked(DataObject *obj)
{
    return static_cast<TrackedObject *>(obj);
}

inline const TrackedObject *tracked(const DataObject *obj)
{
    return static_cast<const TrackedObject *>(obj);
}

inline TrackedObject *tracked(const DataObject::Ptr &obj)
{
    return tracked(obj.get());
}

} // namespace Zq
