/*
 * Runs tables of cases through two string functions and compares the results exactly. A case
 * struct supplies the arguments and the expected result, the instantiation turns a row into a
 * test, and the single test body makes the call. Both functions share one way of counting:
 * occurrences start at 1, and matches do not overlap.
 */
#include "util/brelt_strutils.h"

#include <gtest/gtest.h>

namespace {

struct TPosCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* Name;
    std::string SubStr;
    std::string SourceStr;
    std::int64_t Occurance;
    bool IgnorCase;
    // Position of the match counted from 1 in bytes; 0 means there is none.
    std::int64_t Expected;
};

class BreltPos : public testing::TestWithParam<TPosCase> {};

TEST_P(BreltPos, FindsTheNthOccurrence)
{
    const TPosCase& Case = GetParam();
    EXPECT_EQ(Brelt_Pos(Case.SubStr, Case.SourceStr, Case.Occurance, Case.IgnorCase), Case.Expected);
}

// After a match the search goes on behind it: "aa" in "aaaa" is found at 1 and then at 3, while
// "aaa" has no second match. Ignoring case folds ASCII letters only, so the UTF-8 bytes of an
// upper and a lower case accented e stay different.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreltPos,
    testing::Values(
        TPosCase{"second_a_in_banana", "a", "banana", 2, false, 4},
        TPosCase{"fourth_a_missing", "a", "banana", 4, false, 0},
        TPosCase{"ignore_case_finds_AN", "AN", "banana", 1, true, 2},
        TPosCase{"case_matters_by_default", "AN", "banana", 1, false, 0},
        TPosCase{"no_overlap", "aa", "aaaa", 2, false, 3},
        TPosCase{"no_overlap_short", "aa", "aaa", 2, false, 0},
        TPosCase{"runs_out_early", "x", "axb", 3, false, 0},
        TPosCase{"empty_substr", "", "abc", 1, false, 0},
        TPosCase{"empty_source", "a", "", 1, false, 0},
        TPosCase{"occurrence_zero", "a", "abc", 0, false, 0},
        TPosCase{"occurrence_negative", "a", "abc", -5, false, 0},
        TPosCase{"huge_occurrence", "a", "aaa", INT64_MAX, false, 0},
        TPosCase{"ignore_case_folds_ascii_only", "\xC3\x89", "\xC3\xA9", 1, true, 0},
        TPosCase{"substr_longer_than_source", "abcd", "abc", 1, false, 0},
        TPosCase{"first_occurrence_at_end", "c", "abc", 1, false, 3}),
    [](const testing::TestParamInfo<TPosCase>& Info) { return std::string(Info.param.Name); });

struct TBetweenCase {
    const char* Name;
    std::string Marker;
    std::string AText;
    // Counts pairs, not markers: pair n lies between markers 2n-1 and 2n.
    std::int64_t Occurance;
    bool IgnorCase;
    std::string Expected;
};

class BreltGetStrBetweenMarkers : public testing::TestWithParam<TBetweenCase> {};

TEST_P(BreltGetStrBetweenMarkers, CutsThePair)
{
    const TBetweenCase& Case = GetParam();
    EXPECT_EQ(Brelt_GetStrBetweenMarkers(Case.Marker, Case.AText, Case.Occurance, Case.IgnorCase),
              Case.Expected);
}

// In "a##b##c##d##" pair 2 uses the third and fourth marker and gives "d"; "c" lies between two
// pairs and is not returned. An empty result can mean adjacent markers or a missing pair, and the
// caller cannot tell which. A backslash does not protect a quote, so the escaped quote ends the
// value early. INT64_MAX as the pair number must give an empty text although doubling it would
// overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, BreltGetStrBetweenMarkers,
    testing::Values(
        TBetweenCase{"first_pair", "##", "a##b##c##d##", 1, false, "b"},
        TBetweenCase{"second_pair", "##", "a##b##c##d##", 2, false, "d"},
        TBetweenCase{"ignore_case_keeps_text_case", "X", "aXbxc", 1, true, "b"},
        TBetweenCase{"one_marker_only", "X", "aXbxc", 1, false, ""},
        TBetweenCase{"song_name_key", "\"", "  \"_songName\": \"My Song\"", 1, false, "_songName"},
        TBetweenCase{"song_name_value", "\"", "  \"_songName\": \"My Song\"", 2, false, "My Song"},
        TBetweenCase{"third_pair_missing", "\"", "  \"_songName\": \"My Song\"", 3, false, ""},
        TBetweenCase{"adjacent_markers", "\"", "\"_songName\": \"\"", 2, false, ""},
        TBetweenCase{"fourth_marker_missing", "\"", "\"_songName\": \"Hello", 2, false, ""},
        TBetweenCase{"escaped_quote_cuts", "\"", "\"_songName\": \"Say \\\"Hi\\\"\"", 2, false, "Say \\"},
        TBetweenCase{"incomplete_last_pair", "\"", "\"a\" \"b\" \"c", 2, false, "b"},
        TBetweenCase{"incomplete_last_pair_ignored", "\"", "\"a\" \"b\" \"c", 3, false, ""},
        TBetweenCase{"markers_do_not_overlap", "aa", "aaaaa", 1, false, ""},
        TBetweenCase{"empty_marker", "", "abc", 1, false, ""},
        TBetweenCase{"empty_text", "\"", "", 1, false, ""},
        TBetweenCase{"pair_zero", "\"", "\"a\"", 0, false, ""},
        TBetweenCase{"pair_negative", "\"", "\"a\"", -3, false, ""},
        TBetweenCase{"pair_overflowing", "\"", "\"a\"", INT64_MAX, false, ""},
        TBetweenCase{"multibyte_value", "\"", "\"k\":\"\xE6\x97\xA5\xE6\x9C\xAC\"", 2, false,
                     "\xE6\x97\xA5\xE6\x9C\xAC"}),
    [](const testing::TestParamInfo<TBetweenCase>& Info) { return std::string(Info.param.Name); });

} // namespace
