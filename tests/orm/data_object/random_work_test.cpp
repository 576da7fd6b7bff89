// A random mix of operations is applied both to two sessions that share an engine and to a plain
// model of the tables.

#include <algorithm>
#include <optional>
#include <random>

#include "support/shop/session_fixture.h"

#include <orm/domain_object.h>

namespace Zq {
namespace {

/// A table with an ID, a text column and, unless it has no `master`, one foreign key.
struct Kind {
    String table, text_column;
    const Kind *master;
    String fk_column, master_property, slaves_property;
    int cascade;
};

const Kind clients{"T_CLIENT", "NAME", nullptr, "NULL", "", "", 0};
const Kind orders{"T_ORDER", "MEMO", &clients, "CLIENT_ID", "owner", "orders", Relation::Delete};
const Kind notes{"T_NOTE", "NAME", &clients, "CLIENT_ID", "author", "notes", Relation::Nullify};
const Kind invoices{"T_INVOICE",    "NAME",    &orders,           "ORDER_ID",
                    "billed_order", "invoice", Relation::Restrict};
const Kind nodes{"T_NODE", "NAME", &nodes, "PARENT_ID", "parent", "children", Relation::Delete};
const std::vector<const Kind *> kinds{&clients, &orders, &notes, &invoices, &nodes};

struct Row {
    const Kind *kind;
    int owner; ///< The session that has its object: 0 or 1. Its masters have the same.
    String text;
    Row *master = nullptr;
    std::optional<LongInt> id; ///< Known from the first flush on, until a rollback.
    DataObject::Ptr object;    ///< Null until the current session is asked for it.
    bool linked = true;        ///< False while the session has only the foreign key to go by.
    bool stored = false;       ///< Committed.
    bool heir = false;         ///< Saved with the key of a row that was deleted for it.
};

class Model {
public:
    Row &add(const Kind &kind, int owner)
    {
        return *rows_.emplace_back(std::make_unique<Row>(Row{&kind, owner, {}, {}, {}, {}}));
    }

    std::vector<Row *> rows(const Kind *kind = nullptr, const Row *master = nullptr) const
    {
        std::vector<Row *> found;
        for (const auto &row : rows_)
            if ((!kind || row->kind == kind) && (!master || row->master == master))
                found.push_back(row.get());
        return found;
    }

    std::vector<Row *> rows_of(int owner, const Kind *kind) const
    {
        std::vector<Row *> found = rows(kind);
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [&](const Row *row) { return row->owner != owner; }),
                    found.end());
        return found;
    }

    static bool is_at_or_below(const Row *row, const Row &top)
    {
        return row && (row == &top || is_at_or_below(row->master, top));
    }

    bool may_erase(const Row &master) const
    {
        for (const Row *slave : rows(nullptr, &master))
            if (slave->kind->cascade == Relation::Restrict ||
                (slave->kind->cascade == Relation::Delete && !may_erase(*slave)))
                return false;
        return true;
    }

    void erase(const Row &master)
    {
        for (Row *slave : rows(nullptr, &master)) {
            if (slave->kind->cascade == Relation::Delete)
                erase(*slave);
            else
                slave->master = nullptr;
        }
        rows_.erase(std::find_if(rows_.begin(), rows_.end(),
                                 [&](const auto &row) { return row.get() == &master; }));
    }

private:
    std::vector<std::unique_ptr<Row>> rows_;
};

class RandomWorkTest : public OnEachDatabase<SessionFixture> {
protected:
    void take_a_step()
    {
        log.clear();
        const int dice = random_() % 100;
        Row *row = pick(model_.rows());
        if (!row || dice < 22)
            create(*pick(kinds), random_() % 2);
        else if (dice < 34)
            rename(*row);
        else if (dice < 46)
            relink(*row);
        else if (dice < 50)
            replace_single_slave(*row);
        else if (dice < 58)
            write_foreign_key(*row);
        else if (dice < 70)
            erase(*row);
        else if (dice < 82)
            check_row(*row);
        else if (dice < 88)
            check_slaves(*row);
        else if (dice < 90)
            query(*row);
        else if (dice < 92)
            flush(random_() % 2);
        else if (dice < 93)
            replace(*row);
        else if (dice < 95)
            fail_to(&Session::flush);
        else if (dice < 96)
            roll_back();
        else if (dice < 97)
            fail_to(&Session::commit);
        else
            commit();
    }

    /// Flushes both sessions, and commits through either of them or through the engine.
    void commit()
    {
        const int first = random_() % 2;
        flush(first);
        flush(1 - first);
        if (const int through = random_() % 3; through < 2)
            session_of(through).commit();
        else
            engine->commit();
        for (Row *row : model_.rows())
            row->stored = true;
        for (const Kind *kind : kinds)
            check_table(*kind);
        if (random_() % 2) {
            other_.reset();
            new_session();
            other_ = std::make_unique<Session>(schema(), engine.get());
            for (Row *row : model_.rows())
                row->object.reset();
        }
    }

    std::mt19937 random_;
    std::unique_ptr<Session> other_;

private:
    template <class T>
    T *pick(const std::vector<T *> &items)
    {
        return items.empty() ? nullptr : items[random_() % items.size()];
    }

    Session &session_of(int owner) { return owner ? *other_ : *session; }
    Session &session_of(const Row &row) { return session_of(row.owner); }

    /// One of the same session; null now and then, and whenever the one that was drawn would close
    /// a cycle.
    Row *pick_master(const Row &row)
    {
        Row *master = random_() % 5 ? pick(model_.rows_of(row.owner, row.kind->master)) : nullptr;
        return Model::is_at_or_below(master, row) ? nullptr : master;
    }

    const Object &object(Row &row)
    {
        if (!row.object)
            row.object = session_of(row).get_lazy(table(row.kind->table).mk_key(*row.id));
        return row.object;
    }

    /// A new row, with the key of a deleted one if `id` is given.
    void create(const Kind &kind, int owner, std::optional<LongInt> id = std::nullopt)
    {
        Row &row = model_.add(kind, owner);
        row.object = make(kind.table);
        if (id) {
            row.object->set("ID", *id);
            row.id = id;
            row.heir = true;
        }
        session_of(row).save(row.object);
        rename(row);
        if (random_() % 4)
            relink(row);
    }

    /// Deletes a committed row, flushes, and saves a new one with its key.
    void replace(Row &row)
    {
        const Kind &kind = *row.kind;
        const int owner = row.owner;
        const std::optional<LongInt> id = row.id;
        link_by_foreign_keys();
        if (!row.stored || !model_.may_erase(row))
            return;
        erase(row);
        flush(owner);
        create(kind, owner, id);
    }

    void rename(Row &row)
    {
        row.text = "t" + std::to_string(random_() % 1000);
        object(row)->set(row.kind->text_column, row.text);
    }

    void relink(Row &row)
    {
        if (!row.kind->master)
            return;
        row.master = pick_master(row);
        row.linked = true;
        // The invoice that a foreign key alone puts under the order is let go too.
        if (row.kind == &invoices)
            link_by_foreign_keys();
        const Key null_key(row.kind->master->table, {{"ID", Value()}});
        link(object(row), row.kind->master_property,
             row.master ? object(*row.master) : session_of(row).get_lazy(null_key));
        if (row.kind == &invoices && row.master)
            for (Row *other : model_.rows(&invoices, row.master))
                if (other != &row)
                    other->master = nullptr;
    }

    /// Makes an invoice the only one of an order, as the order's member for it does.
    void replace_single_slave(Row &row)
    {
        Row *order = row.kind == &orders ? &row : row.kind == &invoices ? row.master : nullptr;
        Row *invoice = order ? pick(model_.rows_of(order->owner, &invoices)) : nullptr;
        if (!invoice)
            return;
        link_by_foreign_keys();
        ManagedList<DomainObject> list(object(*order)->get_slaves(invoices.slaves_property),
                                       object(*order));
        list.assign(DomainObject(object(*invoice)));
        for (Row *other : model_.rows(&invoices, order))
            other->master = nullptr;
        invoice->master = order;
    }

    /// Only a committed key: a rollback takes the others away.
    void write_foreign_key(Row &row)
    {
        if (!row.kind->master)
            return;
        Row *master = pick_master(row);
        row.master = master && master->stored ? master : nullptr;
        row.linked = false;
        object(row)->set(row.kind->fk_column, row.master ? Value(*row.master->id) : Value());
    }

    /// A master learns of a foreign key that was written directly when the slave is asked for it.
    void link_by_foreign_keys()
    {
        for (Row *row : model_.rows())
            if (!std::exchange(row->linked, true) && row->master)
                DataObject::get_master(object(*row), row->kind->master_property);
    }

    void erase(Row &row)
    {
        link_by_foreign_keys();
        if (model_.may_erase(row)) {
            object(row)->delete_object();
            model_.erase(row);
        } else {
            EXPECT_THROW(object(row)->delete_object(), CascadeDeleteError);
        }
    }

    void flush(int owner)
    {
        session_of(owner).flush();
        for (Row *row : model_.rows_of(owner, nullptr))
            if (!row->id)
                row->id = row->object->get("ID").as_longint();
    }

    /// The work since the last commit is pending again in both sessions, earlier flushes and all,
    /// whichever of them or the engine rolled back.
    void roll_back()
    {
        if (const int through = random_() % 3; through < 2)
            session_of(through).rollback();
        else
            engine->rollback();
        forget_uncommitted();
    }

    void forget_uncommitted()
    {
        for (Row *row : model_.rows()) {
            if (row->stored)
                continue;
            if (row->heir) {
                EXPECT_EQ(row->object->status(), DataObject::Dirty);
                continue;
            }
            row->id.reset();
            EXPECT_EQ(row->object->status(), DataObject::New);
        }
    }

    /// Refers a book to no shelf, which its foreign key refuses at the UPDATE, when all INSERTs
    /// have been sent.
    Object break_a_book(Session &owner)
    {
        const Object book = owner.get_lazy(table("T_BOOK").mk_key(1));
        book->set("SHELF_CODE", "none");
        book->set("SHELF_ROOM", 1);
        return book;
    }

    /// A flush or a commit that fails in either session has rolled the transaction back for both.
    void fail_to(void (Session::*end_of_work)())
    {
        Session &failing = session_of(random_() % 2);
        const Object book = break_a_book(failing);
        EXPECT_THROW((failing.*end_of_work)(), DBError);
        forget_uncommitted();
        book->set("SHELF_ROOM", Value());
    }

    /// Reads the rows of one session's table that have a key. Were it to read the other's too, it
    /// would hold objects for rows that the other may delete, and whose keys SQLite gives again.
    void query(const Row &row)
    {
        String ids = "0";
        for (const Row *mine : model_.rows_of(row.owner, row.kind))
            if (mine->id)
                ids += ", " + std::to_string(*mine->id);
        ObjectList objects;
        session_of(row).load_collection(objects, Expression(row.kind->table),
                                        Expression("ID IN (" + ids + ")"));
    }

    void check_row(Row &row)
    {
        EXPECT_EQ(object(row)->get(row.kind->text_column), row.text);
        if (!row.kind->master)
            return;
        EXPECT_EQ(DataObject::has_master(row.object, row.kind->master_property),
                  row.master != nullptr);
        const Object master = DataObject::get_master(row.object, row.kind->master_property);
        if (row.master)
            EXPECT_EQ(master, object(*row.master));
        else
            EXPECT_FALSE(master->assigned_key());
    }

    void check_slaves(Row &master)
    {
        link_by_foreign_keys();
        for (const Kind *kind : kinds) {
            if (kind->master != master.kind)
                continue;
            const ObjectList actual = slaves(object(master), kind->slaves_property);
            ObjectList expected;
            for (Row *slave : model_.rows(kind, &master))
                expected.push_back(object(*slave));
            EXPECT_THAT(actual, testing::UnorderedElementsAreArray(expected));
        }
    }

    void check_table(const Kind &kind)
    {
        std::vector<String> expected;
        for (const Row *row : model_.rows(&kind))
            expected.push_back(std::to_string(*row->id) + " " + row->text + " " +
                               (row->master ? std::to_string(*row->master->id) : "NULL"));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(committed_rows("SELECT ID, " + kind.text_column + ", " + kind.fk_column +
                                 " FK FROM " + kind.table),
                  expected);
    }

    Model model_;
};
INSTANTIATE_TEST_SUITE_P(Databases, RandomWorkTest, all_databases(), database_name);

TEST_P(RandomWorkTest, TheTablesMatchTheModelAfterEveryCommit)
{
    given("T_BOOK (ID)", {"1"});
    // Fixed, unless --gtest_shuffle asks for another seed; --gtest_repeat then tries many.
    const int seed = GTEST_FLAG_GET(shuffle) ? testing::UnitTest::GetInstance()->random_seed() : 1;
    random_.seed(seed);
    other_ = std::make_unique<Session>(schema(), engine.get());
    for (int step = 0; step < 3000 && !HasFailure(); ++step) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << step);
        ASSERT_NO_THROW(take_a_step());
    }
    commit();
}

} // namespace
} // namespace Zq
