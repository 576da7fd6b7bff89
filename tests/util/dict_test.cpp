/*
 * Runs one set of typed tests over two dictionary types, then tests on the ordered one alone what
 * depends on the order of keys. Fixtures and expected values are both built by filled, which
 * inserts pairs one by one, so the order of the pairs is the order of insertion.
 */
#include <util/dict.h>
#include <util/ordered_dict.h>

#include "support/expect_error.h"

#include <memory>

namespace Zq {
namespace {

using ::testing::ElementsAre;
using Ordered = OrderedDict<String, String>;

template <class AnyDict>
AnyDict filled(std::initializer_list<std::pair<String, String>> entries)
{
    AnyDict dict;
    for (const auto &[key, value] : entries)
        dict.set(key, value);
    return dict;
}

template <class AnyDict>
class AnyDictTest : public ::testing::Test {
protected:
    // A number, an empty value and a text that is no number give each outcome of a conversion its
    // own key.
    AnyDict dict = filled<AnyDict>({{"A", "1"}, {"B", ""}, {"D", "%$#"}});
};

using Dicts = ::testing::Types<StringDict, Ordered>;
TYPED_TEST_SUITE(AnyDictTest, Dicts);

TYPED_TEST(AnyDictTest, TellsMissingKeysFromEmptyValues)
{
    const auto &dict = this->dict;
    EXPECT_TRUE(dict.has("B") && !dict.has("C"));
    EXPECT_TRUE(!dict.empty_key("A") && dict.empty_key("B") && dict.empty_key("C"));
    EXPECT_EQ(dict.get("B", "fallback"), "");
    EXPECT_EQ(dict.get("C", "fallback"), "fallback");
    EXPECT_ERROR(dict.get("C"), KeyError, "C");
}

TYPED_TEST(AnyDictTest, ConvertsValues)
{
    const auto &dict = this->dict;
    EXPECT_EQ(dict.template get_as<int>("A"), 1);
    EXPECT_EQ(dict.get_as("A", 10), 1);
    // An empty value counts as missing here: "B" yields the default 2, although get("B",
    // "fallback") returns the empty value itself.
    EXPECT_EQ(dict.get_as("B", 2), 2);
    EXPECT_EQ(dict.get_as("C", 3), 3);
    EXPECT_EQ(dict.get_as("D", Decimal(4)), Decimal(4));
    EXPECT_ERROR(dict.template get_as<int>("C"), KeyError, "C");
    EXPECT_ERROR(dict.template get_as<int>("D"), ValueError, "%$#");
}

TYPED_TEST(AnyDictTest, PopsAndUpdates)
{
    auto &dict = this->dict;
    EXPECT_EQ(dict.pop("A"), "1");
    EXPECT_EQ(dict.pop("A", "2"), "2");
    EXPECT_ERROR(dict.pop("A"), KeyError, "A");
    // The argument lists E before D, but D is already present and keeps its place, so only E is
    // appended.
    dict.update(filled<TypeParam>({{"E", "5"}, {"D", "4"}}));
    EXPECT_TRUE(dict == filled<TypeParam>({{"B", ""}, {"D", "4"}, {"E", "5"}}));
}

TEST(OrderedDictTest, KeepsTheOrderOfFirstInsertion)
{
    // The second "D" replaces the value "?" with "xx" but leaves the key at position 0.
    auto dict = filled<Ordered>({{"D", "?"}, {"A", "1"}, {"B", "2"}, {"D", "xx"}});
    EXPECT_THAT(dict.keys(), ElementsAre("D", "A", "B"));
    EXPECT_ERROR(dict.value_at(3), KeyError, "index out of bounds");
    EXPECT_ERROR(dict.pop_at(3), KeyError, "index out of bounds");
    EXPECT_EQ(dict.pop_at(0), "xx");
    // Removing position 0 moves "A" down from 1 to 0, and the lookup of "B" by key must follow the
    // same shift.
    EXPECT_EQ(dict.value_at(0), "1");
    EXPECT_EQ(dict.get("B"), "2");
}

TEST(OrderedDictTest, ComparesPositionsBeforeValues)
{
    // std::map sorts its keys, so first holds A, B whatever the order of this list.
    const Ordered first(std::map<String, String>{{"B", "2"}, {"A", "1"}});
    auto second = filled<Ordered>({{"B", "0"}, {"A", "0"}});
    // The keys at position 0 decide: "A" is less than "B", although the value "1" is greater than
    // "0".
    EXPECT_TRUE(first != second && first < second && first <= second && second > first);
    second = filled<Ordered>({{"A", "1"}, {"B", "2"}});
    EXPECT_TRUE(first == second && first >= second && !(first < second));
    second["B"] = "3";
    EXPECT_TRUE(first != second && first < second);
}

TEST(OrderedDictTest, CopiesOutliveTheirSource)
{
    auto source = std::make_unique<Ordered>(filled<Ordered>({{"B", "2"}, {"A", "1"}}));
    const Ordered copy = *source;
    Ordered assigned;
    assigned = *source;
    // The source dies before the copies are read, so a copy that still pointed into it would fail
    // here.
    source.reset();
    EXPECT_THAT(copy.keys(), ElementsAre("B", "A"));
    EXPECT_THAT(assigned.keys(), ElementsAre("B", "A"));
}

} // namespace
} // namespace Zq
