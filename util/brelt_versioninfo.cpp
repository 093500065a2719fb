/*
 * Turns a version resource into TAppDetails and those into a window caption. GetAppDetails fetches
 * the bytes through the installed source; AppDetailsFromStore then picks one string table, makes
 * "key=value" texts of it and looks up each field among them. ComposeWindowAppCaption works only
 * on the values passed to it, while GetWindowAppCaption supplies the current details and year. The
 * source must be set first, or the caption shows version 0.0.0 and the substitute product name.
 */
#include "util/brelt_versioninfo.h"

#include "util/asciicase.h"
#include "util/unicodetext.h"
#include "util/versionresourcereader.h"

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t MaxPairBytes = 255;

std::string CutOnWholeCharacter(std::string Text, std::size_t MaxBytes)
{
    if (Text.size() <= MaxBytes)
        return Text;
    std::size_t Cut = MaxBytes;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) until the first byte dropped begins a
    // character. If a two-byte character fills bytes 254 and 255, a cut at 255 would split it, so
    // Cut becomes 254.
    while (Cut > 0 && (static_cast<unsigned char>(Text[Cut]) & 0xC0) == 0x80)
        --Cut;
    Text.resize(Cut);
    return Text;
}

// Language, then code page, each as four hex digits: 0x04E40409 -> "040904E4".
std::u16string TableNameOf(std::uint32_t Translation)
{
    constexpr std::u16string_view Digits = u"0123456789ABCDEF";
    // The language sits in the low word and the code page in the high one; swapping them lets the
    // loop write digits from the top down, leading zeros included.
    const std::uint32_t LanguageFirst = (Translation << 16) | (Translation >> 16);
    std::u16string Name;
    for (int Shift = 28; Shift >= 0; Shift -= 4)
        Name += Digits[(LanguageFirst >> Shift) & 0xF];
    return Name;
}

// The pointer leads into Store and is valid only as long as Store is. Null means there are no
// tables at all, and the text fields then stay empty.
const TVersionStringTable* ChosenStringTable(const TVersionStore& Store)
{
    if (Store.StringTables.empty())
        return nullptr;
    if (!Store.Translations.empty()) {
        const std::u16string Wanted = TableNameOf(Store.Translations.front());
        for (auto Table = Store.StringTables.rbegin(); Table != Store.StringTables.rend(); ++Table)
            if (SameIgnoringAsciiCase<char16_t>(Table->Name, Wanted))
                return &*Table;
    }
    return &Store.StringTables.front();
}

std::vector<std::string> PairTexts(const TVersionStringTable& Table)
{
    std::vector<std::string> Pairs;
    // The limit covers the key and the "=" as well: "ProductName=" takes 12 bytes, which leaves at
    // most 243 for its value.
    for (const TVersionString& String : Table.Strings)
        Pairs.push_back(CutOnWholeCharacter(Utf8FromUtf16(String.Key) + "=" + Utf8FromUtf16(String.Value),
                                            MaxPairBytes));
    return Pairs;
}

// The value of the first pair whose name (the text before its first "=")
// is Key; a pair cut inside its key has no "=" and names nothing.
std::string ValueOf(const std::vector<std::string>& Pairs, std::string_view Key)
{
    // Later "=" signs belong to the value: "Comments=a=b" gives "a=b".
    for (const std::string& Pair : Pairs) {
        const std::size_t Equals = Pair.find('=');
        if (Equals != std::string::npos &&
            SameIgnoringAsciiCase<char>(std::string_view(Pair).substr(0, Equals), Key))
            return Pair.substr(Equals + 1);
    }
    return {};
}

void ReadFileVersion(const TVersionFixedInfo& Fixed, TAppDetails& AppDetails)
{
    // Each 32-bit field packs two 16-bit numbers, the more significant one in the high word:
    // FileVersionMS 0x00010002 gives Major 1 and Minor 2.
    AppDetails.Major = static_cast<std::uint16_t>(Fixed.FileVersionMS >> 16);
    AppDetails.Minor = static_cast<std::uint16_t>(Fixed.FileVersionMS & 0xFFFF);
    AppDetails.Revision = static_cast<std::uint16_t>(Fixed.FileVersionLS >> 16);
    AppDetails.Build = static_cast<std::uint16_t>(Fixed.FileVersionLS & 0xFFFF);
}

void ReadTexts(const TVersionStringTable& Table, TAppDetails& AppDetails)
{
    const std::vector<std::string> Pairs = PairTexts(Table);
    AppDetails.ProductName = ValueOf(Pairs, "ProductName");
    AppDetails.LegalCopyright = ValueOf(Pairs, "LegalCopyright");
    AppDetails.LegalTrademarks = ValueOf(Pairs, "LegalTrademarks");
    AppDetails.Comments = ValueOf(Pairs, "Comments");
    AppDetails.CompanyName = ValueOf(Pairs, "CompanyName");
    AppDetails.FileDescription = ValueOf(Pairs, "FileDescription");
    AppDetails.ProductVersion = ValueOf(Pairs, "ProductVersion");
}

std::string FourDigitYear(std::int32_t Year)
{
    char Text[16];
    std::snprintf(Text, sizeof Text, "%04d", static_cast<int>(Year));
    return Text;
}

} // namespace

std::int32_t CurrentLocalYear()
{
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
#ifdef _WIN32
    localtime_s(&Local, &Now);
#else
    localtime_r(&Now, &Local);
#endif
    // tm_year counts from 1900, so 124 stands for 2024.
    return Local.tm_year + 1900;
}

TAppDetails AppDetailsFromStore(const std::optional<TVersionStore>& Store)
{
    TAppDetails AppDetails;
    if (Store) {
        // The numbers and the texts are filled independently, so a store that lacks one part still
        // gives the other.
        if (Store->Fixed)
            ReadFileVersion(*Store->Fixed, AppDetails);
        if (const TVersionStringTable* Table = ChosenStringTable(*Store))
            ReadTexts(*Table, AppDetails);
    }
    // These two are constants, set even when there is no store.
    AppDetails.TargetCPU = "x86_64";
    AppDetails.TargetBits = 64;
    return AppDetails;
}

namespace {

TVersionResourceSource VersionResourceSource = nullptr;

} // namespace

void SetVersionResourceSource(TVersionResourceSource Source)
{
    // Only the pointer is kept; the source itself is called anew by each GetAppDetails. Null
    // returns to the state without a resource.
    VersionResourceSource = Source;
}

TAppDetails GetAppDetails()
{
    if (VersionResourceSource == nullptr)
        return AppDetailsFromStore(std::nullopt);
    return AppDetailsFromStore(ReadVersionResource(VersionResourceSource()));
}

std::string ComposeWindowAppCaption(const TAppDetails& AppDetails, std::int32_t CurrentYear,
                                    std::int32_t StartYear, std::string WindowCaption,
                                    bool ShowCopyrightYears, bool ShowBuild)
{
    const std::string AppName =
        AppDetails.ProductName.empty() ? std::string("No Productname ") : AppDetails.ProductName + " ";
    std::string VersionString = "v" + std::to_string(AppDetails.Major) + "." +
                                std::to_string(AppDetails.Minor) + "." + std::to_string(AppDetails.Revision);
    if (ShowBuild)
        VersionString += " build " + std::to_string(AppDetails.Build);
    // The dash joins only a caption that has text, so an empty one leaves no stray separator.
    if (!WindowCaption.empty())
        WindowCaption = " - " + WindowCaption;
    if (!ShowCopyrightYears)
        return AppName + VersionString + WindowCaption;

    std::string YearString = FourDigitYear(CurrentYear);
    if (YearString != std::to_string(StartYear))
        YearString = std::to_string(StartYear) + "-" + YearString;
    // The two escaped bytes are the UTF-8 form of ©. The year is appended at run time; digits
    // written straight after \xA9 in the literal would be read as part of the escape.
    YearString = " - \xC2\xA9" + YearString;
    const std::string Copyright = AppDetails.LegalCopyright.empty() ? std::string() : " " + AppDetails.LegalCopyright;
    return AppName + VersionString + WindowCaption + YearString + Copyright;
}

std::string GetWindowAppCaption(std::int32_t StartYear, std::string WindowCaption,
                                bool ShowCopyrightYears, bool ShowBuild)
{
    return ComposeWindowAppCaption(GetAppDetails(), CurrentLocalYear(), StartYear,
                                   std::move(WindowCaption), ShowCopyrightYears, ShowBuild);
}
