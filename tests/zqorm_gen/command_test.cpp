#include "support/scratch_folder.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

const std::string STARTED = "zqorm_gen: table count: 1\nzqorm_gen: generation started...\n";
const std::string FINISHED = "zqorm_gen: generation successfully finished\n";
const std::string CANNOT_WRITE = "zqorm_gen: Exception: Can't write to file: ";

class ZqormGen : public testing::Test {
protected:
    ZqormGen()
    {
        folder.write("schema.xml", "<schema><table name='T' class='A'>"
                                   "<column name='X' type='integer'><primary-key/></column>"
                                   "</table></schema>");
    }

    CommandResult run(const std::string &arguments, const std::string &setup = {}) const
    {
        return folder.run(setup + "'" ZQORM_GEN "' " + arguments);
    }

    ScratchFolder folder;
};

TEST_F(ZqormGen, AWrongNumberOfArgumentsAnEmptyOneOrAnUnknownOptionGetsTheUsage)
{
    for (const char *arguments :
         {"", "--ddl schema.xml", "--ddl schema.xml SQLITE a b", "--domain schema.xml ''",
          "--domain schema.xml '' my/", "--domain '' .", "--ddl schema.xml ''",
          "--ddl schema.xml SQLITE ''", "'' schema.xml .", "--foo schema.xml .",
          "-ddl schema.xml SQLITE"}) {
        const CommandResult result = run(arguments);
        EXPECT_EQ(result.exit_code, 1) << arguments;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "Usage:\n"
                              "    zqorm_gen --domain config.xml output_path [include_prefix]\n"
                              "    zqorm_gen --ddl config.xml dialect_name [output.sql]\n\n");
        EXPECT_THAT(folder.names(), ElementsAre("schema.xml"));
    }
}

TEST_F(ZqormGen, WritesDdlToStandardOutputOrToAFile)
{
    const CommandResult printed = run("--ddl schema.xml SQLITE");
    EXPECT_EQ(printed.exit_code, 0);
    EXPECT_THAT(printed.out, StartsWith("-- DBTYPE=SQLITE\n\nCREATE TABLE T (\n"));
    EXPECT_EQ(printed.err, STARTED + FINISHED);

    const CommandResult written = run("--ddl schema.xml SQLITE out.sql");
    EXPECT_EQ(written.exit_code, 0);
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(written.err, STARTED + FINISHED);
    EXPECT_EQ(folder.read("out.sql"), printed.out);
}

TEST_F(ZqormGen, WritesClassesThatIncludeEachOtherThroughThePrefix)
{
    const std::pair<std::string, std::string> cases[] = {{"--domain schema.xml .", "domain/A.h"},
                                                         {"--domain schema.xml . my/", "my/A.h"},
                                                         {"--domain schema.xml . ''", "A.h"}};
    for (const auto &[arguments, header] : cases) {
        const CommandResult result = run(arguments, "rm -f A.*; ");
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, STARTED +
                                  "zqorm_gen: Generating file: ./A.h for table 'T'\n"
                                  "zqorm_gen: Generating cpp file: ./A.cpp for table 'T'\n" +
                                  FINISHED);
        EXPECT_THAT(folder.read("A.cpp"), StartsWith("#include \"" + header + "\"\n"));
    }
}

TEST_F(ZqormGen, AnErrorIsReportedWithExitCode1)
{
    std::filesystem::create_symlink("/dev/full", folder.path("A.h"));
    ASSERT_EQ(mkfifo(folder.path("fifo.xml").c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {"--ddl missing.xml SQLITE", "zqorm_gen: Exception: Can't read file: missing.xml\n"},
        {"--ddl /dev/zero SQLITE", "zqorm_gen: Exception: Can't read file: /dev/zero\n"},
        {"--domain fifo.xml .", "zqorm_gen: Exception: Can't read file: fifo.xml\n"},
        {"--ddl schema.xml DB2", STARTED + "zqorm_gen: Exception: Unknown dialect: DB2 (known: "
                                           "INTERBASE, MYSQL, ORACLE, POSTGRES, SQLITE)\n"},
        {"--ddl schema.xml SQLITE /dev/full",
         STARTED + CANNOT_WRITE + "/dev/full: No space left on device\n"},
        {"--ddl schema.xml SQLITE >/dev/full",
         STARTED + CANNOT_WRITE + "standard output: No space left on device\n"},
        {"--domain schema.xml missing", CANNOT_WRITE + "missing/A.h: No such file or directory\n"},
        {"--domain schema.xml .", CANNOT_WRITE + "./A.h: No space left on device\n"}};
    for (const auto &[arguments, message] : cases) {
        const CommandResult result = run(arguments);
        EXPECT_EQ(result.exit_code, 1) << arguments;
        EXPECT_EQ(result.out, "");
        EXPECT_THAT(result.err, EndsWith(message));
    }
}

TEST_F(ZqormGen, RunningOutOfSpaceLeavesTheFileAndItsBackupAlone)
{
    const std::string edited = "// " + std::string(5000, 'x') + "\n";
    folder.write("A.h", edited);
    folder.write("A.h.bak", "older");

    const CommandResult result = run("--domain schema.xml .", "trap '' XFSZ; ulimit -f 2; ");

    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.err, HasSubstr(CANNOT_WRITE + "./A.h: File too large\n"));
    EXPECT_EQ(folder.read("A.h"), edited);
    EXPECT_EQ(folder.read("A.h.bak"), "older");
    EXPECT_THAT(folder.names(), ElementsAre("A.h", "A.h.bak", "schema.xml"));
}

} // namespace
