/*
 * Carries text between raw bytes and the forms JSON can hold: it tests for UTF-8, makes a copy fit
 * to show, and turns bytes into hexadecimal digits and back. Both UTF-8 walks step by the length
 * that Utf8SequenceAt gives for an index and take 0 to mean that no well-formed sequence starts
 * there.
 */
#include "cli/jsontext.h"

#include "util/asciicase.h"
#include "util/unicodetext.h"

bool IsUtf8(std::string_view Text)
{
    for (std::size_t Index = 0; Index < Text.size();) {
        const std::size_t Length = Utf8SequenceAt(Text, Index).Length;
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
        const std::size_t Length = Utf8SequenceAt(Text, Index).Length;
        if (Length == 0) {
            AppendUtf8(Result, 0xFFFD);
            // Only one byte is given up, so a good character right after a bad byte survives: the
            // bytes FF 61 become U+FFFD and "a".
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
        // Where char is signed, a byte from 0x80 up would be negative and index outside Digits;
        // 0xE9 gives "e9".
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
