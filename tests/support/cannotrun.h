#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

// Whether the tests run under continuous integration, where every test must
// run: a machine that lacks what a test needs must not pass for one that has it.
inline bool RunningUnderCi()
{
    const char* Value = std::getenv("CI");
    return Value != nullptr && std::string_view(Value) == "true";
}

// Ends a test that cannot run here: skipped, visibly, on a developer's
// machine; failed, with the reason, under continuous integration.
#define VORSK_CANNOT_RUN(Reason)                                                                                       \
    do {                                                                                                               \
        if (RunningUnderCi())                                                                                          \
            GTEST_FAIL() << "cannot run here: " << Reason;                                                             \
        GTEST_SKIP() << Reason;                                                                                        \
    } while (false)
