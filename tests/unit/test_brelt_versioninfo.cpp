/*
 * Checks the path of version details from resource bytes to window caption. Most tests build a
 * store, write it to bytes, read it back and look at the store or at the details taken from it;
 * others damage the bytes or compare them with what a resource compiler produced. The caption
 * tests pass fixed details and years, so they don't depend on the clock. The tests of the
 * program's own details share a process-wide resource source, which must be set before the details
 * are fetched and cleared afterwards. On Windows the system's own reading serves as a second
 * opinion.
 */
#include "tests/support/cannotrun.h"
#include "tests/support/testfolder.h"
#include "util/brelt_versioninfo.h"
#include "platform/versiondata/ownversionresource.h"
#include "util/versionresourcereader.h"
#include "util/versionresourcewriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/windows/widetext.h"

#include <cwchar>

#include <windows.h>
#endif

namespace {

using TBytes = std::vector<std::uint8_t>;

// Turns two digits at a time into one byte, so "2001" gives 0x20, 0x01. A single digit left at the
// end is dropped, and text that is not hexadecimal makes std::stoi throw.
TBytes BytesFromHex(std::string_view Hex)
{
    TBytes Bytes;
    for (std::size_t At = 0; At + 1 < Hex.size(); At += 2)
        Bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(Hex.substr(At, 2)), nullptr, 16)));
    return Bytes;
}

std::size_t AlignedTo4(std::size_t Offset)
{
    // Integer division drops the remainder after adding 3: 5 becomes 8, and 8 stays 8.
    return (Offset + 3) / 4 * 4;
}

TVersionFixedInfo FileVersion(std::uint16_t Major, std::uint16_t Minor, std::uint16_t Revision,
                              std::uint16_t Build)
{
    TVersionFixedInfo Fixed;
    // The upper half is widened before the shift, because a 16-bit value would be promoted to a
    // signed int and a large one would reach its sign bit. Version 1, 2 becomes 0x00010002.
    Fixed.FileVersionMS = (std::uint32_t{Major} << 16) | Minor;
    Fixed.FileVersionLS = (std::uint32_t{Revision} << 16) | Build;
    return Fixed;
}

// The low word is the language and the high word the code page (0x04E4 is 1252). Table names put
// the language first, so this value belongs to the table "040904E4".
constexpr std::uint32_t EnglishUs1252 = 0x04E40409;
constexpr std::uint32_t German1200 = 0x04B00407;

TVersionStore StoreWithTables(std::vector<TVersionStringTable> Tables, std::vector<std::uint32_t> Translations)
{
    TVersionStore Store;
    Store.Fixed = FileVersion(1, 2, 3, 4);
    Store.StringTables = std::move(Tables);
    Store.Translations = std::move(Translations);
    return Store;
}

// The details as the program gets them: through the bytes and the reader.
TAppDetails DetailsThroughBytes(const TVersionStore& Store)
{
    // Going through the bytes means a fault in the writer or the reader shows up in the tests of
    // the details too.
    return AppDetailsFromStore(ReadVersionResource(WriteVersionResource(Store)));
}

// The seven texts in the order the details are looked up.
std::vector<std::string> TextsOf(const TAppDetails& AppDetails)
{
    // The expected lists in the text cases rely on this order; changing it means reordering all of
    // them.
    return {AppDetails.ProductName, AppDetails.LegalCopyright, AppDetails.LegalTrademarks,
            AppDetails.Comments,    AppDetails.CompanyName,    AppDetails.FileDescription,
            AppDetails.ProductVersion};
}


// ---------------------------------------------------------------------------
// The resource bytes

// Written by a resource compiler from FILEVERSION 1,2,3,4, PRODUCTVERSION
// 5,6,7,8, one table with "ProductName" "Ab" and an empty "Comments", and
// the translation 0x0409, 1252.
constexpr std::string_view CompiledSample =
    "200134000000560053005F00560045005200530049004F004E005F0049004E00"
    "46004F0000000000BD04EFFE0000010002000100040003000600050008000700"
    "3F0000000000000004000400010000000000000000000000000000007E000000"
    "010053007400720069006E006700460069006C00650049006E0066006F000000"
    "5A00000001003000340030003900300034004500340000002600030001005000"
    "72006F0064007500630074004E0061006D006500000000004100620000000000"
    "1A000100010043006F006D006D0065006E007400730000000000000044000000"
    "0100560061007200460069006C00650049006E0066006F000000000024000400"
    "00005400720061006E0073006C006100740069006F006E00000000000904E404";

// The same content as the compiled sample, written out by hand. The two must be changed together.
TVersionStore CompiledSampleStore()
{
    TVersionStore Store;
    Store.Fixed = FileVersion(1, 2, 3, 4);
    // Packed like the file version, with 5 and 6 in the upper and lower half, then 7 and 8.
    Store.Fixed->ProductVersionMS = 0x00050006;
    Store.Fixed->ProductVersionLS = 0x00070008;
    Store.Fixed->FileFlagsMask = 0x3F;
    Store.Fixed->FileOS = 0x40004;
    Store.Fixed->FileType = 0x1;
    Store.StringTables = {{u"040904E4", {{u"ProductName", u"Ab"}, {u"Comments", u""}}}};
    Store.Translations = {EnglishUs1252};
    return Store;
}

TEST(VersionResource, MatchesTheLayoutOfAResourceCompiler)
{
    const TBytes Compiled = BytesFromHex(CompiledSample);
    // Both directions are held against bytes made elsewhere. A round trip alone would not notice a
    // layout mistake that reader and writer have in common.
    EXPECT_EQ(ReadVersionResource(Compiled), CompiledSampleStore());
    EXPECT_EQ(WriteVersionResource(CompiledSampleStore()), Compiled);
}

TEST(VersionResource, KeepsEveryPartThroughWriteAndRead)
{
    TVersionFixedInfo Fixed;
    // Counting up gives the twelve fields different values, so two swapped fields cannot compare
    // equal. The four bytes of the start value differ as well, which exposes a wrong byte order.
    std::uint32_t Counter = 0x01020304;
    for (std::uint32_t* Field : {&Fixed.StrucVersion, &Fixed.FileVersionMS, &Fixed.FileVersionLS,
                                 &Fixed.ProductVersionMS, &Fixed.ProductVersionLS, &Fixed.FileFlagsMask,
                                 &Fixed.FileFlags, &Fixed.FileOS, &Fixed.FileType, &Fixed.FileSubtype,
                                 &Fixed.FileDateMS, &Fixed.FileDateLS})
        *Field = Counter++;
    TVersionStore Full;
    Full.Fixed = Fixed;
    // Keys and values of odd and even length need different padding, one value is empty, and one
    // holds a character outside the 16-bit range. The second table has no strings, and its name
    // differs from the third only in case; both must survive as separate tables.
    Full.StringTables = {
        {u"040704B0", {{u"A", u"odd"}, {u"Even", u""}, {u"Song", u"V\u00F6rsk \U0001F3B5"}}},
        {u"040904e4", {}},
        {u"040904E4", {{u"ProductName", u"Vorsk"}}},
    };
    Full.Translations = {German1200, EnglishUs1252};
    TVersionStore TablesOnly = Full;
    // Leaves a store with tables alone, so the optional parts are also tested as absent rather
    // than as zero.
    TablesOnly.Fixed.reset();
    TablesOnly.Translations.clear();

    // The last store is completely empty. It must still come back as a store, not as the "no
    // store" result that foreign bytes give.
    for (const TVersionStore& Store : {Full, TablesOnly, TVersionStore{}}) {
        SCOPED_TRACE(testing::PrintToString(WriteVersionResource(Store)));
        EXPECT_EQ(ReadVersionResource(WriteVersionResource(Store)), Store);
    }
}

TEST(VersionResource, FindsNoStoreInOtherBytes)
{
    TBytes OtherRootKey = WriteVersionResource(CompiledSampleStore());
    // Three 16-bit words come before the root key, so byte 6 is the low byte of its first letter.
    OtherRootKey[6] = 'W';
    TBytes ZeroLength = WriteVersionResource(CompiledSampleStore());
    // The first word is the root block's length, which now claims that nothing is there.
    ZeroLength[0] = ZeroLength[1] = 0;

    // The second entry has five bytes, one too few for the six-byte block header.
    for (const TBytes& Bytes : {TBytes{}, TBytes{0x20, 0x01, 0x34, 0x00, 0x00}, OtherRootKey, ZeroLength})
        EXPECT_EQ(ReadVersionResource(Bytes), std::nullopt) << testing::PrintToString(Bytes);
}

TEST(VersionResource, ReadsTheIntactPartOfACutResource)
{
    const TVersionStore Store = CompiledSampleStore();
    TVersionStore WithoutTranslations = Store;
    WithoutTranslations.Translations.clear();
    // The translations come last, so the bytes without them are a prefix;
    // the root still claims the full length.
    const TBytes Full = WriteVersionResource(Store);
    // Writing the store without translations gives the length at which to cut. The root's length
    // then points past the end of the span, and the reader has to go by the bytes it really has.
    const std::size_t CutSize = WriteVersionResource(WithoutTranslations).size();

    EXPECT_EQ(ReadVersionResource(std::span(Full).first(CutSize)), WithoutTranslations);
}

TEST(VersionResource, EndsAListAtABlockTooShortForItsHeader)
{
    const TVersionStringTable OneString{u"040904E4", {{u"ProductName", u"Ab"}}};
    TVersionStringTable TwoStrings = OneString;
    TwoStrings.Strings.push_back({u"Comments", u"Cd"});
    // A resource with only the first string ends where that string ends. Rounded up to a multiple
    // of 4, its size is therefore the offset at which the second string starts in the longer
    // resource.
    const std::size_t SecondStringAt = AlignedTo4(WriteVersionResource(StoreWithTables({OneString}, {})).size());

    // All three lengths are below the six bytes of a header. A reader that moved on by such a
    // length would stand still at 0 or land inside the block.
    for (const std::uint8_t Length : {0, 1, 5}) {
        TBytes Bytes = WriteVersionResource(StoreWithTables({TwoStrings}, {EnglishUs1252}));
        Bytes[SecondStringAt] = Length;
        Bytes[SecondStringAt + 1] = 0;
        // Only the rest of the string list is lost. The translation behind it is still read, since
        // the enclosing block keeps its own length.
        EXPECT_EQ(ReadVersionResource(Bytes), StoreWithTables({OneString}, {EnglishUs1252}))
            << "second string's length " << int{Length};
    }
}

TEST(VersionResource, LeavesOutAFixedPartWithoutItsSignature)
{
    TBytes Bytes = WriteVersionResource(CompiledSampleStore());
    // The header takes 6 bytes and the root key 32 (15 letters and a zero, two bytes each), which
    // makes 38, rounded up to 40.
    Bytes[40] ^= 0xFF; // first byte of the signature, after the 32-bit aligned root key
    // Everything but the fixed part is expected unchanged: a bad signature costs the version
    // numbers, not the texts.
    TVersionStore Expected = CompiledSampleStore();
    Expected.Fixed.reset();

    EXPECT_EQ(ReadVersionResource(Bytes), Expected);
}

// Two tables, an empty value and two translations give the prefix and damage tests several nested
// lists to cut through.
TBytes TwoTableResource()
{
    return WriteVersionResource(StoreWithTables(
        {{u"040704B0", {{u"ProductName", u"Eins"}}}, {u"040904E4", {{u"ProductName", u"One"}, {u"Comments", u""}}}},
        {German1200, EnglishUs1252}));
}

// Each prefix is read twice: once followed by the rest of the resource, once
// followed by zeros. A read past the end of the prefix would see the two differ.
TEST(VersionResource, NeverReadsPastTheEnd)
{
    const TBytes Full = TwoTableResource();
    // Runs from the empty prefix to the whole resource, both included, so the cut falls once at
    // every byte.
    for (std::size_t Size = 0; Size <= Full.size(); ++Size) {
        TBytes ZerosAfter = Full;
        std::fill(ZerosAfter.begin() + static_cast<std::ptrdiff_t>(Size), ZerosAfter.end(), 0);
        // Both spans lie inside larger buffers, so reading too far would not crash here; it can
        // only show as a difference between the two results.
        EXPECT_EQ(ReadVersionResource(std::span(Full).first(Size)),
                  ReadVersionResource(std::span(ZerosAfter).first(Size)))
            << "prefix of " << Size << " bytes";
    }
}

// Damaged copies, each in a buffer of its exact size so that a memory
// checker sees any read past the end.
TEST(VersionResource, SurvivesDamagedBytes)
{
    const TBytes Full = TwoTableResource();
    // The fixed seed repeats the same damage on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 Random(20200101);
    std::uniform_int_distribution<std::size_t> Position(0, Full.size() - 1);
    std::uniform_int_distribution<int> Byte(0, 255);
    // Nothing is compared, because damaged bytes have no agreed result. The test passes when
    // reading and taking the details finishes without a crash, an exception or an endless loop.
    for (int Round = 0; Round < 5000; ++Round) {
        TBytes Damaged = Full;
        // One to four bytes are overwritten, depending on the round. Two changes may hit the same
        // place, or write the value that was already there.
        for (int Change = 0; Change < 1 + Round % 4; ++Change)
            Damaged[Position(Random)] = static_cast<std::uint8_t>(Byte(Random));
        // Every third round also cuts the copy to a random length, from 0 to one byte less than
        // the full size.
        Damaged.resize(Round % 3 == 0 ? Position(Random) : Damaged.size());
        // Shrinking the size alone would keep the old memory, and a read just past the new end
        // would go unnoticed.
        Damaged.shrink_to_fit();
        (void)AppDetailsFromStore(ReadVersionResource(Damaged));
    }
}

// ---------------------------------------------------------------------------
// Choosing the string table

struct TTableChoiceCase {
    const char* Name;
    std::vector<TVersionStringTable> Tables;
    // Order matters here, because only the first entry takes part in the choice.
    std::vector<std::uint32_t> Translations;
    std::string ExpectedProductName;
};

class AppDetailsTableChoice : public testing::TestWithParam<TTableChoiceCase> {};

TEST_P(AppDetailsTableChoice, TakesTheTextsFromTheChosenTable)
{
    const TTableChoiceCase& Case = GetParam();
    // The tables of a case hold different product names, so this one text tells which table was
    // chosen.
    EXPECT_EQ(DetailsThroughBytes(StoreWithTables(Case.Tables, Case.Translations)).ProductName,
              Case.ExpectedProductName);
}

TVersionStringTable Named(std::u16string Name, std::u16string ProductName)
{
    return {std::move(Name), {{u"ProductName", std::move(ProductName)}}};
}

// The first translation is turned into a table name, language first: 0x04E40409 asks for
// "040904E4", compared without regard to case. If several tables match, the last is taken. With no
// translation, or with one that matches no table, such as 0x04B00409 asking for "040904B0", the
// first table is used; later translations are not tried.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppDetailsTableChoice,
    testing::Values(
        TTableChoiceCase{"translation_names_the_second_table",
                         {Named(u"040704B0", u"German"), Named(u"040904E4", u"English")}, {EnglishUs1252}, "English"},
        TTableChoiceCase{"translation_names_the_first_table",
                         {Named(u"040904E4", u"English"), Named(u"040704B0", u"German")}, {EnglishUs1252}, "English"},
        TTableChoiceCase{"last_of_two_matching_tables_wins",
                         {Named(u"040904E4", u"Earlier"), Named(u"040904E4", u"Later")}, {EnglishUs1252}, "Later"},
        TTableChoiceCase{"table_name_in_lower_case",
                         {Named(u"040704B0", u"German"), Named(u"040904e4", u"English")}, {EnglishUs1252}, "English"},
        TTableChoiceCase{"only_the_first_translation_counts",
                         {Named(u"040904E4", u"English"), Named(u"040704B0", u"German")},
                         {German1200, EnglishUs1252}, "German"},
        TTableChoiceCase{"no_translation_takes_the_first_table",
                         {Named(u"040704B0", u"German"), Named(u"040904E4", u"English")}, {}, "German"},
        TTableChoiceCase{"unmatched_translation_takes_the_first_table",
                         {Named(u"040704B0", u"German"), Named(u"040904E4", u"English")}, {0x04B00409}, "German"},
        TTableChoiceCase{"code_page_and_language_not_swapped",
                         {Named(u"04E40409", u"Swapped"), Named(u"040904E4", u"English")}, {EnglishUs1252}, "English"}),
    [](const testing::TestParamInfo<TTableChoiceCase>& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// The seven texts

struct TTextsCase {
    const char* Name;
    std::vector<TVersionString> Strings;
    std::vector<std::string> ExpectedTexts; // in the order of TextsOf
};

class AppDetailsTexts : public testing::TestWithParam<TTextsCase> {};

TEST_P(AppDetailsTexts, ReadsTheSevenKeys)
{
    const TTextsCase& Case = GetParam();
    // One table and the translation that names it, so that the choice of table plays no part in
    // these cases.
    const TAppDetails AppDetails =
        DetailsThroughBytes(StoreWithTables({{u"040904E4", Case.Strings}}, {EnglishUs1252}));
    EXPECT_EQ(TextsOf(AppDetails), Case.ExpectedTexts);
}

// Holds nine strings: InternalName and FileVersion are not among the seven and must not turn up in
// any field.
const std::vector<TVersionString> AllSevenKeys = {
    {u"Comments", u"comments"},         {u"CompanyName", u"company"},  {u"FileDescription", u"description"},
    {u"InternalName", u"internal"},     {u"LegalCopyright", u"copyright"}, {u"LegalTrademarks", u"trademarks"},
    {u"ProductName", u"product"},       {u"FileVersion", u"0.9.0.5"},  {u"ProductVersion", u"product version"}};

std::vector<TVersionString> Without(std::vector<TVersionString> Strings, std::u16string_view Key)
{
    // The list was passed by value, so the shared one stays complete. The key must match exactly
    // here, although the lookup under test ignores case.
    std::erase_if(Strings, [&](const TVersionString& String) { return String.Key == Key; });
    return Strings;
}

// Keys are found in any case, and the first of two equal ones wins, unlike with tables, where the
// last does. Each lone surrogate becomes the three bytes EF BF BD. They are built with casts
// because a literal cannot name a surrogate, and the expected text is split before "B" because B
// would otherwise be read as another digit of the hexadecimal escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppDetailsTexts,
    testing::Values(
        TTextsCase{"all_seven_keys",
                   AllSevenKeys,
                   {"product", "copyright", "trademarks", "comments", "company", "description", "product version"}},
        TTextsCase{"keys_in_other_case",
                   {{u"PRODUCTNAME", u"product"}, {u"legalcopyright", u"copyright"}, {u"LEGALtrademarks", u"tm"},
                    {u"cOMMENTS", u"comments"}, {u"companyname", u"company"}, {u"FILEDESCRIPTION", u"description"},
                    {u"productversion", u"pv"}},
                   {"product", "copyright", "tm", "comments", "company", "description", "pv"}},
        TTextsCase{"missing_key_leaves_only_its_field_empty",
                   Without(AllSevenKeys, u"LegalCopyright"),
                   {"product", "", "trademarks", "comments", "company", "description", "product version"}},
        TTextsCase{"first_of_two_equal_keys_wins",
                   {{u"ProductName", u"first"}, {u"productname", u"second"}},
                   {"first", "", "", "", "", "", ""}},
        TTextsCase{"utf16_becomes_utf8",
                   {{u"ProductName", u"V\u00F6rsk \U0001F3B5"}, {u"LegalCopyright", u"\u00A9 \u20AC"}},
                   {"V\xC3\xB6rsk \xF0\x9F\x8E\xB5", "\xC2\xA9 \xE2\x82\xAC", "", "", "", "", ""}},
        TTextsCase{"lone_surrogate_becomes_a_replacement_character",
                   {{u"ProductName", std::u16string{u'A', char16_t(0xD800), u'B', char16_t(0xDC00)}}},
                   {"A\xEF\xBF\xBD" "B\xEF\xBF\xBD", "", "", "", "", "", ""}},
        TTextsCase{"no_keys", {}, {"", "", "", "", "", "", ""}}),
    [](const testing::TestParamInfo<TTextsCase>& Info) { return std::string(Info.param.Name); });

// "ProductName=" takes 12 of the 255 bytes, leaving 243 for the value.
struct TCutCase {
    const char* Name;
    // UTF-16 as stored in the resource; the limit counts the bytes after conversion to UTF-8.
    std::u16string Value;
    std::string ExpectedProductName;
};

class AppDetailsCut : public testing::TestWithParam<TCutCase> {};

TEST_P(AppDetailsCut, KeepsKeyAndValueWithin255Bytes)
{
    const TCutCase& Case = GetParam();
    // Without a translation the only table is taken as the first one.
    const TAppDetails AppDetails = DetailsThroughBytes(
        StoreWithTables({{u"040904E4", {{u"ProductName", Case.Value}}}}, {}));
    EXPECT_EQ(AppDetails.ProductName, Case.ExpectedProductName);
}

// A character that would cross the limit is dropped whole, so the result stays valid UTF-8. 241
// letters and a two-byte character make exactly 243 and stay; 242 letters and the same character
// make 244, so 242 letters remain. The four-byte character is two UTF-16 units, yet it counts as
// 4: after 239 letters it fits, after 240 it does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppDetailsCut,
    testing::Values(
        TCutCase{"fits_exactly", std::u16string(243, u'a'), std::string(243, 'a')},
        TCutCase{"one_byte_too_long", std::u16string(244, u'a'), std::string(243, 'a')},
        TCutCase{"far_too_long", std::u16string(2000, u'a'), std::string(243, 'a')},
        TCutCase{"two_byte_character_ends_at_the_limit", std::u16string(241, u'a') + u"\u00E9",
                 std::string(241, 'a') + "\xC3\xA9"},
        TCutCase{"two_byte_character_across_the_limit", std::u16string(242, u'a') + u"\u00E9",
                 std::string(242, 'a')},
        TCutCase{"three_byte_character_across_the_limit", std::u16string(241, u'a') + u"\u20AC",
                 std::string(241, 'a')},
        TCutCase{"four_byte_character_across_the_limit", std::u16string(240, u'a') + u"\U0001F3B5",
                 std::string(240, 'a')},
        TCutCase{"four_byte_character_ends_at_the_limit", std::u16string(239, u'a') + u"\U0001F3B5",
                 std::string(239, 'a') + "\xF0\x9F\x8E\xB5"}),
    [](const testing::TestParamInfo<TCutCase>& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Missing parts

TEST(AppDetails, NoStoreGivesZerosAndEmptyTexts)
{
    // Covers both ways to have no store: none given at all, and one looked for in zero bytes.
    for (const std::optional<TVersionStore>& Store : {std::optional<TVersionStore>{}, ReadVersionResource({})}) {
        const TAppDetails AppDetails = AppDetailsFromStore(Store);
        EXPECT_EQ(AppDetails.Major, 0);
        EXPECT_EQ(AppDetails.Minor, 0);
        EXPECT_EQ(AppDetails.Revision, 0);
        EXPECT_EQ(AppDetails.Build, 0);
        EXPECT_EQ(TextsOf(AppDetails), std::vector<std::string>(7));
        // The target is not taken from the resource, so it is filled in even when there is no
        // store.
        EXPECT_EQ(AppDetails.TargetCPU, "x86_64");
        EXPECT_EQ(AppDetails.TargetBits, 64);
    }
}

TEST(AppDetails, StoreWithoutStringTablesStillGivesTheVersion)
{
    TVersionStore Store;
    Store.Fixed = FileVersion(1, 10, 200, 3000);
    // This translation names a table that does not exist, and there is no first table to fall back
    // on either. The seven texts must then be empty while the numbers still arrive.
    Store.Translations = {EnglishUs1252};
    const TAppDetails AppDetails = DetailsThroughBytes(Store);

    EXPECT_EQ(AppDetails.Major, 1);
    EXPECT_EQ(AppDetails.Minor, 10);
    EXPECT_EQ(AppDetails.Revision, 200);
    EXPECT_EQ(AppDetails.Build, 3000);
    EXPECT_EQ(TextsOf(AppDetails), std::vector<std::string>(7));
}

TEST(AppDetails, StoreWithoutFixedPartStillGivesTheTexts)
{
    TVersionStore Store = StoreWithTables({Named(u"040904E4", u"Vorsk")}, {EnglishUs1252});
    Store.Fixed.reset();
    const TAppDetails AppDetails = DetailsThroughBytes(Store);

    EXPECT_EQ(AppDetails.ProductName, "Vorsk");
    EXPECT_EQ(AppDetails.Major + AppDetails.Minor + AppDetails.Revision + AppDetails.Build, 0);
}

// ---------------------------------------------------------------------------
// The caption

TAppDetails CaptionDetails(std::string ProductName, std::string LegalCopyright, std::uint16_t Major = 0,
                           std::uint16_t Minor = 9, std::uint16_t Revision = 0, std::uint16_t Build = 5)
{
    TAppDetails AppDetails;
    AppDetails.ProductName = std::move(ProductName);
    AppDetails.LegalCopyright = std::move(LegalCopyright);
    AppDetails.Major = Major;
    AppDetails.Minor = Minor;
    AppDetails.Revision = Revision;
    AppDetails.Build = Build;
    // These two fields carry a text that would stand out in the caption if the composer ever
    // picked them up.
    AppDetails.Comments = "not in the caption";
    AppDetails.CompanyName = "not in the caption";
    return AppDetails;
}

struct TCaptionCase {
    const char* Name;
    TAppDetails AppDetails;
    // Passed in rather than taken from the clock, which keeps the expected captions fixed.
    std::int32_t CurrentYear;
    std::int32_t StartYear;
    // When empty, its separator is left out with it.
    std::string WindowCaption;
    bool ShowCopyrightYears;
    bool ShowBuild;
    std::string Expected;
};

class WindowAppCaption : public testing::TestWithParam<TCaptionCase> {};

TEST_P(WindowAppCaption, JoinsNameVersionCaptionYearsAndCopyright)
{
    const TCaptionCase& Case = GetParam();
    EXPECT_EQ(ComposeWindowAppCaption(Case.AppDetails, Case.CurrentYear, Case.StartYear, Case.WindowCaption,
                                      Case.ShowCopyrightYears, Case.ShowBuild),
              Case.Expected);
}

const TAppDetails Vorsk = CaptionDetails("VorskRenamer", "Vorsk contributors");

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowAppCaption,
    testing::Values(
        TCaptionCase{"everything", Vorsk, 2025, 2020, "", true, true,
                     "VorskRenamer v0.9.0 build 5 - \xC2\xA9" "2020-2025 Vorsk contributors"},
        TCaptionCase{"no_build", Vorsk, 2025, 2020, "", true, false,
                     "VorskRenamer v0.9.0 - \xC2\xA9" "2020-2025 Vorsk contributors"},
        TCaptionCase{"no_years_and_no_copyright", Vorsk, 2025, 2020, "", false, true, "VorskRenamer v0.9.0 build 5"},
        TCaptionCase{"no_years_no_build", Vorsk, 2025, 2020, "", false, false, "VorskRenamer v0.9.0"},
        TCaptionCase{"window_caption_before_the_years", Vorsk, 2025, 2020, "Batch", true, true,
                     "VorskRenamer v0.9.0 build 5 - Batch - \xC2\xA9" "2020-2025 Vorsk contributors"},
        TCaptionCase{"window_caption_without_years", Vorsk, 2025, 2020, "Batch", false, false,
                     "VorskRenamer v0.9.0 - Batch"},
        TCaptionCase{"start_year_is_this_year", Vorsk, 2020, 2020, "", true, true,
                     "VorskRenamer v0.9.0 build 5 - \xC2\xA9" "2020 Vorsk contributors"},
        TCaptionCase{"start_year_after_this_year", Vorsk, 2019, 2020, "", true, true,
                     "VorskRenamer v0.9.0 build 5 - \xC2\xA9" "2020-2019 Vorsk contributors"},
        TCaptionCase{"empty_product_name", CaptionDetails("", "Vorsk contributors"), 2025, 2020, "", true, true,
                     "No Productname v0.9.0 build 5 - \xC2\xA9" "2020-2025 Vorsk contributors"},
        TCaptionCase{"empty_product_name_no_years", CaptionDetails("", ""), 2025, 2020, "", false, false,
                     "No Productname v0.9.0"},
        TCaptionCase{"empty_copyright", CaptionDetails("VorskRenamer", ""), 2025, 2020, "", true, true,
                     "VorskRenamer v0.9.0 build 5 - \xC2\xA9" "2020-2025"},
        TCaptionCase{"large_numbers", CaptionDetails("VorskRenamer", "", 1, 10, 200, 3000), 2025, 2020, "", true,
                     true, "VorskRenamer v1.10.200 build 3000 - \xC2\xA9" "2020-2025"},
        TCaptionCase{"largest_numbers", CaptionDetails("VorskRenamer", "", 65535, 65535, 65535, 65535), 2025, 2025,
                     "", false, true, "VorskRenamer v65535.65535.65535 build 65535"},
        TCaptionCase{"no_store", AppDetailsFromStore(std::nullopt), 2025, 2020, "", true, true,
                     "No Productname v0.0.0 build 0 - \xC2\xA9" "2020-2025"},
        TCaptionCase{"short_year_written_with_four_digits", Vorsk, 999, 999, "", true, false,
                     "VorskRenamer v0.9.0 - \xC2\xA9" "999-0999 Vorsk contributors"}),
    [](const testing::TestParamInfo<TCaptionCase>& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// The program's own details

// The build's version as the caption shows it: "v0.9.0 build 5".
std::string BuildVersionText()
{
    // Built from the constants of the build, so a new version number needs no change in the tests.
    return "v" + std::to_string(VORSK_FILE_VERSION_MAJOR) + "." + std::to_string(VORSK_FILE_VERSION_MINOR) + "." +
           std::to_string(VORSK_FILE_VERSION_REVISION) + " build " + std::to_string(VORSK_FILE_VERSION_BUILD);
}

// The program hands its own resource in at start-up, as the window does.
class OwnVersionDetails : public ::testing::Test {
protected:
    // The source is shared by the whole process, so it is set for each test and not once for the
    // file.
    void SetUp() override { SetVersionResourceSource(OwnVersionResource); }
    // Clearing it keeps the test that expects no source independent of the order in which tests
    // run.
    void TearDown() override { SetVersionResourceSource(nullptr); }
};

TEST(VersionDetailsWithoutSource, AreThoseOfAProgramWithoutResource)
{
    // With no source set, the details must equal those of a missing store; fetching them must not
    // fail.
    EXPECT_EQ(TextsOf(GetAppDetails()), TextsOf(AppDetailsFromStore(std::nullopt)));
    EXPECT_EQ(GetAppDetails().Major, 0);
}

TEST_F(OwnVersionDetails, AreTheBuildsVersionDetails)
{
    const std::optional<TVersionStore> Store = ReadVersionResource(OwnVersionResource());
    ASSERT_TRUE(Store);
    // A fatal check, because the next line reads the first table.
    ASSERT_EQ(Store->StringTables.size(), 1u);
    EXPECT_EQ(Store->StringTables[0].Name, u"040904E4");
    EXPECT_EQ(Store->Translations, std::vector<std::uint32_t>{EnglishUs1252});

    const TAppDetails AppDetails = GetAppDetails();
    EXPECT_EQ(AppDetails.ProductName, "VorskRenamer");
    EXPECT_EQ(AppDetails.Major, VORSK_FILE_VERSION_MAJOR);
    EXPECT_EQ(AppDetails.Minor, VORSK_FILE_VERSION_MINOR);
    EXPECT_EQ(AppDetails.Revision, VORSK_FILE_VERSION_REVISION);
    EXPECT_EQ(AppDetails.Build, VORSK_FILE_VERSION_BUILD);
    // The wording is left open; the caption test takes it from the details as well.
    EXPECT_FALSE(AppDetails.LegalCopyright.empty());
    // The program's resource provides no text for this key, and the empty result must not be
    // filled from the version numbers.
    EXPECT_EQ(AppDetails.ProductVersion, "");
}

TEST_F(OwnVersionDetails, GiveTheWindowCaption)
{
    const std::string Copyright = GetAppDetails().LegalCopyright;
    // The caption reads the clock itself. Taking the year before and after it allows for a run
    // across New Year, when either year may be the one shown.
    const std::int32_t YearBefore = CurrentLocalYear();
    const std::string Caption = GetWindowAppCaption(2020, "", true, true);
    const std::int32_t YearAfter = CurrentLocalYear();

    const auto Expected = [&](std::int32_t Year) {
        return "VorskRenamer " + BuildVersionText() + " - \xC2\xA9" "2020-" + std::to_string(Year) + " " + Copyright;
    };
    EXPECT_TRUE(Caption == Expected(YearBefore) || Caption == Expected(YearAfter)) << Caption;
}

#ifdef _WIN32
// The system's own reading of this executable's version resource, as the
// file's properties show it, against the program's reading.
TEST_F(OwnVersionDetails, AgreeWithTheSystemsReading)
{
    wchar_t Executable[MAX_PATH];
    ASSERT_NE(::GetModuleFileNameW(nullptr, Executable, MAX_PATH), 0u);
    DWORD Ignored = 0;
    const DWORD Size = ::GetFileVersionInfoSizeW(Executable, &Ignored);
    ASSERT_NE(Size, 0u);
    // The queries return pointers into this buffer, so it has to outlive every value read below.
    std::vector<std::uint8_t> Info(Size);
    ASSERT_TRUE(::GetFileVersionInfoW(Executable, 0, Size, Info.data()));
    // Gives null when the path does not exist, so a missing string can be told from a failed test.
    const auto Query = [&](const std::wstring& Path, UINT& Length) -> void* {
        void* Value = nullptr;
        return ::VerQueryValueW(Info.data(), Path.c_str(), &Value, &Length) ? Value : nullptr;
    };

    const TAppDetails AppDetails = GetAppDetails();
    UINT Length = 0;
    // The path of a single backslash asks for the fixed part rather than for a string.
    const auto* Fixed = static_cast<const VS_FIXEDFILEINFO*>(Query(L"\\", Length));
    ASSERT_NE(Fixed, nullptr);
    EXPECT_EQ(AppDetails.Major, HIWORD(Fixed->dwFileVersionMS));
    EXPECT_EQ(AppDetails.Minor, LOWORD(Fixed->dwFileVersionMS));
    EXPECT_EQ(AppDetails.Revision, HIWORD(Fixed->dwFileVersionLS));
    EXPECT_EQ(AppDetails.Build, LOWORD(Fixed->dwFileVersionLS));

    const auto* Translation = static_cast<const DWORD*>(Query(L"\\VarFileInfo\\Translation", Length));
    ASSERT_NE(Translation, nullptr);
    // Eight hexadecimal digits and the closing zero.
    wchar_t Table[9];
    // The words change places: the low word, the language, is written first, so 0x04E40409 gives
    // "040904E4".
    std::swprintf(Table, 9, L"%04X%04X", LOWORD(*Translation), HIWORD(*Translation));
    const struct {
        const wchar_t* Key;
        std::string Value;
    } Texts[] = {{L"ProductName", AppDetails.ProductName},         {L"LegalCopyright", AppDetails.LegalCopyright},
                 {L"LegalTrademarks", AppDetails.LegalTrademarks}, {L"Comments", AppDetails.Comments},
                 {L"CompanyName", AppDetails.CompanyName},         {L"FileDescription", AppDetails.FileDescription},
                 {L"ProductVersion", AppDetails.ProductVersion}};
    for (const auto& Text : Texts) {
        const std::wstring Path = std::wstring(L"\\StringFileInfo\\") + Table + L"\\" + Text.Key;
        const auto* Value = static_cast<const wchar_t*>(Query(Path, Length));
        // The length may include the closing zero, so the text ends at the first zero within it. A
        // string the system does not find counts as empty, just as the program's details leave a
        // missing key empty.
        const std::string SystemValue = Value ? Platform::Utf8FromWide(std::wstring_view(Value, ::wcsnlen(Value, Length))) : std::string();
        EXPECT_EQ(Text.Value, SystemValue) << Platform::Utf8FromWide(Path);
    }
}
#endif

// ---------------------------------------------------------------------------
// The resource script, compiled by a resource compiler

std::u16string NumberedId(std::uint16_t Number)
{
    // 16 becomes "#16". Numbers and names can then be compared as one kind of text.
    std::u16string Id = u"#";
    for (const char Digit : std::to_string(Number))
        Id += static_cast<char16_t>(Digit);
    return Id;
}

struct TCompiledResource {
    std::u16string Type; // a number written as "#16"
    std::u16string Name;
    TBytes Data;
};

#ifndef _WIN32
// The resources of a .res file; stops at the first entry that does not fit.
std::vector<TCompiledResource> CompiledResources(const std::string& File)
{
    // Unsigned bytes are needed for the shifts below: a plain char may be negative from 0x80 on
    // and would spoil the upper bits.
    const TBytes Bytes(File.begin(), File.end());
    // Low byte first. The caller has to make sure that both bytes exist.
    const auto Word = [&](std::size_t At) { return static_cast<std::uint16_t>(Bytes[At] | (Bytes[At + 1] << 8)); };
    const auto Dword = [&](std::size_t At) { return Word(At) | (std::uint32_t{Word(At + 2)} << 16); };
    // Reads a type or a name and moves the offset behind it. The word 0xFFFF announces a number in
    // the next word, so FFFF 0010 gives "#16"; anything else is text up to a zero word.
    const auto Id = [&](std::size_t& At, std::size_t End) {
        std::u16string Id;
        if (At + 4 <= End && Word(At) == 0xFFFF) {
            At += 4;
            return NumberedId(Word(At - 2));
        }
        for (; At + 2 <= End && Word(At) != 0; At += 2)
            Id += static_cast<char16_t>(Word(At));
        At += 2;
        return Id;
    };

    std::vector<TCompiledResource> Resources;
    std::size_t At = 0;
    // An entry starts with two 32-bit sizes, so fewer than 8 bytes left over cannot be one.
    while (At + 8 <= Bytes.size()) {
        const std::size_t DataSize = Dword(At);
        const std::size_t HeaderSize = Dword(At + 4);
        // A header below 8 bytes could not even hold the two sizes, and with both sizes zero the
        // loop would never move on. Comparing with the bytes that remain keeps the copy below
        // inside the file.
        if (HeaderSize < 8 || HeaderSize + DataSize > Bytes.size() - At)
            break;
        std::size_t Field = At + 8;
        TCompiledResource Resource;
        // The type is stored before the name. The first call moves the offset to where the second
        // has to start, so the two lines must keep this order.
        Resource.Type = Id(Field, At + HeaderSize);
        Resource.Name = Id(Field, At + HeaderSize);
        const auto DataStart = Bytes.begin() + static_cast<std::ptrdiff_t>(At + HeaderSize);
        Resource.Data.assign(DataStart, DataStart + static_cast<std::ptrdiff_t>(DataSize));
        Resources.push_back(std::move(Resource));
        // Entries begin at multiples of 4. The rounding may step past the end of the file, which
        // the loop condition then catches.
        At = AlignedTo4(At + HeaderSize + DataSize);
    }
    return Resources;
}
#endif

// The result points into the given list and is valid only as long as that list is unchanged. Null
// means no entry has both the type and the name.
const TCompiledResource* FindCompiled(const std::vector<TCompiledResource>& Resources, std::u16string_view Type,
                                      std::u16string_view Name)
{
    for (const TCompiledResource& Resource : Resources)
        if (Resource.Type == Type && Resource.Name == Name)
            return &Resource;
    return nullptr;
}

#ifdef _WIN32
std::u16string ResourceId(const wchar_t* Id)
{
    // Windows passes a numbered resource as a pointer whose value is the number itself, so it must
    // be told apart before anything is read through it.
    if (IS_INTRESOURCE(Id))
        return NumberedId(static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(Id)));
    return std::u16string(reinterpret_cast<const char16_t*>(Id));
}

BOOL CALLBACK AddResource(HMODULE Module, LPCWSTR Type, LPWSTR Name, LONG_PTR Found)
{
    TCompiledResource Resource{ResourceId(Type), ResourceId(Name), {}};
    // The name comes before the type in this call, the reverse of the callback's parameters.
    const HRSRC Handle = ::FindResourceW(Module, Name, Type);
    const HGLOBAL Loaded = Handle ? ::LoadResource(Module, Handle) : nullptr;
    // The bytes are copied because the locked memory belongs to the module. If loading fails, the
    // resource is still listed, with no data.
    if (const auto* Data = static_cast<const std::uint8_t*>(Loaded ? ::LockResource(Loaded) : nullptr))
        Resource.Data.assign(Data, Data + ::SizeofResource(Module, Handle));
    reinterpret_cast<std::vector<TCompiledResource>*>(Found)->push_back(std::move(Resource));
    // Asks the system to go on with the next name.
    return TRUE;
}

BOOL CALLBACK AddResourcesOfType(HMODULE Module, LPWSTR Type, LONG_PTR Found)
{
    ::EnumResourceNamesW(Module, Type, AddResource, Found);
    // Goes on with the next type, whatever the listing of this one's names returned.
    return TRUE;
}

// The resources of this executable, read through the system as the program
// reads its own.
std::vector<TCompiledResource> OwnCompiledResources()
{
    // Its address travels through both callbacks as a plain number. That works because the listing
    // is finished before the call returns.
    std::vector<TCompiledResource> Resources;
    ::EnumResourceTypesW(::GetModuleHandleW(nullptr), AddResourcesOfType, reinterpret_cast<LONG_PTR>(&Resources));
    return Resources;
}
#endif

// Fills the list of compiled resources before each test, from the executable itself on Windows and
// from a freshly compiled script elsewhere, so the tests need not know which way was used.
class ResourceScript : public testing::Test {
protected:
    void SetUp() override
    {
#ifdef _WIN32
        // Here the script has been compiled into this very executable.
        Resources_ = OwnCompiledResources();
#else
        const std::string Windres = VORSK_WINDRES;
        if (Windres.empty())
            VORSK_CANNOT_RUN("no resource compiler (x86_64-w64-mingw32-windres) found");
        // The script uses no preprocessor features, so no C compiler for
        // Windows is needed beside the resource compiler.
        const std::string ResFile = Folder_.File("VorskRenamer.res");
        // The paths are quoted so that spaces in them don't split the command.
        const std::string Command = "\"" + Windres + "\" --preprocessor=cat -O res \"" +
                                    std::string(VORSK_RESOURCE_SCRIPT) + "\" \"" + ResFile + "\"";
        // A fatal failure in the set-up keeps the test body from running on an empty list. The
        // command is printed so it can be repeated by hand.
        ASSERT_EQ(std::system(Command.c_str()), 0) << Command;
        Resources_ = CompiledResources(ReadTestFile(ResFile));
#endif
    }

    TTestFolder Folder_;
    std::vector<TCompiledResource> Resources_;
};

TEST_F(ResourceScript, HoldsTheSameVersionBytesAsTheProgram)
{
    // Type 16 is the version resource, and 1 is its number.
    const TCompiledResource* Version = FindCompiled(Resources_, u"#16", u"#1");
    ASSERT_NE(Version, nullptr);
    const std::span<const std::uint8_t> Own = OwnVersionResource();

    EXPECT_EQ(Version->Data, TBytes(Own.begin(), Own.end()));
    // This fixture doesn't set the source, so it is done here. The check that follows is not
    // fatal, and the source is therefore cleared even when it fails.
    SetVersionResourceSource(OwnVersionResource);
    EXPECT_EQ(TextsOf(AppDetailsFromStore(ReadVersionResource(Version->Data))), TextsOf(GetAppDetails()));
    SetVersionResourceSource(nullptr);
}

TEST_F(ResourceScript, HoldsOne128PixelIconOf32BitsAndTheManifest)
{
    const TCompiledResource* Group = FindCompiled(Resources_, u"#14", u"MAINICON");
    ASSERT_NE(Group, nullptr);
    // Six bytes of header and one entry of 14. The check is fatal because the lines below read up
    // to byte 19.
    ASSERT_EQ(Group->Data.size(), 6u + 14u);
    EXPECT_EQ(Group->Data[4] | (Group->Data[5] << 8), 1) << "images in the group";
    EXPECT_EQ(Group->Data[6], 128) << "width";
    EXPECT_EQ(Group->Data[7], 128) << "height";
    EXPECT_EQ(Group->Data[12] | (Group->Data[13] << 8), 32) << "bits per pixel";
    // The entry's last word is the number of the image, which is stored as a resource of its own
    // under type 3. The group only describes it, so the image is looked up separately.
    const auto ImageId = static_cast<std::uint16_t>(Group->Data[18] | (Group->Data[19] << 8));
    EXPECT_NE(FindCompiled(Resources_, u"#3", NumberedId(ImageId)), nullptr) << "the image itself";

    // Type 24 is the manifest, and the number 1 is the one used for an executable.
    EXPECT_NE(FindCompiled(Resources_, u"#24", u"#1"), nullptr) << "the manifest";
}

} // namespace
