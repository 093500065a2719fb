#include "util/filenamerules.h"

#include "util/unicodetext.h"

namespace {

bool IsControl(unsigned char Byte)
{
    return Byte < 0x20 || Byte == 0x7F;
}

} // namespace

TNameFault NameFaultOf(std::string_view Name, bool WindowsNames)
{
    for (const char Character : Name) {
        const auto Byte = static_cast<unsigned char>(Character);
        if (Byte == 0)
            return {TNameFaultKind::NulCharacter, std::string(1, Character)};
        if (!WindowsNames)
            continue;
        if (Byte < 0x20)
            return {TNameFaultKind::ControlCharacter, std::string(1, Character)};
        if (std::string_view("<>:\"|?*").find(Character) != std::string_view::npos)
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
