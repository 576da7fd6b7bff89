#pragma once

#include <gmock/gmock.h>

/// Expects `statement` to raise `Error` with a message that matches `message`: a text or a matcher.
#define EXPECT_ERROR(statement, Error, message)                                                    \
    EXPECT_THAT([&] { statement; }, ::testing::ThrowsMessage<Error>(message))
