/*
 * Checks how file names are judged, measured and shown for two kinds of drive. A table of names
 * goes through NameFaultOf twice, with the Windows rules on and off, and both answers are compared
 * whole: the kind of fault and the text that caused it. Plain tests cover NameLength, whose unit
 * depends on the rules handed in, and VisibleName, which takes none.
 */
#include "util/filenamerules.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TFaultCase {
    const char* Name;
    // A std::string and not a C string, because the Nul case has a zero byte inside:
    // "Night\0Drive.zip" is built with its full length of 15.
    std::string FileName;
    TNameFault OnWindowsDrives;
    TNameFault OnLinuxDrives;
};

// GoogleTest finds this through the namespace of TFaultCase, so the two must stay together.
// Without it a failing case is printed as raw bytes.
void PrintTo(const TFaultCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class NameFaults : public testing::TestWithParam<TFaultCase> {};

TEST_P(NameFaults, FollowTheDrivesRules)
{
    EXPECT_EQ(NameFaultOf(GetParam().FileName, true), GetParam().OnWindowsDrives);
    EXPECT_EQ(NameFaultOf(GetParam().FileName, false), GetParam().OnLinuxDrives);
}

const TNameFault NoFault{};

// A name with several faults is expected to report the first one in it: "a<b>c.zip" gives "<", and
// "\r\n" gives "\r". Literals such as "\x85" "B.zip" are split because the B would otherwise be
// read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Names, NameFaults,
    testing::Values(
        TFaultCase{"Plain", "Artist - Title (Easy).zip", NoFault, NoFault},
        TFaultCase{"Colon", "Subaru - Re:Zero (Hard).zip", {TNameFaultKind::ReservedCharacter, ":"}, NoFault},
        TFaultCase{"QuestionMark", "Band - Why? (Easy).zip", {TNameFaultKind::ReservedCharacter, "?"}, NoFault},
        TFaultCase{"EachReservedCharacterIsNamed", "a<b>c.zip", {TNameFaultKind::ReservedCharacter, "<"}, NoFault},
        TFaultCase{"QuotesAndBars", "Say \"Hi\" | Bye.zip", {TNameFaultKind::ReservedCharacter, "\""}, NoFault},
        TFaultCase{"Asterisk", "Stars * Stripes.zip", {TNameFaultKind::ReservedCharacter, "*"}, NoFault},
        TFaultCase{"Tab", "A\tB.zip", {TNameFaultKind::ControlCharacter, "\t"},
                   {TNameFaultKind::ControlCharacter, "\t"}},
        TFaultCase{"PastedLineBreak", "Night\r\nDrive.zip", {TNameFaultKind::ControlCharacter, "\r"},
                   {TNameFaultKind::ControlCharacter, "\r"}},
        TFaultCase{"NextLine", "A\xC2\x85" "B.zip", {TNameFaultKind::ControlCharacter, "\xC2\x85"},
                   {TNameFaultKind::ControlCharacter, "\xC2\x85"}},
        TFaultCase{"Nul", std::string("Night\0Drive.zip", 15), {TNameFaultKind::NulCharacter, std::string(1, '\0')},
                   {TNameFaultKind::NulCharacter, std::string(1, '\0')}},
        TFaultCase{"TrailingDot", "Artist - Title.", {TNameFaultKind::TrailingDot, "."}, NoFault},
        TFaultCase{"TrailingBlank", "Artist - Title ", {TNameFaultKind::TrailingBlank, " "}, NoFault},
        TFaultCase{"LeadingBlankAndInnerDotsAreFine", " A.B - C.zip", NoFault, NoFault},
        TFaultCase{"Delete", "A\x7F.zip", {TNameFaultKind::ControlCharacter, "\x7F"},
                   {TNameFaultKind::ControlCharacter, "\x7F"}},
        TFaultCase{"LettersAfterTheControlRangeAreFine", "\xC2\xA0\xC3\x85.zip", NoFault, NoFault},
        TFaultCase{"NonAscii", "\xE5\xA4\x9C - Bj\xC3\xB6rk.zip", NoFault, NoFault}),
    [](const testing::TestParamInfo<TFaultCase>& Info) { return std::string(Info.param.Name); });

TEST(NameLength, CountsBytesOrTheUtf16UnitsOfDrivesWindowsReads)
{
    const TNamingRules Linux{false, ""};
    const TNamingRules ExFat{true, "exFAT"};
    EXPECT_EQ(NameLength("Title.zip", Linux), 9u);
    EXPECT_EQ(NameLength("Title.zip", ExFat), 9u);
    // Two-byte and three-byte characters take one unit, four-byte ones two.
    EXPECT_EQ(NameLength("Bj\xC3\xB6rk", Linux), 6u);
    EXPECT_EQ(NameLength("Bj\xC3\xB6rk", ExFat), 5u);
    // Three bytes plus four make 7 here; the same text is one unit plus a surrogate pair, so 3, on
    // exFAT.
    EXPECT_EQ(NameLength("\xE5\xA4\x9C\xF0\x9F\x90\x8E", Linux), 7u);
    EXPECT_EQ(NameLength("\xE5\xA4\x9C\xF0\x9F\x90\x8E", ExFat), 3u);
}

TEST(VisibleName, ShowsControlCharactersAsTheirPictures)
{
    EXPECT_EQ(VisibleName("Artist - Title.zip"), "Artist - Title.zip");
    EXPECT_EQ(VisibleName(std::string("Night\0Drive", 11)), "Night\xE2\x90\x80" "Drive");
    // The picture is U+2400 plus the code: tab, 9, becomes U+2409 (E2 90 89). Delete lies outside
    // that run and has its own picture, U+2421 (E2 90 A1).
    EXPECT_EQ(VisibleName("A\tB\x1F\x7F"), "A\xE2\x90\x89" "B\xE2\x90\x9F\xE2\x90\xA1");
    EXPECT_EQ(VisibleName("Bj\xC3\xB6rk"), "Bj\xC3\xB6rk");
}

} // namespace
