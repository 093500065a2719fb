/*
 * Checks the helpers that carry any byte string through JSON: one tells whether it is UTF-8, one
 * makes a text of it that can be shown, and a pair turns it into hex and back without loss. A
 * single table of strings goes through all of them, and two further tests fix the form of the hex
 * digits and what the hex reader refuses.
 */
#include "cli/jsontext.h"

#include <gtest/gtest.h>

namespace {

struct TUtf8Case {
    const char* Name;
    std::string Text;
    bool Utf8;
    std::string Shown; // with U+FFFD for each byte that is not UTF-8
};

// GoogleTest finds this by the argument's type and prints a case with it.
void PrintTo(const TUtf8Case& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class TextInJson : public testing::TestWithParam<TUtf8Case> {};

TEST_P(TextInJson, IsUtf8OrShownWithReplacementsAndKeptAsHex)
{
    const TUtf8Case& Case = GetParam();
    EXPECT_EQ(IsUtf8(Case.Text), Case.Utf8);
    EXPECT_EQ(Utf8WithReplacements(Case.Text), Case.Shown);
    EXPECT_TRUE(IsUtf8(Utf8WithReplacements(Case.Text)));
    EXPECT_EQ(BytesOfHex(HexOfBytes(Case.Text)), Case.Text);
}

// Stands for one bad byte, not one bad sequence: the two bytes C0 AF become two of these, six
// bytes in all.
const std::string Replacement = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Cases, TextInJson,
    testing::Values(
        TUtf8Case{"empty", "", true, ""},
        TUtf8Case{"ascii", "Night Drive.zip", true, "Night Drive.zip"},
        TUtf8Case{"nul_and_controls", std::string("a\0b\r\n", 5), true, std::string("a\0b\r\n", 5)},
        TUtf8Case{"two_three_and_four_bytes", "\xC3\xA9\xE6\x9B\xB2\xF0\x9F\x8C\x99", true,
                  "\xC3\xA9\xE6\x9B\xB2\xF0\x9F\x8C\x99"},
        TUtf8Case{"highest_code_point", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
        TUtf8Case{"latin1_name", "caf\xE9.zip", false, "caf" + Replacement + ".zip"},
        TUtf8Case{"overlong_slash", "\xC0\xAF", false, Replacement + Replacement},
        TUtf8Case{"overlong_three_bytes", "\xE0\x80\xAF", false, Replacement + Replacement + Replacement},
        TUtf8Case{"surrogate", "\xED\xA0\x80", false, Replacement + Replacement + Replacement},
        TUtf8Case{"beyond_the_last_code_point", "\xF4\x90\x80\x80", false,
                  Replacement + Replacement + Replacement + Replacement},
        TUtf8Case{"cut_short_at_the_end", "ab\xE6\x9B", false, "ab" + Replacement + Replacement},
        TUtf8Case{"lone_continuation_byte", "\x80x", false, Replacement + "x"}),
    [](const testing::TestParamInfo<TUtf8Case>& Info) { return std::string(Info.param.Name); });

TEST(HexOfBytes, IsTwoLowerCaseDigitsAByte)
{
    // The length 6 is given because a plain literal would end at its NUL byte.
    EXPECT_EQ(HexOfBytes(std::string("caf\xE9\0\xFF", 6)), "636166e900ff");
    EXPECT_EQ(BytesOfHex("636166E900fF"), std::string("caf\xE9\0\xFF", 6));
}

TEST(BytesOfHex, TakesNothingButPairsOfDigits)
{
    // One bad digit or an odd count refuses the whole text; no part of it is given back.
    for (const char* Hex : {"6", "636", "6g", "zz", "63 61", "0x63"})
        EXPECT_EQ(BytesOfHex(Hex), std::nullopt) << Hex;
}

} // namespace
