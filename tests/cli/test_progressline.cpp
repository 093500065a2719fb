/*
 * Checks when TProgressLine writes and exactly what, without a real terminal or clock. Make hands
 * it a writer that adds to Written and a clock that reads Now, so a test lets time pass by adding
 * to Now. The line also writes when it is destroyed, so each test ends its scope before the last
 * check.
 */
#include "cli/progressline.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using TTime = std::chrono::steady_clock::time_point;

class ProgressLine : public testing::Test {
protected:
    TProgressLine Make(bool Terminal)
    {
        // Both lambdas hold the fixture's address, so the line must not outlive the test.
        return TProgressLine(Terminal, [this](std::string_view Text) { Written += Text; }, [this] { return Now; });
    }

    TTime Now{};
    std::string Written;
};

TEST_F(ProgressLine, ShowsOnATerminalOnceTheRunHasTakenHalfASecond)
{
    {
        TProgressLine Line = Make(true);
        Now += 499ms;
        Line.Show("reading packages", 10, 100);
        EXPECT_EQ(Written, "");
        Now += 1ms;
        Line.Show("reading packages", 11, 100);
        EXPECT_EQ(Written, "\rreading packages: 11 of 100");
        // Redrawn at most ten times a second, over the longer line before.
        Now += 50ms;
        Line.Show("reading packages", 12, 100);
        EXPECT_EQ(Written, "\rreading packages: 11 of 100");
        Now += 50ms;
        Line.Show("renaming", 1, 100);
        // The old line has 27 characters and the new one 18, so 9 blanks cover the rest.
        EXPECT_EQ(Written, "\rreading packages: 11 of 100\rrenaming: 1 of 100" + std::string(9, ' '));
        Written.clear();
        Line.Clear();
        EXPECT_EQ(Written, "\r" + std::string(18, ' ') + "\r");
        Written.clear();
        Line.Clear();
        EXPECT_EQ(Written, "");
        Now += 1s;
        Line.Show("renaming", 100, 100);
        // Leaves only what the destructor writes to be compared.
        Written.clear();
    }
    // Going, it takes its line with it.
    EXPECT_EQ(Written, "\r" + std::string(20, ' ') + "\r");
}

TEST_F(ProgressLine, ShowsNothingWhereNoPersonReads)
{
    {
        TProgressLine Line = Make(false);
        for (int Step = 0; Step < 20; ++Step) {
            Now += 1s;
            Line.Show("reading packages", static_cast<std::size_t>(Step), 20);
        }
        Line.Clear();
    }
    EXPECT_EQ(Written, "");
}

TEST_F(ProgressLine, ShowsNothingForAShortRun)
{
    {
        TProgressLine Line = Make(true);
        // 49 steps of 10 ms make 490 ms, just under the half second.
        for (int Step = 0; Step < 49; ++Step) {
            Now += 10ms;
            Line.Show("reading packages", static_cast<std::size_t>(Step), 49);
        }
    }
    EXPECT_EQ(Written, "");
}

} // namespace
