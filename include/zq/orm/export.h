#pragma once

/// Marks a class or function that the shared library zqorm exports; all else is hidden.
#define ZQORM_API __attribute__((visibility("default")))
