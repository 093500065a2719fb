/*
 * Checks how a new file name is put together from a song's fields and the extension of its present
 * name. One table covers the extension alone, the other the joined form "author - title (levels)"
 * followed by that extension. The second table leans on the rule of the first, as its rows with no
 * dot, or with only a leading one, end without an extension.
 */
#include "util/newfilename.h"

#include <gtest/gtest.h>

namespace {

struct TExtensionCase {
    const char* Name;
    std::string Caption;
    std::string Extension;
};

class FileNameExtension : public testing::TestWithParam<TExtensionCase> {};

TEST_P(FileNameExtension, IsTheTextFromTheLastDot)
{
    // The leading :: is needed: inside the test the bare name means the fixture class, which hides
    // the function of the same name.
    EXPECT_EQ(::FileNameExtension(GetParam().Caption), GetParam().Extension);
}

// A dot at index 0 does not start an extension, so ".zip" gives nothing, while in "..zip" the last
// dot is at index 1 and counts. The extension includes its dot, which is why "name." gives "." and
// not an empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileNameExtension,
    testing::Values(TExtensionCase{"Plain", "1a2f.zip", ".zip"},
                    TExtensionCase{"LastDotOnlyAndCaseKept", "song.pack.ZIP", ".ZIP"},
                    TExtensionCase{"NoDot", "archive", ""},
                    TExtensionCase{"OnlyDotIsTheFirstCharacter", ".zip", ""},
                    TExtensionCase{"TwoLeadingDots", "..zip", ".zip"},
                    TExtensionCase{"TrailingDot", "name.", "."},
                    TExtensionCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<TExtensionCase>& Info) { return std::string(Info.param.Name); });

struct TComposeCase {
    const char* Name;
    std::string SongAuthor;
    std::string SongName;
    std::string Levels;
    // Only the extension of this reaches the result; the "1a2f" before it is dropped.
    std::string Caption;
    std::string NewFileName;
};

class ComposeNewFileName : public testing::TestWithParam<TComposeCase> {};

TEST_P(ComposeNewFileName, JoinsTheFieldsUnchanged)
{
    const TComposeCase& Case = GetParam();
    EXPECT_EQ(::ComposeNewFileName(Case.SongAuthor, Case.SongName, Case.Levels, Case.Caption), Case.NewFileName);
}

// Empty levels take away the brackets and the blank before them, but a single blank counts as
// levels and keeps them. The " - " stays even between two empty fields, giving " - .zip". Nothing
// is trimmed or replaced, so "/" and "?" come through, and a caller can't take the result as a
// name that every file system accepts.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeNewFileName,
    testing::Values(
        TComposeCase{"AllFields", "Artist", "Title", "Easy,Normal,Expert", "1a2f.zip",
                     "Artist - Title (Easy,Normal,Expert).zip"},
        TComposeCase{"NoLevels", "Artist", "Title", "", "1a2f.zip", "Artist - Title.zip"},
        TComposeCase{"NoExtension", "Artist", "Title", "Hard", "archive", "Artist - Title (Hard)"},
        TComposeCase{"LevelsOneBlank", "Artist", "Title", " ", "1a2f.zip", "Artist - Title ( ).zip"},
        TComposeCase{"EmptyAuthor", "", "Title", "Hard", "1a2f.zip", " - Title (Hard).zip"},
        TComposeCase{"EmptySongName", "Artist", "", "Hard", "1a2f.zip", "Artist -  (Hard).zip"},
        TComposeCase{"NothingButTheExtension", "", "", "", "1a2f.zip", " - .zip"},
        TComposeCase{"ReservedCharactersStay", "Left/Right", "Why?", "ExpertPlus", "1a2f.zip",
                     "Left/Right - Why? (ExpertPlus).zip"},
        TComposeCase{"BlanksAtTheEdgesStay", " Artist ", " Title ", "Hard ", "x.zip", " Artist  -  Title  (Hard ).zip"},
        TComposeCase{"UpperCaseExtensionKept", "Artist", "Title", "", "song.pack.ZIP", "Artist - Title.ZIP"},
        TComposeCase{"OnlyDotFirst", "Artist", "Title", "", ".zip", "Artist - Title"},
        TComposeCase{"NonAscii", "\xE5\x88\x9D\xE9\x9F\xB3", "Caf\xC3\xA9", "Expert", "x.zip",
                     "\xE5\x88\x9D\xE9\x9F\xB3 - Caf\xC3\xA9 (Expert).zip"}),
    [](const testing::TestParamInfo<TComposeCase>& Info) { return std::string(Info.param.Name); });

} // namespace
