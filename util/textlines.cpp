/*
 * Turns a text file's raw bytes into UTF-8 and cuts text into lines. The decoder first looks for a
 * byte-order mark, strips it, then either rebuilds UTF-16 units from byte pairs for conversion or
 * copies the remaining bytes as they are. Splitting is a separate step that expects text already
 * decoded.
 */
#include "util/textlines.h"

#include "util/unicodetext.h"

namespace {

// An odd last byte is dropped: a broken file still gives text, never an error.
std::string Utf16ToUtf8(std::string_view Bytes, bool BigEndian)
{
    std::u16string Units(Bytes.size() / 2, u'\0');
    for (std::size_t Index = 0; Index < Units.size(); ++Index) {
        const auto First = static_cast<unsigned char>(Bytes[2 * Index]);
        const auto Second = static_cast<unsigned char>(Bytes[2 * Index + 1]);
        // Bytes 41 00 read as little-endian give 0x0041, the letter A; read as big-endian they
        // would give 0x4100.
        Units[Index] = static_cast<char16_t>(BigEndian ? (First << 8u) | Second : (Second << 8u) | First);
    }
    return Utf8FromUtf16(Units);
}

bool StartsWith(std::string_view Text, std::string_view Prefix)
{
    // substr clamps to the text's end, so content shorter than the mark compares unequal.
    return Text.substr(0, Prefix.size()) == Prefix;
}

} // namespace

TByteOrderMark ByteOrderMarkOf(std::string_view Content)
{
    if (StartsWith(Content, "\xFF\xFE"))
        return {TTextEncoding::Utf16LittleEndian, 2};
    if (StartsWith(Content, "\xFE\xFF"))
        return {TTextEncoding::Utf16BigEndian, 2};
    if (StartsWith(Content, "\xEF\xBB\xBF"))
        return {TTextEncoding::Utf8, 3};
    return {};
}

std::string DecodeTextFileContent(std::string_view Content)
{
    const TByteOrderMark Mark = ByteOrderMarkOf(Content);
    const std::string_view Text = Content.substr(Mark.Length);
    switch (Mark.Encoding) {
    case TTextEncoding::Utf16LittleEndian:
        return Utf16ToUtf8(Text, false);
    case TTextEncoding::Utf16BigEndian:
        return Utf16ToUtf8(Text, true);
    case TTextEncoding::Utf8:
        break;
    }
    // These bytes are copied unchecked, so ill-formed UTF-8 stays in the result.
    return std::string(Text);
}

std::vector<std::string> SplitTextLines(std::string_view Text)
{
    std::vector<std::string> Lines;
    ForEachTextLine(Text, [&](std::string_view Line) { Lines.emplace_back(Line); });
    return Lines;
}
