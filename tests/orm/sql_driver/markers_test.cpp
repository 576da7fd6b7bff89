/*
 * Pins down how SQL text is scanned for question marks that stand for parameters. One function
 * rewrites them as numbered markers, while find_subst_signs collects their positions and the first
 * word, and split_by_subst_sign cuts the text at such positions. The last two add to the vectors
 * they are given, so callers must pass empty ones to get only new entries.
 */
#include <orm/sql_driver.h>
#include <orm/sql_markers.h>

#include "support/expect_error.h"

namespace Zq {
namespace {

using testing::ElementsAre;

TEST(SqlMarkers, AreNumberedOnlyOutsideQuotesAndComments)
{
    const std::pair<String, String> cases[] = {
        {"", ""},
        {"A = ? AND B = ?", "A = :1 AND B = :2"},
        {"SELECT 'it''s ?', ?, ''?", "SELECT 'it''s ?', :1, '':2"},
        {"SELECT \"a?'\" -- ?", "SELECT \"a?'\" -- ?"},
        {"-- '?\n?", "-- '?\n:1"},
        {"/* ? **/ ? /* ** / ? */ ? /*/ ? */", "/* ? **/ :1 /* ** / ? */ :2 /*/ ? */"},
        {"1-?/? /", "1-:1/:2 /"},
        {"?--", ":1--"},
    };
    for (const auto &[sql, numbered] : cases)
        EXPECT_EQ(SqlDriver::convert_to_numbered_params(sql), numbered);

    // Unclosed quotes and comments are errors, and so is a lone dash at the end, although a final
    // slash is accepted above.
    for (const char *open : {"SELECT 'abc", "'a''", "SELECT /* x", "/* *", "SELECT 1 -", "\"a"})
        EXPECT_ERROR(SqlDriver::convert_to_numbered_params(open), DBError, "SQL syntax error")
            << open;
}

TEST(SqlMarkers, FindsTheFirstWord)
{
    const std::pair<String, String> cases[] = {
        {" \n select 1", "select"}, {"SELECT_1 FROM", "SELECT_1"}, {"a'b'c", "a"},
        {"(SELECT 1)", ""},         {"-- note\nSELECT", ""},
    };
    for (const auto &[sql, word] : cases) {
        std::vector<int> positions;
        // Must be overwritten even when no word is found, as with a leading parenthesis or
        // comment.
        String first_id = "stale";
        EXPECT_TRUE(find_subst_signs(sql, positions, first_id));
        EXPECT_EQ(first_id, word);
    }
}

TEST(SqlMarkers, AppendToWhatTheyAreGiven)
{
    std::vector<int> positions{99};
    String first_id;
    find_subst_signs("SELECT ?", positions, first_id);
    EXPECT_THAT(positions, ElementsAre(99, 7));

    std::vector<String> parts{"old"};
    // Two adjacent markers cut the text into three parts, all empty, which follow the old entry.
    split_by_subst_sign("??", {0, 1}, parts);
    EXPECT_THAT(parts, ElementsAre("old", "", "", ""));
}

} // namespace
} // namespace Zq
