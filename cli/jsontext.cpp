#include "cli/jsontext.h"

#include "util/unicodetext.h"

namespace {

// The length of the well-formed UTF-8 sequence at Text[Index], or 0.
std::size_t SequenceLengthAt(std::string_view Text, std::size_t Index)
{
    const auto Lead = static_cast<unsigned char>(Text[Index]);
    if (Lead < 0x80)
        return 1;
    std::size_t Length = 0;
    char32_t CodePoint = 0;
    if (Lead >= 0xC2 && Lead <= 0xDF) {
        Length = 2;
        CodePoint = Lead & 0x1F;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
        Length = 3;
        CodePoint = Lead & 0x0F;
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
        Length = 4;
        CodePoint = Lead & 0x07;
    } else {
        return 0;
    }
    if (Text.size() - Index < Length)
        return 0;
    for (std::size_t Next = 1; Next < Length; ++Next) {
        const auto Byte = static_cast<unsigned char>(Text[Index + Next]);
        if ((Byte & 0xC0) != 0x80)
            return 0;
        CodePoint = (CodePoint << 6) | (Byte & 0x3F);
    }
    const char32_t Shortest = Length == 3 ? 0x800 : 0x10000;
    if (Length > 2 && CodePoint < Shortest)
        return 0;
    if ((CodePoint >= 0xD800 && CodePoint <= 0xDFFF) || CodePoint > 0x10FFFF)
        return 0;
    return Length;
}

int HexDigitValue(char Digit)
{
    if (Digit >= '0' && Digit <= '9')
        return Digit - '0';
    if (Digit >= 'a' && Digit <= 'f')
        return Digit - 'a' + 10;
    if (Digit >= 'A' && Digit <= 'F')
        return Digit - 'A' + 10;
    return -1;
}

} // namespace

bool IsUtf8(std::string_view Text)
{
    for (std::size_t Index = 0; Index < Text.size();) {
        const std::size_t Length = SequenceLengthAt(Text, Index);
        if (Length == 0)
            return false;
        Index += Length;
    }
    return true;
}

std::string Utf8WithReplacements(std::string_view Text)
{
    std::string Result;
    Result.reserve(Text.size());
    for (std::size_t Index = 0; Index < Text.size();) {
        const std::size_t Length = SequenceLengthAt(Text, Index);
        if (Length == 0) {
            AppendUtf8(Result, 0xFFFD);
            ++Index;
            continue;
        }
        Result.append(Text.substr(Index, Length));
        Index += Length;
    }
    return Result;
}

std::string HexOfBytes(std::string_view Bytes)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string Hex;
    Hex.reserve(Bytes.size() * 2);
    for (const char Character : Bytes) {
        const auto Byte = static_cast<unsigned char>(Character);
        Hex += Digits[Byte >> 4];
        Hex += Digits[Byte & 0x0F];
    }
    return Hex;
}

std::optional<std::string> BytesOfHex(std::string_view Hex)
{
    if (Hex.size() % 2 != 0)
        return std::nullopt;
    std::string Bytes;
    Bytes.reserve(Hex.size() / 2);
    for (std::size_t Index = 0; Index < Hex.size(); Index += 2) {
        const int High = HexDigitValue(Hex[Index]);
        const int Low = HexDigitValue(Hex[Index + 1]);
        if (High < 0 || Low < 0)
            return std::nullopt;
        Bytes += static_cast<char>(High * 16 + Low);
    }
    return Bytes;
}
