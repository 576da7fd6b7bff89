/*
 * Checks that a failed assertion reports its file, line and condition.
 */
#include <util/errors.h>

#include "support/expect_error.h"

namespace Zq {
namespace {

TEST(ErrorsTest, AFailedAssertionNamesItsPlaceAndCondition)
{
    const int x = 0;
    // The + 1 points at the next line, so the assertion must stay directly below.
    const String place = __FILE__ ":" + std::to_string(__LINE__ + 1);
    const auto check = [&] { ZQ_ASSERT(x > 0); };
    EXPECT_ERROR(check(), AssertError, "Assertion failed in file " + place + " (x > 0)");
    EXPECT_NO_THROW(ZQ_ASSERT(x == 0));
}

} // namespace
} // namespace Zq
