#pragma once

// A test that cannot run here says why: skipped on a user's machine, failed under CI=true,
// where a test not run would hide the faults it is there to catch.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool running_in_ci()
{
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

#define NOT_RUN_HERE(reason)                                                                                           \
    do {                                                                                                               \
        if (running_in_ci())                                                                                           \
            FAIL() << "not run in CI: " << reason;                                                                     \
        else                                                                                                           \
            GTEST_SKIP() << reason;                                                                                    \
    } while (0)
