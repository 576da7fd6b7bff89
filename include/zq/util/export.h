#pragma once

/// Marks a class or function that the shared library zqutil exports; all else is hidden.
#define ZQUTIL_API __attribute__((visibility("default")))
