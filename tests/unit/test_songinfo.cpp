#include "util/songinfo.h"

#include <gtest/gtest.h>

#include <ostream>

static void PrintTo(const TSongInfo& Info, std::ostream* Out)
{
    *Out << "{SongName \"" << Info.SongName << "\", SongAuthor \"" << Info.SongAuthor << "\", LevelAuthor \""
         << Info.LevelAuthor << "\", Levels \"" << Info.Levels << "\"}";
}

namespace {

template <std::size_t Size>
std::string Bytes(const char (&Literal)[Size])
{
    return std::string(Literal, Size - 1);
}

struct TScanCase {
    const char* Name;
    std::string InfoDat;
    TSongInfo Expected;
};

void PrintTo(const TScanCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class SongInfoScan : public testing::TestWithParam<TScanCase> {};

TEST_P(SongInfoScan, TakesTheQuotedValuesOfTheKeys)
{
    EXPECT_EQ(ScanSongInfo(GetParam().InfoDat), GetParam().Expected);
}

TSongInfo SongName(std::string Value)
{
    return {std::move(Value), "", "", ""};
}

TSongInfo Levels(std::string Value)
{
    return {"", "", "", std::move(Value)};
}

const std::string WorkedExample =
    R"({"_songName":"Night Drive","_songAuthorName":"Some Artist","_levelAuthorName":"Mapper",)"
    R"("_x":[{"_difficulty":"Easy"},{"_difficulty":"Expert"}]})";
const TSongInfo NightDrive{"Night Drive", "Some Artist", "Mapper", "Easy,Expert"};

INSTANTIATE_TEST_SUITE_P(
    Cases, SongInfoScan,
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
        TScanCase{"comma_in_value", R"("_songName": "Hello, World")", {}},
        TScanCase{"brace_in_value", R"("_songName": "Hello {World}")", {}},
        TScanCase{"escaped_quote", R"("_songAuthorName": "A \"B\" C")", {"", "A \\", "", ""}},
        TScanCase{"escape_not_decoded", R"("_songName": "Caf\u00e9")", SongName(R"(Caf\u00e9)")},
        TScanCase{"blanks_inside_quotes_stay", R"("_songName": "  A  ")", SongName("  A  ")},
        TScanCase{"numeric_value", R"("_songName": 5)", {}},
        TScanCase{"later_line_replaces", "\"_songName\": \"A\"\n\"_songName\": \"B\"", SongName("B")},
        TScanCase{"later_numeric_line_empties", "\"_songName\": \"A\"\n\"_songName\": 7", {}},
        TScanCase{"value_on_the_next_line", "\"_songName\":\n\"A\"", {}},
        TScanCase{"fourth_quote_missing", R"("_songName": "Hello)", {}},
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
        TScanCase{"utf16_le_with_mark", Bytes("\xFF\xFE\"\0_\0s\0o\0n\0g\0N\0a\0m\0e\0\"\0:\0\"\0\xE9\0\"\0"),
                  SongName("\xC3\xA9")},
        TScanCase{"utf16_be_with_mark", Bytes("\xFE\xFF\0\"\0_\0s\0o\0n\0g\0N\0a\0m\0e\0\"\0:\0\"\0\xE9\0\""),
                  SongName("\xC3\xA9")},
        TScanCase{"utf16_without_mark", Bytes("\"\0_\0s\0o\0n\0g\0N\0a\0m\0e\0\"\0:\0\"\0A\0\"\0"), {}},
        TScanCase{"no_keys", "plain text", {}},
        TScanCase{"empty", "", {}}),
    [](const testing::TestParamInfo<TScanCase>& Info) { return std::string(Info.param.Name); });

} // namespace
