// Deleting an object, and what that does to the objects below it.

#include "data_object/session_work.h"
#include "data_object/tracked_object.h"

#include <orm/relation_object.h>
#include <orm/session.h>

#include <sstream>
#include <unordered_set>

namespace Zq {

/// One pass of a deletion over what lies below an object, depth first. It keeps its own stack,
/// since a chain of slaves may be as long as a table.
class Cascade {
public:
    /// A pass that is not a dry run lets no slave go that `doomed` holds: it deletes them.
    explicit Cascade(DeletionMode mode, RelationObject::Kept doomed = {})
        : mode_(mode), doomed_(std::move(doomed))
    {}

    /// The objects that a dry run has found to be deleted.
    const RelationObject::Kept &doomed() const { return doomed_; }

    /// Applies the rules of every relation of `master`, and unless it is a dry run has it give up
    /// its lists. A dry run then checks the slaves that are to be let go.
    void run_below(DataObject &master, int depth)
    {
        for (const auto &[relation, slaves] : master.master_relations())
            run(*slaves, depth);
        if (!dry()) {
            ObjectList released;
            tracked(master).release_slaves(released);
        }
        check_frees();
    }

    /// A dry run checks the slaves that set-null rules let go last, when it knows which of them
    /// the deletion deletes: those need no null.
    void check_frees()
    {
        for (const RelationObject::Ptr &slaves : frees_)
            slaves->check_let_go(doomed_);
        frees_.clear();
    }

    void run(RelationObject &slaves, int depth)
    {
        steps_.push_back({Step::ApplyRule, depth, nullptr, &slaves});
        while (!steps_.empty()) {
            const Step step = std::move(steps_.back());
            steps_.pop_back();
            if (step.kind == Step::ApplyRule)
                apply_rule(*step.list, step.depth);
            else if (step.kind == Step::Enter)
                enter(*step.obj, *step.list, step.depth);
            else
                tracked(step.obj)->finish_deletion();
        }
    }

private:
    struct Step {
        enum Kind { ApplyRule, Enter, Leave } kind;
        int depth;
        DataObject::Ptr obj;
        RelationObject::Ptr list;
    };

    bool dry() const { return mode_ == DelDryRun; }

    void apply_rule(RelationObject &slaves, int depth)
    {
        const DataObject *master = slaves.master_object();
        // Rows whose foreign key is null are nobody's slaves, though they are linked to a Ghost.
        if (!master || !tracked(master)->is_real_master())
            return;
        // Rows that carry the key of an unsaved master belong to another one.
        if (dry() && master->session() && master->status() != DataObject::New)
            slaves.lazy_load_slaves();

        switch (slaves.relation_info().cascade()) {
        case Relation::Nullify:
            if (dry())
                return frees_.push_back(&slaves);
            return slaves.let_go(doomed_);
        case Relation::Delete:
            return schedule_deletion(slaves, depth);
        default:
            if (slaves.size() != 0)
                throw CascadeDeleteError(slaves.relation_info(), master->key());
        }
    }

    void schedule_deletion(RelationObject &slaves, int depth)
    {
        const ObjectList &all = slaves.slave_objects();
        for (auto slave = all.rbegin(); slave != all.rend(); ++slave)
            steps_.push_back({Step::Enter, depth, *slave, &slaves});
    }

    void enter(DataObject &obj, RelationObject &list, int depth)
    {
        if (tracked(obj).is_deleted()) {
            if (!dry())
                list.exclude_slave(&obj);
            return;
        }
        if (mode_ == DelNormal)
            return obj.delete_object(DelNormal, depth);
        if (dry() && !doomed_.insert(&obj).second)
            return;

        tracked(obj).begin_deletion(mode_, depth);
        const auto &lists = obj.master_relations();
        if (!dry())
            steps_.push_back({Step::Leave, depth, &obj, nullptr});
        for (auto entry = lists.end(); entry != lists.begin();)
            steps_.push_back({Step::ApplyRule, depth + 1, nullptr, (--entry)->second});
    }

    DeletionMode mode_;
    std::vector<Step> steps_;
    /// What a dry run has been through; there may be many ways down to one.
    RelationObject::Kept doomed_;
    std::vector<RelationObject::Ptr> frees_;
};

void RelationObject::delete_master(DeletionMode mode, int depth)
{
    Cascade cascade(mode);
    cascade.run(*this, depth);
    cascade.check_frees();
}

void DataObject::delete_object(DeletionMode mode, int depth)
{
    TrackedObject &self = tracked(*this);
    if (self.is_deleted())
        return;
    const Ptr alive(this);
    self.begin_deletion(mode, depth);
    Cascade check(DelDryRun);
    if (mode != DelUnchecked)
        check.run_below(*this, depth + 1);
    if (mode == DelDryRun)
        return;
    Cascade(DelUnchecked, check.doomed()).run_below(*this, depth + 1);
    self.finish_deletion();
}

void DataObject::delete_master_relations(DeletionMode mode, int depth)
{
    Cascade(mode).run_below(*this, depth);
}

void TrackedObject::begin_deletion(DeletionMode mode, int depth)
{
    if (mode != DelUnchecked)
        populate_all_master_relations();
    if (!session_ || !session_->work().is_logging())
        return;
    std::ostringstream tree;
    dump_tree(tree);
    session_->debug("delete_object mode=" + std::to_string(mode) +
                    " depth=" + std::to_string(depth) + " status=" + std::to_string(status_) +
                    "\n" + tree.str());
}

void TrackedObject::finish_deletion()
{
    ObjectList released;
    release_slaves(released);
    exclude_from_slave_relations();
    set_status(status_ == New ? Deleted : ToBeDeleted);
}

} // namespace Zq
