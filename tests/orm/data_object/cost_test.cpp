// Graphs so large or so tangled that a recursive, quadratic or exponential step would overflow the
// stack or never finish.

#include "support/shop/session_fixture.h"

#include <boost/thread/thread.hpp>

#include <streambuf>

namespace Zq {
namespace {

using testing::ElementsAre;

// Builds chains, fans and ladders of nodes and sends them through linking, saving, dumping and
// deleting, with counts in SQL to check the rows. No test measures time or stack: a step that
// costs too much shows as a crash or as a run that does not end. Logging is switched off before
// the work starts. The chain and the ladder are deleted from a new session that knows only the
// root, so the delete has to find the rest in the database.
constexpr int MANY = 50'000;

class CostTest : public InMemory<SessionFixture> {
protected:
    void SetUp() override
    {
        // The base has to run first, since stop_logging() needs the engine.
        InMemory::SetUp();
        stop_logging();
    }

    /// A logged delete dumps the tree below each object that it passes.
    void stop_logging()
    {
        engine->set_echo(false);
        engine->set_logger(nullptr);
        new_session();
    }

    ObjectList make_nodes(int count)
    {
        ObjectList nodes;
        for (int i = 0; i < count; ++i)
            nodes.push_back(make("T_NODE"));
        return nodes;
    }

    // The tests' conditions on ids, such as PARENT_ID = ID - 1, expect the rows to be numbered in
    // the order of the list.
    void commit_all(const ObjectList &objects)
    {
        for (const Object &object : objects)
            session->save(object);
        session->commit();
    }

    int count_nodes(const String &condition = "1 = 1")
    {
        return std::stoi(rows("SELECT COUNT(*) FROM T_NODE WHERE " + condition).at(0));
    }
};

TEST_F(CostTest, ADeepChainIsSavedLoadedAndDeleted)
{
    const ObjectList chain = make_nodes(MANY);
    for (int i = 1; i < MANY; ++i)
        link(chain[i], "parent", chain[i - 1]);
    // The head would become a slave of its own descendant. The refusal must leave the chain
    // intact, as it is saved next.
    EXPECT_THROW(link(chain.front(), "parent", chain.back()), CycleDetected);
    commit_all(chain);
    // The head has no parent, and a comparison with NULL is not true, so it is not counted.
    EXPECT_EQ(count_nodes("PARENT_ID = ID - 1"), MANY - 1);

    new_session();
    lazy("T_NODE", 1)->delete_object();
    session->commit();
    EXPECT_EQ(count_nodes(), 0);
}

/// Counts the lines that a dump writes, and the lines of objects among them, and keeps nothing.
class LineCounter : public std::streambuf {
public:
    int lines = 0, objects = 0;

protected:
    // The class sets up no buffer, so every character that is written comes through here or
    // through xsputn().
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof())
            take(traits_type::to_char_type(c));
        return c;
    }

    std::streamsize xsputn(const char *text, std::streamsize count) override
    {
        for (std::streamsize i = 0; i < count; ++i)
            take(text[i]);
        return count;
    }

private:
    // Looks at the first character of a line that is not a space. An object's line starts with its
    // table name, here T_NODE, while the lines around a list start with a bracket and are not
    // counted as objects.
    void take(char c)
    {
        if (c == '\n') {
            ++lines;
            line_begun_ = false;
        } else if (c != ' ' && !line_begun_) {
            line_begun_ = true;
            objects += c == 'T';
        }
    }

    bool line_begun_ = false;
};

TEST_F(CostTest, ADeepChainIsDumpedOnALittleStack)
{
    constexpr int DEEP = 2'000;
    const ObjectList chain = make_nodes(DEEP);
    for (int i = 1; i < DEEP; ++i)
        link(chain[i], "parent", chain[i - 1]);

    LineCounter counter;
    boost::thread::attributes little_stack;
    // 128 KiB for 2,000 levels is about 65 bytes a level, too little for a call per level.
    little_stack.set_stack_size(128 * 1024);
    boost::thread dumper(little_stack, [&] {
        std::ostream out(&counter);
        chain.front()->dump_tree(out);
    });
    // The other thread writes to `counter`, so it has to end before the counts are read.
    dumper.join();
    EXPECT_EQ(counter.objects, DEEP);
    // 2,000 lines of objects, and at least an opening and a closing line for each of the 1,999
    // that have a slave: 2,000 + 2 * 1,999 = 5,998.
    EXPECT_GE(counter.lines, 3 * DEEP - 2);
}

TEST_F(CostTest, ADeepChainIsLinkedFromItsFootAndDiesWithItsHead)
{
    const Object foot = make("T_NODE");
    Object head = foot;
    for (int i = 1; i < MANY; ++i) {
        const Object above = make("T_NODE");
        // Each link puts the whole chain so far below a new master. A walk down it at each step
        // would add up to more than a billion steps.
        link(head, "parent", above);
        head = above;
    }
    EXPECT_EQ(foot->depth(), MANY - 1);

    // Drops the last outside pointer to the head, so the masters die one after another down the
    // chain. The foot survives through its own pointer, and a count of 1 shows that no list holds
    // it any longer.
    head.reset();
    EXPECT_EQ(foot->ref_count(), 1);
}

TEST_F(CostTest, ManySlavesOfOneMasterAreChangedMovedAndDeleted)
{
    const Object first = add("T_NODE"), second = add("T_NODE");
    const ObjectList nodes = make_nodes(MANY);
    for (const Object &node : nodes)
        link(node, "parent", first);
    commit_all(nodes);

    for (const Object &node : slaves(first, "children"))
        node->set("NAME", "changed");
    session->commit();
    // Takes each node out of one huge list and puts it into another; a search through the list for
    // each would be quadratic.
    for (const Object &node : nodes)
        link(node, "parent", second);
    session->commit();
    EXPECT_EQ(count_nodes("NAME = 'changed' AND PARENT_ID = 2"), MANY);

    // Half of the nodes are deleted one by one, and the others go with their master, which leaves
    // only `first`.
    for (int i = 0; i < MANY; i += 2)
        nodes[i]->delete_object();
    second->delete_object();
    session->commit();
    EXPECT_THAT(rows("SELECT ID FROM T_NODE"), ElementsAre("1"));
}

TEST_F(CostTest, ALadderOfDiamondsIsWalkedOncePerRungNotOncePerPath)
{
    open_in_memory(R"(
        <table name="T_NODE" class="Node" autoinc="true">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="FAR_ID" type="longint"><foreign-key table="T_NODE"/></column>
          <column name="NEAR_ID" type="longint"><foreign-key table="T_NODE"/></column>
        </table>
        <relation type="one-to-many" cascade="delete">
          <one class="Node" property="far_below"/><many class="Node" property="far" key="FAR_ID"/>
        </relation>
        <relation type="one-to-many" cascade="delete">
          <one class="Node" property="below"/><many class="Node" property="near" key="NEAR_ID"/>
        </relation>)");
    // open_in_memory() has set things up anew, so logging has to be stopped again.
    stop_logging();

    constexpr int RUNGS = 200;
    const ObjectList ladder = make_nodes(RUNGS);
    // Every rung from 2 on hangs below the two before it, so the number of paths to the top grows
    // like the Fibonacci numbers, to more than 10^41 for the last rung. Going from the foot up,
    // each link is made above a part that is already tangled.
    for (int i = RUNGS - 1; i >= 2; --i) {
        link(ladder[i], "far", ladder[i - 2]);
        link(ladder[i], "near", ladder[i - 1]);
    }
    link(ladder[1], "near", ladder[0]);
    EXPECT_THROW(link(ladder.front(), "near", ladder.back()), CycleDetected);
    commit_all(ladder);
    // The first two rungs have no `far` master, so their FAR_ID is NULL and they do not match.
    EXPECT_EQ(count_nodes("NEAR_ID = ID - 1 AND FAR_ID = ID - 2"), RUNGS - 2);

    new_session();
    lazy("T_NODE", 1)->delete_object();
    session->commit();
    EXPECT_EQ(count_nodes(), 0);
}

} // namespace
} // namespace Zq
