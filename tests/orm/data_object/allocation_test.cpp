// Links when memory runs out: this program replaces the global operator new, so that a test can
// make any one allocation fail.

#include <orm/relation_object.h>

#include "support/xml_schema.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <new>

namespace {

/// The allocation that fails, counted from 1; none while 0.
long failing_allocation = 0;

} // namespace

void *operator new(std::size_t size)
{
    if (failing_allocation > 0 && --failing_allocation == 0)
        throw std::bad_alloc();
    if (void *memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void *memory) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace Zq {
namespace {

using ::testing::ElementsAre;

/// Every slave in the lists of `master` stands in them, and every link of `slave` is to a list
/// that holds it.
void expect_whole(const DataObject &master, const DataObject &slave)
{
    for (const auto &[relation, list] : master.master_relations())
        for (DataObject *listed = list->first_slave(); listed; listed = list->next_slave(*listed)) {
            const auto link = listed->slave_relations().find(relation);
            ASSERT_NE(link, listed->slave_relations().end()) << "a listed slave has no link";
            EXPECT_EQ(link->second, list.get());
        }
    for (const DataObject::SlaveLink &link : slave.slave_relations())
        EXPECT_TRUE(link.second->contains(&slave));
}

TEST(LinkWithoutMemory, AFailedAllocationLeavesTheLinksAsTheyWere)
{
    XmlSchema schema(R"(
        <table name="A" class="A"><column name="ID" type="longint"><primary-key/></column></table>
        <table name="B" class="B"><column name="ID" type="longint"><primary-key/></column></table>
        <table name="S" class="S">
          <column name="ID" type="longint"><primary-key/></column>
          <column name="A_ID" type="longint"><foreign-key table="A"/></column>
          <column name="B_ID" type="longint"><foreign-key table="B"/></column>
        </table>
        <relation type="one-to-many"><one class="A" property="s"/><many class="S" property="a"/></relation>
        <relation type="one-to-many"><one class="B" property="s"/><many class="S" property="b"/></relation>)");
    // To a master under a second relation, for which the slave needs a larger block of links,
    // and to another master under the same relation.
    for (const char *property : {"b", "a"}) {
        const String column = property == String("b") ? "B_ID" : "A_ID";
        bool linked = false;
        for (long failing = 1; !linked; ++failing) {
            SCOPED_TRACE("linked under " + column + ", allocation " + std::to_string(failing) +
                         " fails");
            const DataObject::Ptr a = DataObject::create_new(schema["A"]);
            const DataObject::Ptr s = DataObject::create_new(schema["S"]);
            const DataObject::Ptr other =
                DataObject::create_new(schema[property == String("b") ? "B" : "A"]);
            a->set("ID", 1);
            other->set("ID", 2);
            DataObject::link_slave_to_master(s, a, "a");
            const Value before = s->get(column);

            failing_allocation = failing;
            try {
                DataObject::link_slave_to_master(s, other, property);
                linked = true;
            } catch (const std::bad_alloc &) {
            }
            failing_allocation = 0;
            expect_whole(*a, *s);
            expect_whole(*other, *s);
            if (linked) {
                EXPECT_EQ(s->get(column), 2);
                EXPECT_EQ(DataObject::get_master(s, property), other);
                EXPECT_THAT(other->get_slaves("s")->slave_objects(), ElementsAre(s));
            } else {
                EXPECT_EQ(s->get(column), before);
                EXPECT_EQ(DataObject::get_master(s, "a"), a);
                EXPECT_THAT(a->get_slaves("s")->slave_objects(), ElementsAre(s));
                for (const auto &[relation, list] : other->master_relations())
                    EXPECT_EQ(list->size(), 0U);
            }
        }
    }
}

} // namespace
} // namespace Zq
