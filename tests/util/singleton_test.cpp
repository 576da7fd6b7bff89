/*
 * Checks that a holder builds its instance once, even under concurrent first calls, and tries
 * again after the constructor throws.
 */
#include <util/singleton.h>

#include "in_parallel.h"
#include "support/expect_error.h"

namespace Zq {
namespace {

struct Held {
    static inline int made = 0;
    static inline bool refuses = false;

    Held()
    {
        // Throwing before the count keeps failed attempts out of made.
        if (refuses)
            throw RunTimeError("not yet");
        ++made;
    }
};

TEST(SingletonTest, ConcurrentFirstCallsShareOneInstance)
{
    SingletonHolder<Held> holder;
    // The counter is static and outlives each test, so it starts again from zero here.
    Held::made = 0;
    Held *seen[8];
    in_parallel(8, [&](int i) { seen[i] = holder.instance(); });
    EXPECT_EQ(Held::made, 1);
    EXPECT_THAT(seen, ::testing::Each(holder.instance()));
}

TEST(SingletonTest, TriesAgainAfterAFailedConstruction)
{
    SingletonHolder<Held> holder;
    Held::refuses = true;
    EXPECT_ERROR(holder.instance(), RunTimeError, "not yet");
    Held::refuses = false;
    EXPECT_NE(holder.instance(), nullptr);
}

} // namespace
} // namespace Zq
