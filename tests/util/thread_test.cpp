/*
 * Checks the locking, waiting and thread wrappers under real threads, and that the clock and the
 * XML parser can be used from several threads at once.
 */
#include <util/thread.h>

#include "in_parallel.h"
#include "support/expect_error.h"

#include <util/date_time.h>
#include <util/element_tree.h>

#include <climits>

namespace Zq {
namespace {

class Poller : public Thread {
    void on_run() override
    {
        while (!is_terminating())
            std::this_thread::yield();
    }
};

TEST(MutexTest, BothWaysOfLockingExcludeEachOther)
{
    Mutex mutex;
    // An unlock without a lock must not upset the locking that follows.
    mutex.unlock();
    int count = 0;
    in_parallel(4, [&](int) {
        for (int i = 0; i < 1000; ++i) {
            mutex.lock();
            ++count;
            mutex.unlock();
            // This lock ends with the loop's body, before the next lock(). Two additions in 4 *
            // 1000 rounds make 8000, and an unguarded one could be lost.
            ScopedLock lock(mutex);
            ++count;
        }
    });
    EXPECT_EQ(count, 8000);
}

TEST(ConditionTest, TimesOutAndRefusesMisuse)
{
    Mutex mutex, other;
    Condition condition(mutex);
    ScopedLock other_lock(other), lock(mutex);
    EXPECT_FALSE(condition.wait(lock, 0));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(condition.wait(lock, 20));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    // The lock must hold the condition's own mutex. -1 waits without limit, so without the refusal
    // this call could hang; -2 is no valid timeout.
    EXPECT_ERROR(condition.wait(other_lock, -1), RunTimeError, "Mixing condition's mutexes");
    EXPECT_THROW(condition.wait(lock, -2), RunTimeError);
}

TEST(ConditionTest, NotifyAllWakesEveryWaiter)
{
    // Adding LONG_MAX to the current time could overflow, so such a timeout needs care in the
    // wait.
    for (const long timeout : {-1L, 600000L, LONG_MAX}) {
        Mutex mutex;
        Condition condition(mutex);
        int arrived = 0;
        in_parallel(3, [&](int) {
            ScopedLock lock(mutex);
            if (++arrived == 3)
                condition.notify_all();
            // The loop checks the count again after each wake-up, since a wait may end without a
            // notification. The last thread to arrive finds 3 and never waits.
            while (arrived < 3)
                ASSERT_TRUE(condition.wait(lock, timeout));
        });
    }
}

TEST(ThreadTest, RunsUntilAskedToStop)
{
    Poller poller;
    // Waiting returns at once before the start, and again after the thread has been waited for.
    poller.wait();
    poller.start();
    EXPECT_FALSE(poller.finished());
    poller.terminate();
    poller.wait();
    EXPECT_TRUE(poller.finished());
    poller.wait();
}

TEST(ThreadTest, ACopyTakesOverThePlatformThread)
{
    Poller original;
    original.start();
    Poller copy(original);
    // The copy now holds the platform thread, so this wait must return while the loop still runs;
    // otherwise the terminate below would never be reached.
    original.wait();
    original.terminate();
    copy.wait();
    EXPECT_TRUE(original.finished());
}

TEST(ThreadTest, TheClockAndTheParserServeSeveralThreadsAtOnce)
{
    const DateTime start = now();
    in_parallel(4, [&](int) {
        for (int i = 0; i < 100; ++i) {
            // The hour of slack allows for the wall clock being set back during the test.
            EXPECT_TRUE(now() >= dt_add_seconds(start, -3600));
            EXPECT_EQ(ElementTree::parse("<a>1</a>")->get_text(), "1");
        }
    });
}

} // namespace
} // namespace Zq
