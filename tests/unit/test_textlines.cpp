/*
 * Checks two steps of reading a text file: SplitTextLines, which cuts text into lines at CR LF,
 * lone CR and lone LF, and DecodeTextFileContent, which turns a file's bytes into UTF-8 according
 * to the byte order mark at their start. Each has its own case table and one parameterized test
 * that compares the whole result.
 */
#include "util/textlines.h"

#include "tests/support/bytes.h"

#include <gtest/gtest.h>

namespace {

struct TLinesCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Expected;
};

class TextLines : public testing::TestWithParam<TLinesCase> {};

TEST_P(TextLines, BreakAtCrLfLoneCrAndLoneLf)
{
    EXPECT_EQ(SplitTextLines(GetParam().Text), GetParam().Expected);
}

// A break ends a line and does not open another: "a\r\n" gives one line, "a\n\n" gives "a" and an
// empty one, and empty text gives none. CR joins only an LF directly after it, so "a\r\r\nb" has
// two breaks. Literals with a NUL go through Bytes, as a std::string made straight from one would
// stop there.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLines,
    testing::Values(TLinesCase{"crlf", "a\r\nb", {"a", "b"}},
                    TLinesCase{"lone_cr", "a\rb", {"a", "b"}},
                    TLinesCase{"lone_lf", "a\nb", {"a", "b"}},
                    TLinesCase{"all_three", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
                    TLinesCase{"lf_cr_is_two_breaks", "a\n\rb", {"a", "", "b"}},
                    TLinesCase{"cr_before_crlf", "a\r\r\nb", {"a", "", "b"}},
                    TLinesCase{"trailing_crlf", "a\r\n", {"a"}},
                    TLinesCase{"trailing_lone_cr", "a\r", {"a"}},
                    TLinesCase{"two_trailing_breaks", "a\n\n", {"a", ""}},
                    TLinesCase{"leading_break", "\nb", {"", "b"}},
                    TLinesCase{"only_a_break", "\r\n", {""}},
                    TLinesCase{"no_break", "abc", {"abc"}},
                    TLinesCase{"empty_text", "", {}},
                    TLinesCase{"nul_is_no_break", Bytes("a\0b"), {Bytes("a\0b")}}),
    [](const testing::TestParamInfo<TLinesCase>& Info) { return std::string(Info.param.Name); });

struct TDecodeCase {
    const char* Name;
    std::string Content;
    std::string Expected;
};

class TextFileContent : public testing::TestWithParam<TDecodeCase> {};

TEST_P(TextFileContent, DecodesByItsMark)
{
    EXPECT_EQ(DecodeTextFileContent(GetParam().Content), GetParam().Expected);
}

// U+FFFD in UTF-8, expected once for each unpaired surrogate.
const std::string Replacement = "\xEF\xBF\xBD";

// Without a mark even invalid bytes pass through unchanged. In surrogate_pair_le the bytes 3C D8
// 19 DF are the units D83C and DF19, which make 0x10000 + (0x3C << 10) + 0x319 = 0x1F319. Literals
// are split before "a" because it is a hex digit and would otherwise extend the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileContent,
    testing::Values(
        TDecodeCase{"no_mark_unchanged", "a\xC3\xA9\xFF", "a\xC3\xA9\xFF"},
        TDecodeCase{"utf8_mark", "\xEF\xBB\xBF" "a", "a"},
        TDecodeCase{"utf8_mark_removed_once", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", "\xEF\xBB\xBF" "a"},
        TDecodeCase{"utf8_mark_not_at_start", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
        TDecodeCase{"utf16_le", Bytes("\xFF\xFE" "a\0\xE9\0\xE5\x65"), "a\xC3\xA9\xE6\x97\xA5"},
        TDecodeCase{"utf16_be", Bytes("\xFE\xFF\0a\0\xE9\x65\xE5"), "a\xC3\xA9\xE6\x97\xA5"},
        TDecodeCase{"utf16_mark_only", "\xFF\xFE", ""},
        TDecodeCase{"utf16_inner_mark_stays", Bytes("\xFF\xFE\xFF\xFE" "a\0"), "\xEF\xBB\xBF" "a"},
        TDecodeCase{"utf16_line_breaks_kept", Bytes("\xFF\xFE\r\0\n\0"), "\r\n"},
        TDecodeCase{"utf16_nul", Bytes("\xFF\xFE\0\0"), Bytes("\0")},
        TDecodeCase{"surrogate_pair_le", "\xFF\xFE\x3C\xD8\x19\xDF", "\xF0\x9F\x8C\x99"},
        TDecodeCase{"surrogate_pair_be", "\xFE\xFF\xD8\x3C\xDF\x19", "\xF0\x9F\x8C\x99"},
        TDecodeCase{"highest_pair", "\xFF\xFE\xFF\xDB\xFF\xDF", "\xF4\x8F\xBF\xBF"},
        TDecodeCase{"lone_high_surrogate", Bytes("\xFF\xFE\x3D\xD8" "a\0"), Replacement + "a"},
        TDecodeCase{"lone_low_surrogate", Bytes("\xFF\xFE\x19\xDF" "a\0"), Replacement + "a"},
        TDecodeCase{"high_surrogate_at_end", "\xFF\xFE\x3D\xD8", Replacement},
        TDecodeCase{"pair_in_wrong_order", "\xFF\xFE\x19\xDF\x3D\xD8", Replacement + Replacement},
        TDecodeCase{"odd_last_byte_dropped", Bytes("\xFF\xFE" "a\0b"), "a"}),
    [](const testing::TestParamInfo<TDecodeCase>& Info) { return std::string(Info.param.Name); });

} // namespace
