/*
 * Checks that Utf8SequenceAt, given a text and an index, reports the code point and byte length of
 * the well-formed UTF-8 sequence there, or zero for both when there is none. The cases sit mostly
 * on the edges of the valid ranges.
 */
#include "util/unicodetext.h"

#include <gtest/gtest.h>

namespace {

struct TSequenceCase {
    const char* Name;
    std::string Text;
    char32_t CodePoint;
    std::size_t Length;
};

void PrintTo(const TSequenceCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Has the same name as the function under test, so the test body must call ::Utf8SequenceAt; the
// bare name would mean this class.
class Utf8SequenceAt : public testing::TestWithParam<TSequenceCase> {};

TEST_P(Utf8SequenceAt, IsTheWellFormedSequenceOrNone)
{
    const TSequenceCase& Case = GetParam();
    // After one byte of something else, so that the index counts.
    const TUtf8Sequence Sequence = ::Utf8SequenceAt("x" + Case.Text, 1);
    EXPECT_EQ(Sequence.Length, Case.Length);
    // Without a sequence the code point must be 0. A NUL character also has code point 0, so only
    // Length, 1 against 0, tells them apart.
    EXPECT_EQ(Sequence.CodePoint, Case.Length == 0 ? U'\0' : Case.CodePoint);
}

// Overlong forms are refused although their bits decode: C1 BF would give 0x7F, which fits in one
// byte. A sequence ends at its own length: C3 A9 followed by "z" gives (3 << 6) | 0x29 = 0xE9 with
// length 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8SequenceAt,
    testing::Values(TSequenceCase{"nul", std::string(1, '\0'), 0, 1},
                    TSequenceCase{"ascii", "A", U'A', 1},
                    TSequenceCase{"first_of_two_bytes", "\xC2\x80", 0x80, 2},
                    TSequenceCase{"last_of_two_bytes", "\xDF\xBF", 0x7FF, 2},
                    TSequenceCase{"first_of_three_bytes", "\xE0\xA0\x80", 0x800, 3},
                    TSequenceCase{"last_before_surrogates", "\xED\x9F\xBF", 0xD7FF, 3},
                    TSequenceCase{"last_of_three_bytes", "\xEF\xBF\xBF", 0xFFFF, 3},
                    TSequenceCase{"first_of_four_bytes", "\xF0\x90\x80\x80", 0x10000, 4},
                    TSequenceCase{"last_code_point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
                    TSequenceCase{"followed_by_more", "\xC3\xA9z", 0xE9, 2},
                    TSequenceCase{"overlong_two_bytes", "\xC1\xBF", 0, 0},
                    TSequenceCase{"overlong_three_bytes", "\xE0\x9F\xBF", 0, 0},
                    TSequenceCase{"overlong_four_bytes", "\xF0\x8F\xBF\xBF", 0, 0},
                    TSequenceCase{"surrogate", "\xED\xA0\x80", 0, 0},
                    TSequenceCase{"beyond_the_last", "\xF4\x90\x80\x80", 0, 0},
                    TSequenceCase{"lead_byte_never_used", "\xF8\x88\x80\x80\x80", 0, 0},
                    TSequenceCase{"continuation_byte_alone", "\x80", 0, 0},
                    TSequenceCase{"latin1", "\xE9t\xE9", 0, 0},
                    TSequenceCase{"cut_short", "\xE6\x9B", 0, 0}),
    [](const testing::TestParamInfo<TSequenceCase>& Info) { return std::string(Info.param.Name); });

} // namespace
