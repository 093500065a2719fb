#include "textlines.h"

#include <cstdint>

namespace {

void AppendUtf8(std::string& Out, std::uint32_t CodePoint)
{
    if (CodePoint < 0x80) {
        Out += static_cast<char>(CodePoint);
    } else if (CodePoint < 0x800) {
        Out += static_cast<char>(0xC0 | (CodePoint >> 6));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    } else if (CodePoint < 0x10000) {
        Out += static_cast<char>(0xE0 | (CodePoint >> 12));
        Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (CodePoint >> 18));
        Out += static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
}

// Unpaired surrogates become U+FFFD and an odd last byte is dropped: a broken
// file still gives text, never an error.
std::string Utf16ToUtf8(std::string_view Bytes, bool BigEndian)
{
    constexpr std::uint32_t ReplacementCharacter = 0xFFFD;
    const std::size_t UnitCount = Bytes.size() / 2;
    auto Unit = [&](std::size_t Index) -> std::uint32_t {
        const auto First = static_cast<unsigned char>(Bytes[2 * Index]);
        const auto Second = static_cast<unsigned char>(Bytes[2 * Index + 1]);
        return BigEndian ? (First << 8u) | Second : (Second << 8u) | First;
    };
    std::string Out;
    Out.reserve(Bytes.size());
    for (std::size_t Index = 0; Index < UnitCount; ++Index) {
        const std::uint32_t Current = Unit(Index);
        if (Current >= 0xD800 && Current <= 0xDBFF && Index + 1 < UnitCount) {
            const std::uint32_t Next = Unit(Index + 1);
            if (Next >= 0xDC00 && Next <= 0xDFFF) {
                AppendUtf8(Out, 0x10000 + ((Current - 0xD800) << 10) + (Next - 0xDC00));
                ++Index;
                continue;
            }
        }
        AppendUtf8(Out, (Current >= 0xD800 && Current <= 0xDFFF) ? ReplacementCharacter : Current);
    }
    return Out;
}

bool StartsWith(std::string_view Text, std::string_view Prefix)
{
    return Text.substr(0, Prefix.size()) == Prefix;
}

} // namespace

std::string DecodeTextFileContent(std::string_view Content)
{
    if (StartsWith(Content, "\xFF\xFE"))
        return Utf16ToUtf8(Content.substr(2), false);
    if (StartsWith(Content, "\xFE\xFF"))
        return Utf16ToUtf8(Content.substr(2), true);
    if (StartsWith(Content, "\xEF\xBB\xBF"))
        return std::string(Content.substr(3));
    return std::string(Content);
}

std::vector<std::string> SplitTextLines(std::string_view Text)
{
    std::vector<std::string> Lines;
    ForEachTextLine(Text, [&](std::string_view Line) { Lines.emplace_back(Line); });
    return Lines;
}
