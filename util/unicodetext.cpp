/*
 * Converts UTF-16 to UTF-8 and measures UTF-8 text that may be ill-formed. One decoder judges the
 * sequence at a given byte, and both measuring functions step through the text with it. It reports
 * length 0 for a bad byte, which they count as one byte so that their loops still advance.
 */
#include "util/unicodetext.h"

#include <algorithm>

namespace {

bool IsHighSurrogate(char16_t Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }

} // namespace

void AppendUtf8(std::string& Text, char32_t CodePoint)
{
    // The lead byte holds the top bits and each further byte six more: U+20AC becomes E2 82 AC.
    if (CodePoint < 0x80) {
        Text += static_cast<char>(CodePoint);
    } else if (CodePoint < 0x800) {
        Text += static_cast<char>(0xC0 | (CodePoint >> 6));
        Text += static_cast<char>(0x80 | (CodePoint & 0x3F));
    } else if (CodePoint < 0x10000) {
        Text += static_cast<char>(0xE0 | (CodePoint >> 12));
        Text += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Text += static_cast<char>(0x80 | (CodePoint & 0x3F));
    } else {
        Text += static_cast<char>(0xF0 | (CodePoint >> 18));
        Text += static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F));
        Text += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Text += static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
}

std::string Utf8FromUtf16(std::u16string_view Text)
{
    std::string Result;
    Result.reserve(Text.size());
    for (std::size_t Index = 0; Index < Text.size(); ++Index) {
        const char16_t Unit = Text[Index];
        // A high surrogate without a low one after it is consumed alone; the next unit is then
        // judged by itself.
        if (IsHighSurrogate(Unit) && Index + 1 < Text.size() && IsLowSurrogate(Text[Index + 1])) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            AppendUtf8(Result, 0x10000 + ((char32_t{Unit} - 0xD800) << 10) + (Text[Index + 1] - 0xDC00));
            ++Index;
        } else if (IsHighSurrogate(Unit) || IsLowSurrogate(Unit)) {
            AppendUtf8(Result, 0xFFFD);
        } else {
            AppendUtf8(Result, Unit);
        }
    }
    return Result;
}

// Index must be less than Text.size(): the lead byte is read unchecked, and the remaining length
// is found by unsigned subtraction.
TUtf8Sequence Utf8SequenceAt(std::string_view Text, std::size_t Index)
{
    const auto Lead = static_cast<unsigned char>(Text[Index]);
    if (Lead < 0x80)
        return {Lead, 1};
    std::size_t Length = 0;
    char32_t CodePoint = 0;
    // C0 and C1 could only begin overlong forms, 80 to BF are continuation bytes, and F5 upwards
    // would pass U+10FFFF.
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
        return {};
    }
    if (Text.size() - Index < Length)
        return {};
    for (std::size_t Next = 1; Next < Length; ++Next) {
        const auto Byte = static_cast<unsigned char>(Text[Index + Next]);
        if ((Byte & 0xC0) != 0x80)
            return {};
        CodePoint = (CodePoint << 6) | (Byte & 0x3F);
    }
    // The lead byte alone can't rule out every bad value: E0 80 80 decodes to 0, below the 0x800
    // that needs three bytes, and F4 90 80 80 to 0x110000.
    const char32_t Shortest = Length == 2 ? 0x80 : Length == 3 ? 0x800 : 0x10000;
    if (CodePoint < Shortest || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF) || CodePoint > 0x10FFFF)
        return {};
    return {CodePoint, Length};
}

std::size_t Utf16Length(std::string_view Utf8Text)
{
    std::size_t Units = 0;
    for (std::size_t Index = 0; Index < Utf8Text.size();) {
        const std::size_t Length = Utf8SequenceAt(Utf8Text, Index).Length;
        Units += Length == 4 ? 2 : 1;
        Index += Length == 0 ? 1 : Length;
    }
    return Units;
}

std::size_t Utf8PrefixLength(std::string_view Text, std::size_t MaxBytes)
{
    std::size_t End = 0;
    while (End < Text.size()) {
        const std::size_t Length = std::max<std::size_t>(Utf8SequenceAt(Text, End).Length, 1);
        // With MaxBytes 3, an "a" followed by a three-byte character stops at 1, as 1 + 3 exceeds
        // the limit.
        if (End + Length > MaxBytes)
            break;
        End += Length;
    }
    return End;
}
