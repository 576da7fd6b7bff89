// The classes generated from awkward.xml, at work.

#include "domain/Cover.h"
#include "domain/Egg.h"
#include "domain/Node.h"
#include "domain/Sample.h"

#include "support/database.h"

#include <orm/schema_config.h>

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

#include <limits>

using namespace Domain;
using namespace Zq;

namespace {

const String AWKWARD_TEXT = "\"it's\" \\n ?\?/ ${class} é\t\n1";

// No generated class registers the table that has none.
Schema &registered_schema()
{
    auto plain = boost::make_shared<Table>("T_PLAIN");
    *plain << Column("ID", Value::LONGINT, 0, Column::PK);
    DomainObject::register_table_meta(plain);
    return init_schema();
}

// The tables and relations as XML. Relations are registered in the order of linking.
std::multiset<String> elements_of(const Schema &schema)
{
    std::multiset<String> elements;
    const auto root = ElementTree::parse(MetaDataConfig(schema).save_xml());
    for (const auto &element : root->children_)
        elements.insert(element->serialize());
    return elements;
}

TEST(GeneratedMetadata, EqualsTheSchemaThatItCameFrom)
{
    Schema source;
    load_schema(SCHEMA, source);

    EXPECT_EQ(elements_of(registered_schema()), elements_of(source));
    EXPECT_EQ(elements_of(source).size(), 12u);
}

TEST(GeneratedConstructor, SetsTheDefaultsOfWritableColumns)
{
    const DateTime before = now();
    const Sample sample;

    EXPECT_EQ(sample.tiny.value(), std::numeric_limits<int>::min());
    EXPECT_EQ(sample.huge.value(), std::numeric_limits<LongInt>::min());
    EXPECT_EQ(sample.text.value(), AWKWARD_TEXT);
    EXPECT_EQ(sample.blank.value(), "");
    EXPECT_EQ(sample.price.value(), Decimal("-12.25"));
    EXPECT_GE(sample.created.value(), before);
    EXPECT_EQ(sample.ratio.value(), 0.1234567890123);
    EXPECT_EQ(sample.vast.value(), 1e300);
    EXPECT_TRUE(sample.secret.is_null());
    EXPECT_TRUE(sample.version_no.is_null());
}

class GeneratedClasses : public DatabaseTest {
protected:
    GeneratedClasses() { session.create_schema(false); }

    /// After this, objects come from the database.
    void commit_and_forget()
    {
        session.commit();
        session.clear();
    }

    Engine engine{Engine::READ_WRITE, connect()};
    Session session{registered_schema(), &engine};
};

TEST_P(GeneratedClasses, StoreEveryTypeAndLinkThroughRenamedMembers)
{
    const DateTime moment = Value("2021-03-04 05:06:07").as_date_time();
    Words::Holder new_words(session);
    new_words->set_ = 9;
    Sample::Holder new_sample(session);
    new_sample->created = moment;
    new_sample->friend_ = new_words;
    commit_and_forget();

    const Words::ListPtr found = Words::find(session, Words::c.set_ == 9);
    ASSERT_EQ(found->size(), 1u);
    Words &words = found->front();
    EXPECT_EQ(words.class__.value(), 1);
    EXPECT_EQ(words.class_.value(), 2);

    ASSERT_EQ(words.union_.size(), 1u);
    const Sample sample = *words.union_.begin();
    EXPECT_EQ(sample.friend_->id.value(), words.id.value());
    EXPECT_EQ(sample.tiny.value(), std::numeric_limits<int>::min());
    EXPECT_EQ(sample.huge.value(), std::numeric_limits<LongInt>::min());
    EXPECT_EQ(sample.text.value(), AWKWARD_TEXT);
    EXPECT_EQ(sample.price.value(), Decimal("-12.25"));
    EXPECT_EQ(sample.created.value(), moment);
    EXPECT_EQ(sample.ratio.value(), 0.1234567890123);
    EXPECT_EQ(sample.version_no.value(), 7);
}

TEST_P(GeneratedClasses, StoreATree)
{
    Node::Holder new_root(session);
    for (const char *label : {"b", "a"}) {
        Node::Holder child(session);
        child->label = label;
        child->parent = new_root;
    }
    session.flush();
    const int root_id = new_root->id;
    commit_and_forget();

    Node root(session, root_id);
    std::vector<String> labels;
    for (const Node &child : root.children)
        labels.push_back(child.label);
    EXPECT_THAT(labels, testing::ElementsAre("a", "b"));
}

TEST_P(GeneratedClasses, StoreASingleSlaveUnderACompositeKey)
{
    Edition::Holder new_edition;
    new_edition->isbn = "0-14";
    new_edition->printing = 3;
    new_edition->save(session);
    Cover::Holder new_cover(session);
    new_cover->colour = "red";
    new_edition->cover = new_cover;
    commit_and_forget();

    Edition edition(session, Key{"T_EDITION", {{"ISBN", "0-14"}, {"PRINTING", 3}}});
    EXPECT_EQ(edition.cover->colour.value(), "red");
    EXPECT_EQ(edition.cover->Edition_->printing.value(), 3);
}

TEST_P(GeneratedClasses, StoreObjectsOfClassesThatReferToEachOther)
{
    Hen::Holder mother(session);
    Egg::Holder egg(session);
    egg->mother = mother;
    session.flush();
    const LongInt mother_id = mother->id, egg_id = egg->id;
    commit_and_forget();

    EXPECT_EQ(Egg(session, egg_id).mother->id.value(), mother_id);
    EXPECT_EQ(Hen(session, mother_id).eggs.begin()->id.value(), egg_id);
}

INSTANTIATE_TEST_SUITE_P(Databases, GeneratedClasses, all_databases(), database_name);

} // namespace
