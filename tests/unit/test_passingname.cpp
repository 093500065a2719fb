/*
 * Checks the interim name a file carries while its rename is under way, and the UTF-16 length by
 * which file names are measured. Table rows hold the inputs and the exact result expected, and one
 * parameterised body runs for each row. The rows fix an order of shortening: the new name gives
 * way first, then the old one, and the extension is dropped last.
 */
#include "util/passingname.h"
#include "util/unicodetext.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TPassingCase {
    // Becomes part of the test's name, so it must be unique in its suite and hold only ASCII
    // letters, digits and underscores.
    const char* Name;
    std::string OldName;
    std::string NewName;
    std::size_t MaxBytes;
    int Attempt;
    std::string Passing;
};

void PrintTo(const TPassingCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class PassingName : public testing::TestWithParam<TPassingCase> {};

TEST_P(PassingName, TellsWhichPackageAndWhatIsUnderWay)
{
    const TPassingCase& Case = GetParam();
    // The leading :: is needed: inside the test the plain name means the fixture class, not the
    // function.
    const std::string Passing = ::PassingName(Case.OldName, Case.NewName, Case.MaxBytes, Case.Attempt);

    EXPECT_EQ(Passing, Case.Passing);
    EXPECT_LE(Passing.size(), Case.MaxBytes);
    EXPECT_NE(Passing.front(), '.');
    // Cut only between characters: the name stays the text it was.
    EXPECT_EQ(Utf8PrefixLength(Passing, Passing.size()), Passing.size());
}

const std::string Night = "\xE5\xA4\x9C"; // three bytes, one character

// The fixed words take 14 + 17 = 31 bytes. With an 8-byte old name and ".zip" that makes 43, so a
// limit of 48 leaves 5 bytes for the new name, ABCDE. At 40 the new name is empty and 40 - 35
// leaves abcde of the old one; at 33 the extension goes too and 2 bytes remain, ab.
INSTANTIATE_TEST_SUITE_P(
    Names, PassingName,
    testing::Values(
        TPassingCase{"LetterCase", "night drive.zip", "Night Drive.zip", 255, 1,
                     "night drive (renaming to Night Drive by VorskRenamer).zip"},
        TPassingCase{"SecondAttemptNumbered", "night drive.zip", "Night Drive.zip", 255, 2,
                     "night drive (renaming to Night Drive by VorskRenamer 2).zip"},
        TPassingCase{"ExtensionChangesCase", "song.ZIP", "Song.zip", 255, 1,
                     "song (renaming to Song by VorskRenamer).ZIP"},
        TPassingCase{"NoExtension", "readme", "README", 255, 1, "readme (renaming to README by VorskRenamer)"},
        TPassingCase{"HiddenNameMadeVisible", "...and you.zip", "...And You.zip", 255, 1,
                     "and you (renaming to ...And You by VorskRenamer).zip"},
        TPassingCase{"OnlyAnExtension", ".zip", ".ZIP", 255, 1, "zip (renaming to .ZIP by VorskRenamer)"},
        TPassingCase{"NewNameShortenedFirst", "abcdefgh.zip", "ABCDEFGH.zip", 48, 1,
                     "abcdefgh (renaming to ABCDE by VorskRenamer).zip"},
        TPassingCase{"OldNameShortenedNext", "abcdefgh.zip", "ABCDEFGH.zip", 40, 1,
                     "abcde (renaming to  by VorskRenamer).zip"},
        TPassingCase{"ExtensionDroppedLast", "abcdefgh.zip", "ABCDEFGH.zip", 33, 1,
                     "ab (renaming to  by VorskRenamer)"},
        TPassingCase{"CutBetweenCharacters", Night + Night + "a.zip", Night + Night + "A.zip", 45, 1,
                     Night + Night + "a (renaming to " + Night + " by VorskRenamer).zip"}),
    [](const testing::TestParamInfo<TPassingCase>& Info) { return std::string(Info.param.Name); });

TEST(PassingNameLength, FitsTheLongestNamesOfEveryDrive)
{
    const std::string Old = std::string(200, 'a') + ".zip";
    const std::string New = std::string(200, 'A') + ".zip";
    // Old name, fixed words and extension need 200 + 31 + 4 = 235 bytes: 255 has 20 left for the
    // new name, while 143 and 60 cut the old name to 108 and 25.
    for (const std::size_t Longest : {std::size_t{255}, std::size_t{143}, std::size_t{60}}) {
        const std::string Passing = ::PassingName(Old, New, Longest);
        EXPECT_EQ(Passing.size(), Longest);
        EXPECT_TRUE(Passing.ends_with(" by VorskRenamer).zip")) << Passing;
        EXPECT_TRUE(Passing.starts_with("aaaa")) << Passing;
    }
}

struct TLengthCase {
    const char* Name;
    std::string Text;
    std::size_t Units;
};

class Utf16LengthOf : public testing::TestWithParam<TLengthCase> {};

TEST_P(Utf16LengthOf, CountsAsWindowsCountsNames)
{
    EXPECT_EQ(Utf16Length(GetParam().Text), GetParam().Units);
}

// A character beyond the basic plane counts two units, a surrogate pair. Bytes that form no valid
// UTF-8 count one each, so "a" and a sequence cut after two bytes make 3.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf16LengthOf,
    testing::Values(TLengthCase{"Ascii", "Night Drive.zip", 15}, TLengthCase{"TwoByteCharacters", "Caf\xC3\xA9", 4},
                    TLengthCase{"ThreeByteCharacters", Night + Night, 2},
                    TLengthCase{"BeyondTheBasicPlane", "\xF0\x9F\x8E\xB5", 2},
                    TLengthCase{"Latin1BytesOneEach", "caf\xE9.zip", 8},
                    TLengthCase{"TruncatedSequence", "a\xE5\xA4", 3}),
    [](const testing::TestParamInfo<TLengthCase>& Info) { return std::string(Info.param.Name); });

} // namespace
