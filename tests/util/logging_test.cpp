/*
 * Follows a record from a logger through an appender to a stream, and matches records against
 * target rules. The fixture's root logger writes to a string stream, and entries strips the
 * changing time and ids from each line so that tests can compare the rest. Other tests build their
 * own appender to check delayed flushing and a stream that fails.
 */
#include <util/logging.h>

#include "in_parallel.h"
#include "scoped_env.h"
#include "support/expect_error.h"

#include <util/value.h>

#include <unistd.h>

#include <map>
#include <sstream>

namespace Zq {
namespace {

using ::testing::ElementsAre;

/// The lines of a log from the level's name on.
std::vector<String> entries(const std::ostringstream &log)
{
    std::vector<String> result;
    std::istringstream in(log.str());
    // The first three words of a line are the date, the time and the ids. std::ws then skips the
    // space before the level, and getline takes the rest, blanks included.
    for (String date, time, ids, rest; getline(in >> date >> time >> ids >> std::ws, rest);)
        result.push_back(rest);
    return result;
}

class LoggingTest : public ::testing::Test {
protected:
    // The order of the members matters: each one refers to the one before it, and destruction runs
    // in reverse, so the appender goes before its stream.
    std::ostringstream out;
    LogAppender appender{out};
    Logger root{&appender};
};

TEST_F(LoggingTest, StampsALineWithTheLocalTimeAndItsOrigin)
{
    // POSIX zones count westwards, so EAST-3 is three hours ahead of UTC, and the epoch falls at
    // 03:00 local time, the 3 passed to dt_make below.
    const ScopedEnv zone("TZ", "EAST-3");
    const LogRecord record(LEVEL_INFO, "orm", "hello");
    appender.append(record);

    const DateTime time = dt_make(1970, 1, 1, 3) + boost::posix_time::milliseconds(record.get_t());
    // Index 10 is the separator between date and time, and substr(2) drops the century: 1970-01-01
    // becomes 70-01-01.
    const String stamp = to_string(time, true).replace(10, 1, " ").substr(2);
    EXPECT_EQ(out.str(),
              stamp + ' ' + to_string(getpid()) + '/' + to_string(gettid()) + " INFO orm: hello\n");
    EXPECT_NEAR(record.get_sec(), std::time(nullptr), 60);
}

TEST_F(LoggingTest, NamesLevelsAndComponents)
{
    const ILogger::Ptr orm = root.new_logger("orm");
    root.critical("1");
    // The message brings its own line end, which must not produce a blank line.
    orm->error("2\n");
    // Names of nested loggers are joined with a dot, but the root's "main" is not part of them.
    orm->new_logger("x-1_")->warning("3");
    root.info("");
    root.debug("5");
    EXPECT_THAT(entries(out), ElementsAre("CRIT main: 1", "ERRO orm: 2", "WARN orm.x-1_: 3",
                                          "INFO main: ", "DEBG main: 5"));
    EXPECT_THAT(out.str(), ::testing::Not(::testing::HasSubstr("\n\n")));
}

TEST_F(LoggingTest, RefusesBadLevelsAndNames)
{
    // 0 and 6 lie just outside the five levels. A dot is refused in a name because it separates
    // components.
    for (const int level : {0, 6})
        EXPECT_ERROR(root.log(level, "x"), InvalidLogLevel, "Invalid log level");
    for (const char *name : {"", "a.b", "a b"})
        EXPECT_ERROR(root.new_logger(name), InvalidLoggerName, "Invalid logger name");
    EXPECT_EQ(out.str(), "");
}

TEST_F(LoggingTest, RecordsWaitForAFlushOrTheEnd)
{
    {
        // The interval is far too long to run out during the test, so only flush and the
        // destructor write.
        LogAppender patient(out, 3600);
        Logger logger(&patient, "a");
        logger.info("1");
        logger.info("2");
        EXPECT_EQ(out.str(), "");
        patient.flush();
        logger.info("3");
        EXPECT_THAT(entries(out), ElementsAre("INFO a: 1", "INFO a: 2"));
    }
    EXPECT_THAT(entries(out), ElementsAre("INFO a: 1", "INFO a: 2", "INFO a: 3"));
}

TEST_F(LoggingTest, AFailingStreamDoesNotBreakTheDestructor)
{
    // A plain streambuf has no room and its overflow fails, so each write sets badbit, which
    // throws once the exceptions are on. The temporary appender dies inside the macro, and an
    // exception leaving its destructor would end the program.
    struct Full : std::streambuf {
    } full;
    std::ostream failing(&full);
    failing.exceptions(std::ios::badbit);
    EXPECT_NO_THROW(LogAppender(failing, 3600).append(LogRecord(LEVEL_INFO, "a", "lost")));
    EXPECT_TRUE(failing.bad());
}

TEST_F(LoggingTest, LinesOfThreadsDoNotMix)
{
    in_parallel(2, [&](int thread) {
        for (int i = 0; i < 500; ++i)
            root.info(to_string(thread));
    });
    std::map<String, int> counts;
    for (const String &entry : entries(out))
        ++counts[entry];
    // A torn or merged line would add another key or change a count.
    EXPECT_EQ(counts, (std::map<String, int>{{"INFO main: 0", 500}, {"INFO main: 1", 500}}));
}

TEST(LogTargetRuleTest, MatchesByComponentAndLevel)
{
    using Rule = LogTargetRule;
    const LogRecord record(3, "orm.sql", "");
    // The first flag extends the component to names below it, so "orm" covers "orm.sql"; the
    // second inverts that match. The level of the record is then compared with the rule's: 3 is at
    // most 3 but not at most 2. An unknown comparison such as 7 matches nothing.
    const std::pair<Rule, bool> cases[] = {
        {{"orm.sql", false, false, 3, Rule::EQUAL}, true},
        {{"orm", false, false, 3, Rule::EQUAL}, false},
        {{"orm", true, false, 3, Rule::AT_MOST}, true},
        {{"orm", true, true, 3, Rule::EQUAL}, false},
        {{"pool", true, true, 4, Rule::NOT_EQUAL}, true},
        {{"", true, false, 2, Rule::AT_MOST}, false},
        {{"", true, false, 3, 7}, false},
    };
    for (const auto &[rule, matches] : cases) {
        EXPECT_EQ(rule.match(record), matches) << rule.component << rule.level;
        // The default rule in front matches nothing here, so the result rests on the second rule:
        // one match is enough.
        EXPECT_EQ((LogTargetRules{{Rule(), rule}}.match(record)), matches);
    }
    EXPECT_FALSE(LogTargetRules().match(record));
}

} // namespace
} // namespace Zq
