/*
 * Feeds the text of an info.dat to a scan and compares the song name, song author, level author
 * and joined difficulties it returns in one go. Four suites of rows run through the same
 * parameterised test and differ just in input and expected fields. They follow the scan's choices:
 * plain values of the classic keys, whole JSON strings with their escapes decoded, ill-formed
 * strings that fall back to cutting at commas and braces, and the version 4 layout, which is read
 * when no classic key is present.
 */
#include "util/songinfo.h"

#include "tests/support/bytes.h"
#include "tests/support/songinfoprint.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TScanCase {
    // Returned by the name generators as part of the test's name, so it may hold just letters,
    // digits and underscores and must be unique within its suite.
    const char* Name;
    // A std::string and not a character pointer, because the UTF-16 rows contain zero bytes. Those
    // rows go through Bytes, as a literal converted directly would end at its first zero byte.
    std::string InfoDat;
    // Rows that expect {} want four empty fields: a missing key, a numeric value or a document
    // that does not parse gives empty text and no exception.
    TSongInfo Expected;
};

// GoogleTest finds this through the parameter's namespace and calls it when it prints a row.
// Without it, a failure would show the struct as raw bytes.
void PrintTo(const TScanCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class SongInfoScan : public testing::TestWithParam<TScanCase> {};

TEST_P(SongInfoScan, TakesTheQuotedValuesOfTheKeys)
{
    // The comparison covers all four fields, so a value that lands in the wrong field fails as
    // surely as a wrong value. With "_songName": 5 there are two quotation marks, no third or
    // fourth, and the result is empty. With "A\qB" the escape is unknown, so the text between the
    // third and fourth marks is taken as it stands, backslash included; with "A\q, B" the comma
    // cuts the piece before the fourth mark and nothing is found.
    EXPECT_EQ(ScanSongInfo(GetParam().InfoDat), GetParam().Expected);
}

// Fills the first of the four fields and requires the other three to be empty. In the row with two
// keys on one line, no comma separates them, so they form one piece: the marks around "X" are the
// third and fourth, and "_songName" comes first in the table, so "X" is expected as the song name
// although "_songAuthorName" stands before it.
TSongInfo SongName(std::string Value)
{
    return {std::move(Value), "", "", ""};
}

// Fills the last field, where the difficulties are joined by commas in the order they occur,
// repeats included. An empty one followed by "Hard" gives "Hard", while "Easy" followed by an
// empty one gives "Easy,": a comma is expected just where text has already been collected.
TSongInfo Levels(std::string Value)
{
    return {"", "", "", std::move(Value)};
}

// Minified on one line, so its pieces come from commas and braces alone. The two difficulties sit
// in separate objects under "_x", a key the scan does not look for.
const std::string WorkedExample =
    R"({"_songName":"Night Drive","_songAuthorName":"Some Artist","_levelAuthorName":"Mapper",)"
    R"("_x":[{"_difficulty":"Easy"},{"_difficulty":"Expert"}]})";
// Shared by the minified text, the same text behind a UTF-8 mark and the version with one key a
// line, which shows that neither layout nor mark changes the result.
const TSongInfo NightDrive{"Night Drive", "Some Artist", "Mapper", "Easy,Expert"};

// Fills the second field. The rows with escaped quotation marks use it: closed properly, the value
// is A "B" C; without the closing mark the fourth mark is the escaped one before B, so just "A"
// with a blank and a backslash is expected.
TSongInfo SongAuthor(std::string Value)
{
    return {"", std::move(Value), "", ""};
}

TSongInfo LevelAuthor(std::string Value)
{
    return {"", "", std::move(Value), ""};
}

// What the scan gives wherever no value holds a comma, a brace or an escape:
// the text between the third and fourth quotation mark of each piece.
INSTANTIATE_TEST_SUITE_P(
    PlainValues, SongInfoScan,
    testing::Values(
        TScanCase{"worked_example", WorkedExample, NightDrive},
        TScanCase{"one_key_a_line",
                  "{\n \"_songName\": \"Night Drive\",\n \"_songAuthorName\": \"Some Artist\",\n"
                  " \"_levelAuthorName\": \"Mapper\",\n \"_x\": [\n  {\n   \"_difficulty\": \"Easy\"\n  },\n"
                  "  {\n   \"_difficulty\": \"Expert\"\n  }\n ]\n}\n",
                  NightDrive},
        TScanCase{"lone_cr_and_lf_cr_breaks",
                  "\"_songName\":\"A\"\r\"_songAuthorName\":\"B\"\n\r\"_levelAuthorName\":\"C\"", {"A", "B", "C", ""}},
        TScanCase{"utf8_mark", "\xEF\xBB\xBF" + WorkedExample, NightDrive},
        TScanCase{"blanks_inside_quotes_stay", R"("_songName": "  A  ")", SongName("  A  ")},
        TScanCase{"blanks_around_the_colon", "\"_songName\" \t: \t\"A\"", SongName("A")},
        TScanCase{"numeric_value", R"("_songName": 5)", {}},
        TScanCase{"later_line_replaces", "\"_songName\": \"A\"\n\"_songName\": \"B\"", SongName("B")},
        TScanCase{"later_numeric_line_empties", "\"_songName\": \"A\"\n\"_songName\": 7", {}},
        TScanCase{"value_on_the_next_line", "\"_songName\":\n\"A\"", {}},
        TScanCase{"fourth_quote_missing", R"("_songName": "Hello)", {}},
        TScanCase{"tab_inside_the_value", "\"_songName\": \"A\tB\"", SongName("A\tB")},
        TScanCase{"other_letter_case", R"({"_SongName":"A","_SONGAUTHORNAME":"B","_Difficulty":"Easy"})", {}},
        TScanCase{"only_begins_like_a_key", R"({"_difficultyX":"Hard","_songNameX":"A","_difficultyBeatmapSets":"B"})",
                  {}},
        TScanCase{"empty_then_hard", R"([{"_difficulty":""},{"_difficulty":"Hard"}])", Levels("Hard")},
        TScanCase{"easy_then_empty", R"([{"_difficulty":"Easy"},{"_difficulty":""}])", Levels("Easy,")},
        TScanCase{"two_groups",
                  R"({"_sets":[{"_maps":[{"_difficulty":"Easy"},{"_difficulty":"Normal"}]},)"
                  R"({"_maps":[{"_difficulty":"Easy"},{"_difficulty":"Normal"}]}]})",
                  Levels("Easy,Normal,Easy,Normal")},
        TScanCase{"two_keys_on_one_line_first_in_table_order", R"("_songAuthorName":"X" "_songName":"Y")",
                  SongName("X")},
        TScanCase{"table_order_not_line_order", R"("_difficulty" "_levelAuthorName":"M")",
                  {"", "", "_levelAuthorName", ""}},
        TScanCase{"a_key_as_the_value", R"("_songAuthorName":"_songName")", SongName("_songName")},
        TScanCase{"utf16_le_with_mark", Bytes("\xFF\xFE\"\0_\0s\0o\0n\0g\0N\0a\0m\0e\0\"\0:\0\"\0\xE9\0\"\0"),
                  SongName("\xC3\xA9")},
        TScanCase{"utf16_be_with_mark", Bytes("\xFE\xFF\0\"\0_\0s\0o\0n\0g\0N\0a\0m\0e\0\"\0:\0\"\0\xE9\0\""),
                  SongName("\xC3\xA9")},
        TScanCase{"utf16_without_mark", Bytes("\"\0_\0s\0o\0n\0g\0N\0a\0m\0e\0\"\0:\0\"\0A\0\"\0"), {}},
        TScanCase{"no_keys", "plain text", {}},
        TScanCase{"empty", "", {}}),
    [](const testing::TestParamInfo<TScanCase>& Info) { return std::string(Info.param.Name); });

// A key's value that is a well-formed JSON string on its line is read up to
// its closing quotation mark, commas and braces included, escapes decoded.
INSTANTIATE_TEST_SUITE_P(
    WholeValues, SongInfoScan,
    testing::Values(
        TScanCase{"comma_in_value", R"("_songName": "Hello, World")", SongName("Hello, World")},
        TScanCase{"brace_in_value", R"("_songName": "Hello {World}")", SongName("Hello {World}")},
        TScanCase{"commas_in_every_field_minified",
                  R"({"_songName":"Harder, Better","_songAuthorName":"A, B","_levelAuthorName":"C, D",)"
                  R"("_sets":[{"_maps":[{"_difficulty":"Ex,pert"},{"_difficulty":"Ea{sy"}]}]})",
                  {"Harder, Better", "A, B", "C, D", "Ex,pert,Ea{sy"}},
        TScanCase{"comma_and_brace_pretty",
                  "{\r\n  \"_songName\" : \"743+Aether*\xE2\x9C\xA7 . * 111} + , .\",\r\n"
                  "  \"_songAuthorName\" : \"Jaron\",\r\n  \"_levelAuthorName\": \"Rxerti, Skilljoyjr\",\r\n}",
                  {"743+Aether*\xE2\x9C\xA7 . * 111} + , .", "Jaron", "Rxerti, Skilljoyjr", ""}},
        TScanCase{"only_a_comma", R"({"_songName":",","_songAuthorName":"B"})", {",", "B", "", ""}},
        TScanCase{"escaped_quote", R"("_songAuthorName": "A \"B\" C")", SongAuthor("A \"B\" C")},
        TScanCase{"escaped_backslash_before_the_closing_mark", R"("_songName": "A\\", "_songAuthorName": "B")",
                  {"A\\", "B", "", ""}},
        TScanCase{"one_letter_escapes", R"("_songName": "\"\\\/\b\f\n\r\t")", SongName("\"\\/\b\f\n\r\t")},
        TScanCase{"unicode_escape", R"("_songName": "Caf\u00e9 \u00C9t\u00e9")", SongName("Caf\xC3\xA9 \xC3\x89t\xC3\xA9")},
        TScanCase{"unicode_escape_three_bytes", R"("_songName": "\u5343\u672c\u685c")",
                  SongName("\xE5\x8D\x83\xE6\x9C\xAC\xE6\xA1\x9C")},
        TScanCase{"surrogate_pair", R"("_songName": "\ud83d\udc0e, \uD83C\uDF19")",
                  SongName("\xF0\x9F\x90\x8E, \xF0\x9F\x8C\x99")},
        TScanCase{"escaped_comma_neighbours", R"("_levelAuthorName": "a\u002cb\u007bc")", LevelAuthor("a,b{c")},
        TScanCase{"later_line_wins_over_a_whole_value", "\"_songName\": \"A, B\"\n\"_songName\": 7", {}},
        TScanCase{"whole_value_of_the_first_key_feeds_the_first_in_table_order",
                  R"("_songAuthorName":"X, Y" "_songName":"Z, W")", SongName("X, Y")},
        TScanCase{"a_comma_inside_a_value_cuts_no_piece",
                  "\"_levelAuthorName\": \"M\"\n\"_songName\": \"a, \\\"_levelAuthorName\"",
                  {"a, \"_levelAuthorName", "", "M", ""}},
        TScanCase{"another_keys_value_is_still_cut",
                  R"({"_songSubName":"a, \"_songName\": \"b\"","_songName":"c"})", SongName("c")},
        TScanCase{"two_colons_is_no_key_value", R"("_songName":: "A, B")", {}},
        TScanCase{"no_colon_is_no_key_value", R"("_songName" "A, B")", {}}),
    [](const testing::TestParamInfo<TScanCase>& Info) { return std::string(Info.param.Name); });

// A string that is not well-formed on its line is taken as before: cut at
// its commas and braces, the text between the third and fourth mark.
INSTANTIATE_TEST_SUITE_P(
    BrokenStrings, SongInfoScan,
    testing::Values(
        TScanCase{"line_break_before_the_closing_mark", "\"_songName\": \"A, B\nC\"", {}},
        TScanCase{"control_character_before_the_closing_mark", Bytes("\"_songName\": \"A, B\x01\""), {}},
        TScanCase{"unknown_escape", R"("_songName": "A\q, B")", {}},
        TScanCase{"unknown_escape_without_a_comma", R"("_songName": "A\qB")", SongName("A\\qB")},
        TScanCase{"short_unicode_escape", R"("_songName": "A\u12, B")", {}},
        TScanCase{"not_hexadecimal", R"("_songName": "\u00G9")", SongName("\\u00G9")},
        TScanCase{"lone_high_surrogate", R"("_songName": "\ud83d, x")", {}},
        TScanCase{"lone_high_surrogate_without_a_comma", R"("_songName": "\ud83d")", SongName("\\ud83d")},
        TScanCase{"high_surrogate_then_no_low_one", R"("_songName": "\ud83d\u0041")", SongName("\\ud83d\\u0041")},
        TScanCase{"lone_low_surrogate", R"("_songName": "\udc0e")", SongName("\\udc0e")},
        TScanCase{"backslash_at_the_end", "\"_songName\": \"A\\", {}},
        TScanCase{"escaped_quote_then_no_closing_mark", R"("_songAuthorName": "A \"B\" C)", SongAuthor("A \\")}),
    [](const testing::TestParamInfo<TScanCase>& Info) { return std::string(Info.param.Name); });

// A document without the classic keys may be one of today's editors.
INSTANTIATE_TEST_SUITE_P(
    Version4, SongInfoScan,
    testing::Values(
        TScanCase{"version_4",
                  R"({"version":"4.0.1","song":{"title":"Night, Drive","author":"Some Artist"},)"
                  R"("difficultyBeatmaps":[{"difficulty":"Easy","beatmapAuthors":{"mappers":["Mapper"]}},)"
                  R"({"difficulty":"Expert","beatmapAuthors":{"mappers":["Mapper","Other"]}}]})",
                  {"Night, Drive", "Some Artist", "Mapper, Other", "Easy,Expert"}},
        TScanCase{"version_4_with_a_utf8_mark", "\xEF\xBB\xBF{\"version\":\"4.0.0\",\"song\":{\"title\":\"A\"}}",
                  SongName("A")},
        TScanCase{"version_4_in_utf16", Bytes("\xFF\xFE{\0\"\0v\0e\0r\0s\0i\0o\0n\0\"\0:\0\"\0\x34\0\"\0,\0\"\0s\0o\0n\0g\0"
                                              "\"\0:\0{\0\"\0t\0i\0t\0l\0e\0\"\0:\0\"\0\xE9\0\"\0}\0}\0"),
                  SongName("\xC3\xA9")},
        TScanCase{"a_classic_key_decides_for_the_classic_layout",
                  R"({"version":"4.0.0","song":{"title":"A"},"x":{"_difficulty":"Hard"}})", Levels("Hard")},
        TScanCase{"version_4_that_does_not_parse", R"({"version":"4.0.0","song":{"title":"A"},})", {}},
        TScanCase{"version_2_without_classic_keys", R"({"version":"2.0.0","song":{"title":"A"}})", {}}),
    [](const testing::TestParamInfo<TScanCase>& Info) { return std::string(Info.param.Name); });

} // namespace
