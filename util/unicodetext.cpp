#include "util/unicodetext.h"

namespace {

bool IsHighSurrogate(char16_t Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }

} // namespace

void AppendUtf8(std::string& Text, char32_t CodePoint)
{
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
        if (IsHighSurrogate(Unit) && Index + 1 < Text.size() && IsLowSurrogate(Text[Index + 1])) {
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

std::size_t Utf16Length(std::string_view Utf8Text)
{
    std::size_t Units = 0;
    for (const char Character : Utf8Text) {
        const auto Byte = static_cast<unsigned char>(Character);
        if ((Byte & 0xC0) != 0x80)
            Units += Byte >= 0xF0 ? 2 : 1;
    }
    return Units;
}
