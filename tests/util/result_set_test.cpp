/*
 * Drives a result set from a source that counts its fetches, to show when rows are read. Iterators
 * share the one current row of their set, so moving one moves them all.
 */
#include <util/result_set.h>

#include "support/expect_error.h"

#include <tuple>

namespace Zq {
namespace {

using ::testing::EndsWith;
using Rows = std::vector<int>;

/// Yields the given rows, and fails once in place of a negative one.
class Source : public ResultSetBase<int> {
public:
    explicit Source(Rows rows) : rows_(std::move(rows)) {}

    std::size_t fetches = 0;

private:
    bool fetch(int &row) override
    {
        // The call that finds the end counts too, so three rows take four fetches. One more call
        // would pass this test and make at() throw.
        if (fetches++ == rows_.size())
            return false;
        row = rows_.at(fetches - 1);
        if (row < 0)
            throw RunTimeError("lost");
        return true;
    }

    Rows rows_;
};

TEST(ResultSetTest, IteratorsFetchOnDemandAndShareOnePosition)
{
    Source source({12, 11, 10});
    auto row = source.begin();
    EXPECT_EQ(source.fetches, 0u);
    EXPECT_EQ(*row, 12);
    EXPECT_EQ(*row, 12);
    EXPECT_EQ(*++row, 11);
    // The returned value is still 11, although the set has already moved on to 10.
    EXPECT_EQ(row++, 11);
    EXPECT_EQ(*source.begin(), 10);
    EXPECT_TRUE(++row == source.end());
    EXPECT_TRUE(source.begin() == source.end());
    EXPECT_ERROR(*row, AssertError, EndsWith("(!flag_end_)"));
    EXPECT_ERROR(++row, AssertError, EndsWith("(!flag_end_)"));
    // Neither repeated reads nor the refused uses at the end fetch again.
    EXPECT_EQ(source.fetches, 4u);
}

TEST(ResultSetTest, LoadReadsAllThatRemains)
{
    Source source({12, 11, 10});
    EXPECT_EQ(*source.begin(), 12);
    source.load();
    EXPECT_EQ(source.fetches, 4u);
    // The row read before load was still the current one, so it is not lost.
    EXPECT_EQ(Rows(source.begin(), source.end()), (Rows{12, 11, 10}));
    EXPECT_EQ(source.fetches, 4u);
}

TEST(ResultSetTest, AFailedFetchIsNeitherARowNorTheEnd)
{
    Source source({-1, 11});
    EXPECT_ERROR(*source.begin(), RunTimeError, "lost");
    // The failure is not remembered: the next access fetches again and gets 11.
    EXPECT_EQ(Rows(source.begin(), source.end()), Rows{11});
}

TEST(ResultSetTest, CopyLimitedLosesNoRow)
{
    // A limit of -1 means no limit. With 2, the row 10 must remain in the set, so the copy may not
    // consume a row beyond the limit.
    const std::tuple<int, Rows, Rows> cases[] = {
        {-1, {12, 11, 10}, {}}, {0, {}, {12, 11, 10}}, {2, {12, 11}, {10}}, {4, {12, 11, 10}, {}}};
    for (const auto &[limit, taken, left] : cases) {
        Source source({12, 11, 10});
        Rows rows;
        copy_limited(source.begin(), source.end(), limit, std::back_inserter(rows));
        EXPECT_EQ(rows, taken);
        EXPECT_EQ(Rows(source.begin(), source.end()), left);
    }
}

} // namespace
} // namespace Zq
