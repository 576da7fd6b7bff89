#include "support/scratch_folder.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

const std::string STARTED = "zqorm_gen: table count: 1\nzqorm_gen: generation started...\n";
const std::string FINISHED = "zqorm_gen: generation successfully finished\n";
const std::string CANNOT_WRITE = "zqorm_gen: Exception: Can't write to file\n";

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

TEST_F(ZqormGen, AWrongNumberOfArgumentsGetsTheUsage)
{
    for (const char *arguments : {"", "--ddl schema.xml", "--ddl schema.xml SQLITE a b"}) {
        const CommandResult result = run(arguments);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "Usage:\n"
                              "    zqorm_gen --domain config.xml output_path [include_prefix]\n"
                              "    zqorm_gen --ddl config.xml dialect_name [output.sql]\n\n");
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

TEST_F(ZqormGen, AnyOtherFirstArgumentWritesClasses)
{
    const std::pair<std::string, std::string> cases[] = {{"--domain schema.xml .", "domain/A.h"},
                                                         {"--foo schema.xml . my/", "my/A.h"},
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
    const std::pair<std::string, std::string> cases[] = {
        {"--ddl missing.xml SQLITE", "zqorm_gen: Exception: Can't read file: missing.xml\n"},
        {"--ddl schema.xml DB2", STARTED + "zqorm_gen: Exception: Unknown dialect: DB2 (known: "
                                           "INTERBASE, MYSQL, ORACLE, POSTGRES, SQLITE)\n"},
        {"--ddl schema.xml SQLITE /dev/full", STARTED + CANNOT_WRITE},
        {"--ddl schema.xml SQLITE >/dev/full", STARTED + CANNOT_WRITE},
        {"--domain schema.xml missing", CANNOT_WRITE},
        {"--domain schema.xml .", CANNOT_WRITE}};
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
    EXPECT_THAT(result.err, HasSubstr(CANNOT_WRITE));
    EXPECT_EQ(folder.read("A.h"), edited);
    EXPECT_EQ(folder.read("A.h.bak"), "older");
    EXPECT_THAT(folder.names(), ElementsAre("A.h", "A.h.bak", "schema.xml"));
}

} // namespace
