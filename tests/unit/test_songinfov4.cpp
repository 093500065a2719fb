/*
 * Checks that SongInfoV4 reads title, author, mappers and difficulties from the JSON text of a
 * version 4 song document and gives nullopt for a text it refuses. The table cases run through one
 * parameterized test that compares the whole result, in three groups: documents that are read,
 * documents with missing or odd values, and texts that are refused. Document and Beatmap build
 * JSON from raw fragments, so a case can slip in a wrong kind of value or a repeated key. The last
 * tests generate input with deep nesting or very long lists of mappers.
 */
#include "util/songinfov4.h"

#include "tests/support/songinfoprint.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// An Expected of nullopt means that the text is refused as a whole, while TSongInfo{} means that
// it is accepted but yields nothing. The comparison tells the two apart.
struct TV4Case {
    // Becomes the end of the test's name, so it must be unique within its group and hold only
    // letters, digits and underscores; GoogleTest aborts on a duplicate or a space.
    const char* Name;
    // A std::string, because one case has a NUL byte after its document, where a plain char
    // pointer would end the text.
    std::string Json;
    std::optional<TSongInfo> Expected;
};

// GoogleTest finds this by argument type and prints the name; without it a failure would show the
// raw bytes of the struct.
void PrintTo(const TV4Case& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class SongInfoV4Read : public testing::TestWithParam<TV4Case> {};

TEST_P(SongInfoV4Read, TakesTitleAuthorMappersAndDifficulties)
{
    EXPECT_EQ(SongInfoV4(GetParam().Json), GetParam().Expected);
}

// A document of today's editors around the given difficultyBeatmaps.
std::string Document(const std::string& Beatmaps, const std::string& Song = R"({"title":"T","author":"A"})")
{
    // Both arguments are pasted in unescaped. Beatmaps comes last, so its text may go on with a
    // further key: later_beatmaps_win passes an array followed by a second "difficultyBeatmaps".
    // The audio numbers put a fraction, a minus sign and an exponent before the parser in each
    // document built here.
    return R"({"version":"4.0.1","song":)" + Song + R"(,"audio":{"bpm":120.5,"lufs":-3e2},)"
           R"("difficultyBeatmaps":)" + Beatmaps + "}";
}

std::string Beatmap(const std::string& Characteristic, const std::string& Difficulty, const std::string& Mappers)
{
    // Mappers is JSON text, brackets included, while the other two are bare words that get their
    // quotes here. Each entry also names a lighter, "Lights", which no expected result contains:
    // lighters must not count as mappers.
    return R"({"characteristic":")" + Characteristic + R"(","difficulty":")" + Difficulty +
           R"(","beatmapAuthors":{"mappers":)" + Mappers + R"(,"lighters":["Lights"]},"noteJumpMovementSpeed":16})";
}

// Has spaces before the colons, line breaks inside an empty array, and commas within title and
// author that must not split them. "Jack" is both mapper and lighter but is expected once, and the
// subtitle is expected nowhere.
const std::string PrettyDocument = "{\n"
                                   "  \"version\" : \"4.0.0\",\n"
                                   "  \"song\" : {\n"
                                   "    \"title\" : \"Heavenly, jumpstyle\",\n"
                                   "    \"subTitle\" : \"jack, Samual\",\n"
                                   "    \"author\" : \"INNXCENCE, Sxilwix, and TWXNY\"\n"
                                   "  },\n"
                                   "  \"colorSchemes\" : [\n  ],\n"
                                   "  \"difficultyBeatmaps\" : [\n"
                                   "    {\n"
                                   "      \"characteristic\" : \"Standard\",\n"
                                   "      \"difficulty\" : \"ExpertPlus\",\n"
                                   "      \"beatmapAuthors\" : { \"mappers\" : [ \"Jack\" ], \"lighters\" : [ \"Jack\" ] }\n"
                                   "    }\n"
                                   "  ]\n"
                                   "}";

// Mappers are merged over all entries, each name once, but difficulties are listed entry by entry:
// [B,C], [C,D], [B] and [] give "B, C, D", while the levels keep "Expert" twice. In
// escapes_decoded the pair d83d, dc0e gives 0x10000 + (0x3D << 10) + 0x0E = 0x1F40E, four bytes in
// UTF-8. A number too small for a double, 1e-99999, is accepted here, whereas one too large is
// refused in the last group.
INSTANTIATE_TEST_SUITE_P(
    Documents, SongInfoV4Read,
    testing::Values(
        TV4Case{"pretty_printed_with_commas", PrettyDocument,
                TSongInfo{"Heavenly, jumpstyle", "INNXCENCE, Sxilwix, and TWXNY", "Jack", "ExpertPlus"}},
        TV4Case{"several_mappers_and_characteristics",
                Document("[" + Beatmap("Standard", "Expert", R"(["B","C"])") + "," +
                         Beatmap("Standard", "ExpertPlus", R"(["C","D"])") + "," +
                         Beatmap("OneSaber", "Expert", R"(["B"])") + "," + Beatmap("Lawless", "Easy", "[]") + "]"),
                TSongInfo{"T", "A", "B, C, D", "Expert,ExpertPlus,Expert,Easy"}},
        TV4Case{"names_differing_in_case_are_two_names",
                Document("[" + Beatmap("Standard", "Hard", R"(["Jack"])") + "," +
                         Beatmap("Standard", "Easy", R"(["jack"])") + "]"),
                TSongInfo{"T", "A", "Jack, jack", "Hard,Easy"}},
        TV4Case{"escapes_decoded",
                Document("[]", R"({"title":"Caf\u00e9 \"Noir\"\n","author":"\ud83d\udc0e\/"})"),
                TSongInfo{"Caf\xC3\xA9 \"Noir\"\n", "\xF0\x9F\x90\x8E/", "", ""}},
        TV4Case{"no_beatmaps", Document("[]"), TSongInfo{"T", "A", "", ""}},
        TV4Case{"every_value_empty",
                R"({"version":"4.0.0","contentChecksum":"","song":{"author":"","title":"","subTitle":""},)"
                R"("difficultyBeatmaps":[]})",
                TSongInfo{}},
        TV4Case{"version_4_alone", R"({"version":"4"})", TSongInfo{}},
        TV4Case{"keys_in_any_order",
                R"({"difficultyBeatmaps":[{"beatmapAuthors":{"mappers":["M"]},"difficulty":"Hard"}],)"
                R"("song":{"author":"A","title":"T"},"version":"4.0.0"})",
                TSongInfo{"T", "A", "M", "Hard"}},
        TV4Case{"big_numbers",
                R"({"version":"4.0.0","song":{"title":"T","a":-123456789012345678901234567890,"b":1e308,"c":1e-99999}})",
                TSongInfo{"T", "", "", ""}}),
    [](const testing::TestParamInfo<TV4Case>& Info) { return std::string(Info.param.Name); });

// A value missing or of the wrong kind leaves its field empty; a key that
// stands twice in one object counts once, the later one.
INSTANTIATE_TEST_SUITE_P(
    MissingAndOddValues, SongInfoV4Read,
    testing::Values(
        TV4Case{"no_song", R"({"version":"4.0.0","difficultyBeatmaps":[{"difficulty":"Easy"}]})",
                TSongInfo{"", "", "", "Easy"}},
        TV4Case{"no_author", Document("[]", R"({"title":"T"})"), TSongInfo{"T", "", "", ""}},
        TV4Case{"title_not_a_string", Document("[]", R"({"title":5,"author":["A"]})"), TSongInfo{}},
        TV4Case{"song_not_an_object", Document("[]", R"("T")"), TSongInfo{}},
        TV4Case{"entry_without_difficulty_adds_no_level",
                Document(R"([{"beatmapAuthors":{"mappers":["M"]}},{"difficulty":"Hard"}])"),
                TSongInfo{"T", "A", "M", "Hard"}},
        TV4Case{"difficulty_not_a_string_adds_an_empty_level",
                Document(R"([{"difficulty":"Easy"},{"difficulty":3},{"difficulty":"Hard"}])"),
                TSongInfo{"T", "A", "", "Easy,,Hard"}},
        TV4Case{"empty_first_difficulty_leaves_no_leading_comma",
                Document(R"([{"difficulty":""},{"difficulty":"Hard"}])"), TSongInfo{"T", "A", "", "Hard"}},
        TV4Case{"mappers_that_are_not_names",
                Document(R"([{"difficulty":"Easy","beatmapAuthors":{"mappers":["",3,null,["X"],{"a":"Y"},"M"]}}])"),
                TSongInfo{"T", "A", "M", "Easy"}},
        TV4Case{"mappers_outside_beatmap_authors",
                Document(R"([{"difficulty":"Easy","mappers":["X"],"beatmapAuthors":{"lighters":["Y"]}}])"),
                TSongInfo{"T", "A", "", "Easy"}},
        TV4Case{"beatmaps_not_an_array", Document(R"({"difficulty":"Easy"})"), TSongInfo{"T", "A", "", ""}},
        TV4Case{"entries_that_are_not_objects", Document(R"(["Easy",["Hard"],{"difficulty":"Normal"}])"),
                TSongInfo{"T", "A", "", "Normal"}},
        TV4Case{"later_title_wins", Document("[]", R"({"title":"First","title":"Second","author":"A"})"),
                TSongInfo{"Second", "A", "", ""}},
        TV4Case{"later_song_wins_whole", R"({"version":"4.0.0","song":{"title":"T","author":"A"},"song":{"title":"U"}})",
                TSongInfo{"U", "", "", ""}},
        TV4Case{"later_beatmaps_win",
                Document(R"([{"difficulty":"Easy","beatmapAuthors":{"mappers":["M"]}}],"difficultyBeatmaps":[])"),
                TSongInfo{"T", "A", "", ""}},
        TV4Case{"later_difficulty_and_mappers_win",
                Document(R"([{"difficulty":"Easy","difficulty":"Hard",)"
                         R"("beatmapAuthors":{"mappers":["X"],"mappers":["M"]}}])"),
                TSongInfo{"T", "A", "M", "Hard"}},
        TV4Case{"nested_look_alikes_ignored",
                R"({"version":"4.0.0","customData":{"song":{"title":"X"},"version":"3"},)"
                R"("song":{"title":"T","x":{"title":"Y"}}})",
                TSongInfo{"T", "", "", ""}}),
    [](const testing::TestParamInfo<TV4Case>& Info) { return std::string(Info.param.Name); });

// Anything else is no document of today's editors.
INSTANTIATE_TEST_SUITE_P(
    NotVersion4, SongInfoV4Read,
    testing::Values(
        TV4Case{"version_3", R"({"version":"3.2.0","song":{"title":"T"}})", std::nullopt},
        TV4Case{"version_a_number", R"({"version":4,"song":{"title":"T"}})", std::nullopt},
        TV4Case{"later_version_wins", R"({"version":"4.0.0","version":"2.0.0"})", std::nullopt},
        TV4Case{"no_version", R"({"song":{"title":"T"}})", std::nullopt},
        TV4Case{"version_only_nested", R"({"song":{"title":"T","version":"4.0.0"}})", std::nullopt},
        TV4Case{"root_an_array", R"([{"version":"4.0.0"}])", std::nullopt},
        TV4Case{"root_a_string", R"("4.0.0")", std::nullopt},
        TV4Case{"number_beyond_a_double", R"({"version":"4.0.0","song":{"title":"T"},"bpm":1e999999})", std::nullopt},
        TV4Case{"trailing_comma", R"({"version":"4.0.0","song":{"title":"T"},})", std::nullopt},
        TV4Case{"two_documents", R"({"version":"4.0.0"}{"version":"4.0.0"})", std::nullopt},
        TV4Case{"comment", R"({"version":"4.0.0"/* x */})", std::nullopt},
        TV4Case{"nul_byte_after_the_document", std::string(R"({"version":"4.0.0"})") + '\0' + "x", std::nullopt},
        TV4Case{"invalid_utf8_in_a_string", "{\"version\":\"4.0.0\",\"song\":{\"title\":\"\xC3\"}}", std::nullopt},
        TV4Case{"ends_inside_a_utf8_sequence", "{\"version\":\"4.0.0\",\"song\":{\"title\":\"\xF4", std::nullopt},
        TV4Case{"ends_inside_a_utf8_sequence_of_two", "{\"version\":\"4.0.0\",\"song\":{\"title\":\"\xF4\xF4", std::nullopt},
        TV4Case{"overlong_utf8", "{\"version\":\"4.0.0\",\"song\":{\"title\":\"\xC0\xAF\"}}", std::nullopt},
        TV4Case{"lone_high_surrogate_escape", R"({"version":"4.0.0","song":{"title":"\ud800"}})", std::nullopt},
        TV4Case{"lone_low_surrogate_escape", R"({"version":"4.0.0","song":{"subTitle":"\udc00"}})", std::nullopt},
        TV4Case{"surrogate_bytes", "{\"version\":\"4.0.0\",\"song\":{\"title\":\"\xED\xA0\x80\"}}", std::nullopt},
        TV4Case{"control_character_in_a_string", "{\"version\":\"4.0.0\",\"song\":{\"title\":\"a\tb\"}}",
                std::nullopt},
        TV4Case{"cut_short", R"({"version":"4.0.0","song":{"title":"T")", std::nullopt},
        TV4Case{"empty", "", std::nullopt}),
    [](const testing::TestParamInfo<TV4Case>& Info) { return std::string(Info.param.Name); });

std::string Nested(int Depth)
{
    // The arrays sit inside the root object, so the deepest level is Depth + 1. The song stands
    // before them, which shows that a refusal for depth also discards what was already read.
    return R"({"version":"4.0.0","song":{"title":"T"},"x":)" + std::string(static_cast<std::size_t>(Depth), '[') +
           std::string(static_cast<std::size_t>(Depth), ']') + "}";
}

TEST(SongInfoV4Hostile, NestingUpToTheBoundParsesAndDeeperIsNoDocument)
{
    // The root object and the "x" array are two of the levels.
    EXPECT_EQ(SongInfoV4(Nested(MaxJsonDepth - 1)), (TSongInfo{"T", "", "", ""}));
    // One array more makes MaxJsonDepth + 1 levels, the first depth that is refused.
    EXPECT_EQ(SongInfoV4(Nested(MaxJsonDepth)), std::nullopt);
}

TEST(SongInfoV4Hostile, MillionsOfLevelsDeepEndsWithoutAStackOverflow)
{
    // 8,388,608 levels: a parser that used a stack frame for each would need far more than 8 MiB
    // of stack, so the depth must be refused on the way down.
    const std::size_t Depth = 8u * 1024u * 1024u;
    EXPECT_EQ(SongInfoV4(R"({"version":"4.0.0","x":)" + std::string(Depth, '[') + std::string(Depth, ']') + "}"),
              std::nullopt);
    // Here the brackets are never closed, so the result must not depend on reaching the matching
    // ends.
    EXPECT_EQ(SongInfoV4(R"({"version":"4.0.0","x":)" + std::string(Depth, '[')), std::nullopt);
}

TEST(SongInfoV4Hostile, HugeArraysOfMappersGiveEachNameOnce)
{
    std::string Mappers = "[";
    // Index % 3 yields only M0, M1 and M2. With "Last" each list has 200,001 entries, and both
    // beatmaps use the same list, so about 400,000 names must shrink to four.
    for (int Index = 0; Index < 200000; ++Index)
        Mappers += R"("M)" + std::to_string(Index % 3) + R"(",)";
    Mappers += R"("Last"])";
    const std::optional<TSongInfo> Info =
        SongInfoV4(Document("[" + Beatmap("Standard", "Hard", Mappers) + "," + Beatmap("Standard", "Easy", Mappers) + "]"));
    // Ends the test on nullopt, since the lines below dereference Info.
    ASSERT_TRUE(Info);
    EXPECT_EQ(Info->LevelAuthor, "M0, M1, M2, Last");
    EXPECT_EQ(Info->Levels, "Hard,Easy");
}

TEST(SongInfoV4Hostile, ThousandsOfMappersEachOnceInTheOrderTheyFirstCome)
{
    std::string Names = "[";
    std::string Expected;
    // 7919 shares no factor with 5000, so Index * 7919 % 5000 takes each value from 0 to 4999
    // exactly once, in scattered order: 0, 2919, 838 and so on. A result sorted by name or number
    // would therefore not match Expected. The largest product, 4999 * 7919, is below 40 million
    // and fits an int.
    for (int Index = 0; Index < 5000; ++Index) {
        Names += R"(")" + std::to_string(Index * 7919 % 5000) + R"(",)";
        Expected += (Index > 0 ? ", " : "") + std::to_string(Index * 7919 % 5000);
    }
    // Overwrites the comma after the last name; a trailing comma would make the whole text
    // invalid.
    Names.back() = ']';
    const std::optional<TSongInfo> Info = SongInfoV4(
        Document("[" + Beatmap("Standard", "Hard", Names) + "," + Beatmap("Lawless", "Hard", R"(["4999","new"])") + "," +
                 Beatmap("OneSaber", "Easy", Names) + "]"));
    ASSERT_TRUE(Info);
    // "4999" already came in the first beatmap, so the second adds only "new", and the third,
    // repeating the first list, adds nothing.
    EXPECT_EQ(Info->LevelAuthor, Expected + ", new");
    EXPECT_EQ(Info->Levels, "Hard,Hard,Easy");
}

} // namespace
