/*
 * Runs the class generator over a scratch folder where generated, hand-edited or damaged files
 * already stand, and checks what it rewrites, backs up, reports or refuses. Most tests write A.h
 * through the fixture, run generate_class() for one table, then compare file texts, the folder's
 * listing and the captured standard error. The last test calls the backup and splitting steps
 * directly, in the order they depend on: the backup moves the header away, and the split still
 * gets its text.
 */
#include "generator_fixture.h"

using namespace Zq;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The line feed belongs to the marker: a case below ends in the same words without it, and is
// refused as having no end.
const std::string END = "// } AUTOGEN_END\n";

// The id is text rather than a number so that malformed ones such as "3" or "abc" can be written
// too.
std::string begin(const std::string &id)
{
    return "// AUTOGEN_BEGIN(" + id + ") {\n";
}

class Regeneration : public GeneratorTest {
protected:
    void generate_class(const std::string &columns = {}) { generate(table("T", "A", columns)); }

    /// Expects a run to fail on the header, and to leave it as it was.
    void expect_refusal(const std::string &header, const std::string &message)
    {
        folder.write("A.h", header);
        EXPECT_ERROR(generate_class(), CodeGenError, message);
        EXPECT_EQ(folder.read("A.h"), header);
        // Callers put an A.h.bak in place beforehand. The absence of A.cpp shows that a refused
        // header stops the run before the source file is written.
        EXPECT_THAT(folder.names(), ElementsAre("A.h", "A.h.bak"));
    }

    const std::string header_path = folder.path("A.h");
    const std::string source_path = folder.path("A.cpp");
};

TEST_F(Regeneration, ASecondRunGivesTheSameFilesAndBacksThemUp)
{
    // The markers' words in a literal must not be taken for markers.
    const std::string tricky = "<column name='S' type='string' "
                               "default='&#10;// } AUTOGEN_END&#10;// AUTOGEN_BEGIN(003) {'/>";
    const std::string header_line =
        "zqorm_gen: Generating file: " + header_path + " for table 'T'\n";
    const std::string source_line =
        "zqorm_gen: Generating cpp file: " + source_path + " for table 'T'\n";

    // Nothing exists yet, so no "Updating" lines are reported and no backups appear.
    generate_class(tricky);
    EXPECT_EQ(progress.str(), header_line + source_line);
    EXPECT_THAT(folder.names(), ElementsAre("A.cpp", "A.h"));

    generate_class(tricky);
    EXPECT_EQ(progress.str(), header_line + "zqorm_gen: Updating existing file: " + header_path +
                                  "\n" + source_line +
                                  "zqorm_gen: Updating existing file: " + source_path + "\n");
    EXPECT_THAT(folder.names(), ElementsAre("A.cpp", "A.cpp.bak", "A.h", "A.h.bak"));
    // The backup holds the first run's output, so equality means that the second run reproduced
    // it, tricky literal included.
    EXPECT_EQ(folder.read("A.h"), folder.read("A.h.bak"));
    EXPECT_EQ(folder.read("A.cpp"), folder.read("A.cpp.bak"));
}

TEST_F(Regeneration, OnlyTheBodiesOfTheFilesOwnSectionsChange)
{
    // Section 005 occurs twice, once with a body and once empty; both must be filled. The leading
    // tab lies outside the sections, and is expanded to four spaces all the same.
    const std::string edited = "\tint mine;\n" + begin("005") + "lost\n" + END + "between\n" +
                               begin("005") + END + "no final line feed";
    folder.write("A.h", edited);
    folder.write("A.h.bak", "older");
    // Without markers there is nowhere to put generated code, so only the tab changes.
    folder.write("A.cpp", "no\tmarkers\n");

    generate_class("<column name='ADDED' type='float'/>");

    const std::string section = begin("005") + "    , id(this)\n    , added(this)\n" + END;
    EXPECT_EQ(folder.read("A.h"),
              "    int mine;\n" + section + "between\n" + section + "no final line feed");
    // The backup replaces the older one and keeps the text from before the update, tab included.
    EXPECT_EQ(folder.read("A.h.bak"), edited);
    EXPECT_EQ(folder.read("A.cpp"), "no    markers\n");
}

TEST_F(Regeneration, DamagedMarkersLeaveTheFileAndItsBackupAlone)
{
    // Ids take three digits, so "3" is a format error, while "004" is well formed but unknown.
    // Unknown ids are reported as numbers: 4 for "004", 0 for "abc".
    const std::pair<std::string, std::string> cases[] = {
        {"// AUTOGEN_BEGIN(003) {", "Can't find newline after AUTOGEN_BEGIN, file " + header_path},
        {begin("3") + END, "Wrong format of AUTOGEN section, file " + header_path},
        {"// AUTOGEN_BEGIN\n", "Wrong format of AUTOGEN section, file " + header_path},
        // An id that runs on into the next line would take that line into the section's body.
        {"// AUTOGEN_BEGIN(3\n0) int mine;\n" + END,
         "Wrong format of AUTOGEN section, file " + header_path},
        // Expanded, the tab would leave a begin line that no update reads again.
        {"// AUTOGEN_BEGIN(\t03) {\n" + END,
         "Wrong format of AUTOGEN section, file " + header_path},
        {begin("003") + "// } AUTOGEN_END", "Can't find AUTOGEN_END in file: " + header_path},
        {begin("007") + "int mine;\n" + begin("003") + END,
         "Can't find AUTOGEN_END in file: " + header_path},
        {begin("004") + END, "Unknown autogen section: 4"},
        {begin("abc") + END, "Unknown autogen section: 0"}};
    // If the backup were made before the markers are checked, a refused run would overwrite this
    // text.
    folder.write("A.h.bak", "older");
    for (const auto &[header, message] : cases) {
        expect_refusal(header, message);
        EXPECT_EQ(folder.read("A.h.bak"), "older");
    }
}

TEST_F(Regeneration, AFileThatCannotBeBackedUpIsNotReplaced)
{
    // A directory under the backup's name makes that step fail, while the header's markers are
    // valid and cannot be the cause.
    std::filesystem::create_directory(folder.path("A.h.bak"));
    expect_refusal(begin("003") + END, "Can't create backup file: " + header_path + ".bak");
}

TEST_F(Regeneration, TheStepsCanBeTakenOneByOne)
{
    EXPECT_FALSE(create_backup(header_path.c_str()));
    EXPECT_EQ(progress.str(), "");

    folder.write("A.h", "top\n" + begin("007") + "body\n" + END + "bottom");
    folder.write("A.h.bak", "older");
    EXPECT_TRUE(create_backup(header_path.c_str()));
    EXPECT_THAT(progress.str(), HasSubstr("Updating existing file: " + header_path + "\n"));
    EXPECT_THAT(folder.names(), ElementsAre("A.h.bak"));

    // Stale entries show that the split replaces the contents of both vectors instead of
    // appending.
    std::vector<String> chunks{"stale"};
    std::vector<int> ids{1};
    split_by_autogen(header_path, chunks, ids);
    // A begin line closes one chunk and an end line opens the next, so the body is dropped. One
    // section thus gives two chunks and one id.
    EXPECT_THAT(chunks, ElementsAre("top\n" + begin("007"), END + "bottom"));
    EXPECT_THAT(ids, ElementsAre(7));
}

} // namespace
