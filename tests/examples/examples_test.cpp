/*
 * Starts the built example programs as a user would, feeds them standard input, and compares their
 * output and the SQLite databases they leave with fixed expectations. Each test has a scratch
 * folder of its own, which is the programs' working directory: the first run in a test finds no
 * database, and a second run meets what the first one stored. The order of the runs within a test
 * therefore matters. After a run the tests read the database over a connection of their own, so
 * they see what the program committed and not what it held in memory.
 */
#include "support/scratch_folder.h"

#include <orm/sql_connection.h>

#include <gmock/gmock.h>

#include <regex>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

class Examples : public testing::Test {
protected:
    CommandResult run(const std::string &program, const std::string &input = {}) const
    {
        // The single quotes keep a build path with blanks in it one word for the shell.
        return folder.run("'" BIN_DIR "/" + program + "'", input);
    }

    /// Each row as its values, separated by blanks.
    std::vector<std::string> rows(const std::string &database, const std::string &sql) const
    {
        // Opened anew on each call and closed on return, so that no connection of the test is left
        // open on the file when the next program runs. The catalog test also passes CREATE
        // statements through here and ignores the empty result.
        Zq::SqlConnection connection("SQLITE", "SQLITE", folder.path(database));
        connection.prepare(sql);
        std::vector<std::string> lines;
        for (const Zq::ResultRow &row : connection.exec()) {
            // The reference stays valid because nothing else is appended to the vector until the
            // row is finished.
            std::string &line = lines.emplace_back();
            // The blank goes in front of a value once the line has text: 1, client1, mail1 and a
            // null budget give "1 client1 mail1 null".
            for (const auto &cell : row)
                line += (line.empty() ? "" : " ") + cell.second.nvl("null").as_string();
        }
        return lines;
    }

    ScratchFolder folder;
};

std::string without_times(const std::string &text)
{
    // The lone dot matches whatever character stands between date and time, a blank as well as a
    // T. Fractions of a second would stay in the text and fail the comparison.
    return std::regex_replace(text, std::regex(R"(\d{4}-\d\d-\d\d.\d\d:\d\d:\d\d)"), "TIME");
}

TEST_F(Examples, TheShopAddsAClientAndAnOrderOnEachRun)
{
    // Blanks separate the three answers here and line breaks in the second run; the program must
    // accept both. Of the 100 ordered, 75 are received, which leaves 25 to be paid.
    const CommandResult first = run("shopdemo_new", "100 client1 mail1");
    EXPECT_EQ(first.exit_code, 0);
    EXPECT_EQ(without_times(first.out),
              "Enter order amount: \n"
              "Enter name, email: \n"
              "Order amount to be paid: 100.000000\n"
              "Order amount still to be paid: 25.000000\n"
              "Client's info: 42\n"
              "Client's orders count: 0\n"
              "Client's orders count: 1\n"
              "<order><id>1</id><owner><id>1</id><dt>TIME</dt><name>client1</name>"
              "<email>mail1</email><budget is_null=\"1\"/></owner><dt>TIME</dt>"
              "<memo is_null=\"1\"/><total-sum>100</total-sum><receipt-sum>75</receipt-sum>"
              "<receipt-dt is_null=\"1\"/></order>\n\n");
    EXPECT_THAT(first.err, HasSubstr("\nSchema created\n"));
    EXPECT_THAT(first.err, HasSubstr("INSERT INTO order_tbl"));

    // 12.50 is split as before: 9.375 received and 3.125 left.
    const CommandResult second = run("shopdemo_new", "12.50\nclient2\nmail2\n");
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_THAT(second.out, HasSubstr("Order amount to be paid: 12.500000\n"
                                      "Order amount still to be paid: 3.125000\n"));
    EXPECT_THAT(second.err, HasSubstr("\nSchema already exists\n"));

    // The ids go on at 2, which shows that the second run added to the first run's database and
    // did not replace it.
    EXPECT_THAT(rows("shopdemo.db", "SELECT id, name, email, budget FROM client_tbl ORDER BY id"),
                ElementsAre("1 client1 mail1 null", "2 client2 mail2 null"));
    EXPECT_THAT(rows("shopdemo.db",
                     "SELECT id, client_id, total_sum, receipt_sum FROM order_tbl ORDER BY id"),
                ElementsAre("1 1 100 75", "2 2 12.5 9.375"));

    // Both file names are relative to the scratch folder and the test writes neither, so this step
    // has to follow a run of the shop. Looking for CREATE TABLE first rules out that two empty
    // texts compare equal.
    const CommandResult ddl = folder.run("'" BIN_DIR "/zqorm_gen' --ddl shopdemo_new.xml SQLITE");
    EXPECT_THAT(ddl.out, HasSubstr("CREATE TABLE order_tbl"));
    EXPECT_EQ(ddl.out, folder.read("shopdemo_new.sql"));
}

TEST_F(Examples, TheShopSavesNothingAfterABadAmount)
{
    // The second amount is numeric but has 19 digits. Neither run gets as far as the prompt for
    // the name, since the exception follows the first prompt directly.
    for (const char *input : {"abc client mail", "1234567890123456789 client mail"}) {
        const CommandResult result = run("shopdemo_new", input);
        EXPECT_EQ(result.exit_code, 1) << input;
        EXPECT_THAT(result.out, StartsWith("Enter order amount: \nexception: "));
    }
    EXPECT_THAT(rows("shopdemo.db", "SELECT id FROM client_tbl UNION SELECT id FROM order_tbl"),
                IsEmpty());
}

TEST_F(Examples, TheCatalogDeletesTheTreeThatItHasStored)
{
    // Holds for a first and a later run alike, because the program deletes its tree again and
    // leaves both tables empty.
    const auto expect_run = [&](const std::string &schema_line) {
        const CommandResult result = run("catalogdemo_new");
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, "1\n");
        EXPECT_THAT(result.err, HasSubstr("\n" + schema_line + "\n"));
        EXPECT_THAT(rows("catalogdemo.db", "SELECT id FROM tbl_product_group"), IsEmpty());
        EXPECT_THAT(rows("catalogdemo.db", "SELECT id FROM tbl_product"), IsEmpty());
    };
    // This run has to come first: it creates the tables that the triggers below are attached to.
    expect_run("Schema created");

    // The triggers keep what the second run has in the tables between its two commits.
    rows("catalogdemo.db", "CREATE TABLE seen (id, parent_id, name)");
    for (const std::string table : {"tbl_product_group", "tbl_product"})
        rows("catalogdemo.db", "CREATE TRIGGER watch_" + table + " AFTER DELETE ON " + table +
                                   " BEGIN INSERT INTO seen"
                                   " VALUES (old.id, old.parent_id, old.name); END");
    expect_run("Schema already exists");

    // The first run used up ids 1 to 3 for groups and 1 for the product, so the second starts at 4
    // and 2. Group2 and Group3 hang below Group1 (4), and Product1 belongs to Group2 (5).
    EXPECT_THAT(rows("catalogdemo.db", "SELECT * FROM seen ORDER BY name"),
                ElementsAre("4 null Group1", "5 4 Group2", "6 4 Group3", "2 5 Product1"));
}

TEST_F(Examples, ADatabaseThatCannotBeOpenedIsReported)
{
    for (const std::string name : {"shopdemo", "catalogdemo"}) {
        // A directory under the database's name makes the opening fail whatever rights the user of
        // the test has, which a file without permissions would not do for root.
        std::filesystem::create_directory(folder.path(name + ".db"));
        const CommandResult result = run(name + "_new");
        EXPECT_EQ(result.exit_code, 1) << name;
        EXPECT_THAT(result.out, StartsWith("exception: "));
    }
}

TEST_F(Examples, TheQuickstartFindsWhatItHasStored)
{
    EXPECT_EQ(run("quickstart").out, "Emma by Jane Austen\n");

    // Each run stores the book once more and then lists every match, hence two lines after two
    // runs.
    const CommandResult second = run("quickstart");
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_EQ(second.out, "Emma by Jane Austen\nEmma by Jane Austen\n");
}

TEST_F(Examples, TheCodeOfTheGuideDoesWhatTheGuideSays)
{
    const CommandResult result = run("guide");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "Ada\nno e-mail\n"
                          "3 orders\n12.5\n30\n99.99\n"
                          "<order><id>2</id><client><id>1</id><name>Ada</name>"
                          "<email>ada@example.com</email></client>"
                          "<total-sum>12.5</total-sum></order>\n"
                          "large: 30\nlarge: 99.99\n"
                          "named A...: 1\nlargest first: 99.99\n"
                          "between 10 and 40: 30\nbetween 10 and 40: 12.5\n"
                          "Ada: 12.5\n"
                          "page 2: 99.99\n"
                          "locked: 12.5\nlocked: 30\nlocked: 99.99\n"
                          "highest: 99.99\n"
                          "stored at the second attempt: Grace\n"
                          "clients: 2 2\n"
                          "orders left: 0\n");
    // The SQL log goes to standard error, so it does not disturb the exact comparison of the
    // output above.
    EXPECT_THAT(result.err, HasSubstr(" sql: prepare: DELETE FROM client "));
    EXPECT_THAT(folder.read("mariadb.sql"), HasSubstr("CREATE SEQUENCE client_seq;"));
}

} // namespace
