#pragma once

#include "util/versionresourcelayout.h"
#include "util/versionstore.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

// Writes a version store as VS_VERSIONINFO bytes, laid out as the resource
// compilers lay them out: every block starts on a 32-bit boundary, and a
// block's length leaves out the padding after its last byte. Usable at
// compile time, so that the build can keep the bytes in the program itself.
// Throws std::length_error when a block outgrows its 16-bit length.
constexpr std::vector<std::uint8_t> WriteVersionResource(const TVersionStore& Store);

namespace VersionResourceWriting {

using VersionResourceLayout::BinaryType;
using VersionResourceLayout::FixedInfoSignature;
using VersionResourceLayout::FixedInfoSize;
using VersionResourceLayout::TextType;

constexpr void PutWord(std::vector<std::uint8_t>& Out, std::uint16_t Word)
{
    Out.push_back(static_cast<std::uint8_t>(Word & 0xFF));
    Out.push_back(static_cast<std::uint8_t>(Word >> 8));
}

constexpr void PutDword(std::vector<std::uint8_t>& Out, std::uint32_t Dword)
{
    PutWord(Out, static_cast<std::uint16_t>(Dword & 0xFFFF));
    PutWord(Out, static_cast<std::uint16_t>(Dword >> 16));
}

constexpr void PutText(std::vector<std::uint8_t>& Out, std::u16string_view Text)
{
    for (const char16_t Unit : Text)
        PutWord(Out, static_cast<std::uint16_t>(Unit));
    PutWord(Out, 0);
}

constexpr void AlignTo32Bits(std::vector<std::uint8_t>& Out)
{
    while (Out.size() % 4 != 0)
        Out.push_back(0);
}

constexpr void SetWord(std::vector<std::uint8_t>& Out, std::size_t At, std::size_t Word)
{
    if (Word > 0xFFFF)
        throw std::length_error("version resource block longer than 65535 bytes");
    Out[At] = static_cast<std::uint8_t>(Word & 0xFF);
    Out[At + 1] = static_cast<std::uint8_t>(Word >> 8);
}

// Writes the header and key of a block and returns where the block starts;
// the length is filled in by EndBlock.
constexpr std::size_t BeginBlock(std::vector<std::uint8_t>& Out, std::size_t ValueLength,
                                 std::uint16_t Type, std::u16string_view Key)
{
    AlignTo32Bits(Out);
    const std::size_t Start = Out.size();
    PutWord(Out, 0);
    PutWord(Out, 0);
    SetWord(Out, Start + 2, ValueLength);
    PutWord(Out, Type);
    PutText(Out, Key);
    AlignTo32Bits(Out);
    return Start;
}

constexpr void EndBlock(std::vector<std::uint8_t>& Out, std::size_t Start)
{
    SetWord(Out, Start, Out.size() - Start);
}

constexpr void PutFixedInfo(std::vector<std::uint8_t>& Out, const TVersionFixedInfo& Fixed)
{
    PutDword(Out, FixedInfoSignature);
    PutDword(Out, Fixed.StrucVersion);
    PutDword(Out, Fixed.FileVersionMS);
    PutDword(Out, Fixed.FileVersionLS);
    PutDword(Out, Fixed.ProductVersionMS);
    PutDword(Out, Fixed.ProductVersionLS);
    PutDword(Out, Fixed.FileFlagsMask);
    PutDword(Out, Fixed.FileFlags);
    PutDword(Out, Fixed.FileOS);
    PutDword(Out, Fixed.FileType);
    PutDword(Out, Fixed.FileSubtype);
    PutDword(Out, Fixed.FileDateMS);
    PutDword(Out, Fixed.FileDateLS);
}

// A string's value length counts UTF-16 units with the closing zero.
constexpr void PutString(std::vector<std::uint8_t>& Out, const TVersionString& String)
{
    const std::size_t Start = BeginBlock(Out, String.Value.size() + 1, TextType, String.Key);
    PutText(Out, String.Value);
    EndBlock(Out, Start);
}

constexpr void PutStringFileInfo(std::vector<std::uint8_t>& Out,
                                 const std::vector<TVersionStringTable>& Tables)
{
    const std::size_t Start = BeginBlock(Out, 0, TextType, u"StringFileInfo");
    for (const TVersionStringTable& Table : Tables) {
        const std::size_t TableStart = BeginBlock(Out, 0, TextType, Table.Name);
        for (const TVersionString& String : Table.Strings)
            PutString(Out, String);
        EndBlock(Out, TableStart);
    }
    EndBlock(Out, Start);
}

constexpr void PutVarFileInfo(std::vector<std::uint8_t>& Out,
                              const std::vector<std::uint32_t>& Translations)
{
    const std::size_t Start = BeginBlock(Out, 0, TextType, u"VarFileInfo");
    const std::size_t VarStart = BeginBlock(Out, Translations.size() * 4, BinaryType, u"Translation");
    for (const std::uint32_t Translation : Translations)
        PutDword(Out, Translation);
    EndBlock(Out, VarStart);
    EndBlock(Out, Start);
}

} // namespace VersionResourceWriting

constexpr std::vector<std::uint8_t> WriteVersionResource(const TVersionStore& Store)
{
    using namespace VersionResourceWriting;
    std::vector<std::uint8_t> Out;
    const std::size_t Start =
        BeginBlock(Out, Store.Fixed ? FixedInfoSize : 0, BinaryType, u"VS_VERSION_INFO");
    if (Store.Fixed)
        PutFixedInfo(Out, *Store.Fixed);
    if (!Store.StringTables.empty())
        PutStringFileInfo(Out, Store.StringTables);
    if (!Store.Translations.empty())
        PutVarFileInfo(Out, Store.Translations);
    EndBlock(Out, Start);
    return Out;
}
