#include "util/filenamerules.h"

#include "util/unicodetext.h"

namespace {

bool IsControl(unsigned char Byte)
{
    return Byte < 0x20 || Byte == 0x7F;
}

// The length of the control character U+0080 to U+009F that Name holds at
// Index in UTF-8, or 0 when there is none.
std::size_t C1ControlAt(std::string_view Name, std::size_t Index)
{
    if (Index + 1 >= Name.size() || static_cast<unsigned char>(Name[Index]) != 0xC2)
        return 0;
    const auto Next = static_cast<unsigned char>(Name[Index + 1]);
    return Next >= 0x80 && Next <= 0x9F ? 2 : 0;
}

} // namespace

TNameFault NameFaultOf(std::string_view Name, bool WindowsNames)
{
    for (std::size_t Index = 0; Index < Name.size(); ++Index) {
        const char Character = Name[Index];
        const auto Byte = static_cast<unsigned char>(Character);
        if (Byte == 0)
            return {TNameFaultKind::NulCharacter, std::string(1, Character)};
        // A name with a line break in it, pasted along with a title, is a
        // file no one can type or see whole: no drive gets one.
        if (IsControl(Byte))
            return {TNameFaultKind::ControlCharacter, std::string(1, Character)};
        if (const std::size_t Length = C1ControlAt(Name, Index))
            return {TNameFaultKind::ControlCharacter, std::string(Name.substr(Index, Length))};
        if (WindowsNames && std::string_view("<>:\"|?*").find(Character) != std::string_view::npos)
            return {TNameFaultKind::ReservedCharacter, std::string(1, Character)};
    }
    if (WindowsNames && !Name.empty()) {
        if (Name.back() == '.')
            return {TNameFaultKind::TrailingDot, "."};
        if (Name.back() == ' ')
            return {TNameFaultKind::TrailingBlank, " "};
    }
    return {};
}

std::size_t NameLength(std::string_view Name, const TNamingRules& Rules)
{
    return Rules.WindowsNames ? Utf16Length(Name) : Name.size();
}

std::string VisibleName(std::string_view Name)
{
    std::string Visible;
    Visible.reserve(Name.size());
    for (const char Character : Name) {
        const auto Byte = static_cast<unsigned char>(Character);
        if (!IsControl(Byte)) {
            Visible += Character;
            continue;
        }
        AppendUtf8(Visible, Byte == 0x7F ? U'\u2421' : U'\u2400' + Byte);
    }
    return Visible;
}
