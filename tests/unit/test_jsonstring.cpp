/*
 * Takes JSON strings through the two steps that read them: JsonStringEnd looks for the closing
 * mark from the index of the opening one, and DecodeJsonString turns the bytes between the two
 * marks into text. Each row of the table goes through the steps in that order, because the second
 * is given the range that the first measured. A row without a value expects the first step to
 * refuse, so bad escapes and raw control bytes have to be noticed while looking for the end,
 * before anything is decoded.
 */
#include "util/jsonstring.h"

#include "tests/support/bytes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct TStringCase {
    const char* Name;
    std::string Text;                // the string opens at its first byte
    std::optional<std::string> Value; // nothing: no well-formed string
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TStringCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const TStringCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class JsonString : public testing::TestWithParam<TStringCase> {};

TEST_P(JsonString, EndsAtItsClosingMarkAndDecodesItsEscapes)
{
    const TStringCase& Case = GetParam();
    const std::optional<std::size_t> End = JsonStringEnd(Case.Text, 0);
    // An assertion that ends the test here, since a mismatch would otherwise go on to read an
    // empty optional below.
    ASSERT_EQ(End.has_value(), Case.Value.has_value());
    if (!End)
        return;
    EXPECT_EQ(Case.Text[*End], '"');
    // The end is an index into the whole text, not a length. In the "plain" row the marks stand at
    // 0 and 7, so the content is the 6 bytes from 1; in "empty" the end is 1 and the length 0.
    EXPECT_EQ(DecodeJsonString(std::string_view(Case.Text).substr(1, *End - 1)), *Case.Value);
}

// Rows with a NUL go through Bytes, since a std::string made from a plain literal stops at the
// first one. The literal before "A" is split because a hex escape would take the A as one more
// digit. The surrogate pairs are the lowest and highest possible, U+10000 and U+10FFFF, which take
// four bytes each in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonString,
    testing::Values(TStringCase{"plain", R"("a, {b}" tail")", "a, {b}"},
                    TStringCase{"empty", R"("")", ""},
                    TStringCase{"escaped_quote_does_not_close", R"("a\"b" x")", "a\"b"},
                    TStringCase{"escaped_backslash_then_the_close", R"("a\\" x")", "a\\"},
                    TStringCase{"every_letter_escape", R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
                    TStringCase{"unicode_upper_and_lower_hex", R"("\u00e9\u00C9\u0041")", "\xC3\xA9\xC3\x89" "A"},
                    TStringCase{"unicode_nul", R"("a\u0000b")", Bytes("a\0b")},
                    TStringCase{"unicode_last_before_surrogates", R"("\ud7ff\ue000\uffff")",
                                "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"},
                    TStringCase{"surrogate_pair_extremes", R"("\ud800\udc00\udbff\udfff")",
                                "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
                    TStringCase{"raw_bytes_kept", "\"\xE2\x9C\xA7 \xFF\x7F\"", "\xE2\x9C\xA7 \xFF\x7F"},
                    TStringCase{"no_closing_mark", R"("abc)", std::nullopt},
                    TStringCase{"line_feed", "\"a\nb\"", std::nullopt},
                    TStringCase{"carriage_return", "\"a\rb\"", std::nullopt},
                    TStringCase{"tab", "\"a\tb\"", std::nullopt},
                    TStringCase{"nul_byte", Bytes("\"a\0b\""), std::nullopt},
                    TStringCase{"unknown_escape", R"("\x41")", std::nullopt},
                    TStringCase{"escaped_apostrophe", R"("\'")", std::nullopt},
                    TStringCase{"backslash_last", "\"a\\", std::nullopt},
                    TStringCase{"three_hex_digits", R"("\u004")", std::nullopt},
                    TStringCase{"not_hex", R"("\u00g0")", std::nullopt},
                    TStringCase{"lone_high_surrogate", R"("\ud83d")", std::nullopt},
                    TStringCase{"high_surrogate_then_text", R"("\ud83dx\udc0e")", std::nullopt},
                    TStringCase{"two_high_surrogates", R"("\ud83d\ud83d")", std::nullopt},
                    TStringCase{"lone_low_surrogate", R"("\udc0e")", std::nullopt},
                    TStringCase{"low_then_high", R"("\udc0e\ud83d")", std::nullopt}),
    [](const testing::TestParamInfo<TStringCase>& Info) { return std::string(Info.param.Name); });

// The result counts from the start of the text, not from the given mark: the string opened at 2
// closes at 5. Starting at 5 takes that closing mark as an opening one and ends at 7, so the
// caller has to pass the right index.
TEST(JsonStringEnd, StartsAtTheGivenMark)
{
    EXPECT_EQ(JsonStringEnd(R"(x "ab" "c")", 2), 5u);
    EXPECT_EQ(JsonStringEnd(R"(x "ab" "c")", 5), 7u);
}

} // namespace
