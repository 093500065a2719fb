#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The encoding a text file's byte-order mark names, and the mark's length.
// The marks are tested in this order: FF FE (UTF-16 little-endian), FE FF
// (UTF-16 big-endian), EF BB BF (UTF-8). Content without a mark is UTF-8 bytes.
enum class TTextEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian };
struct TByteOrderMark {
    TTextEncoding Encoding = TTextEncoding::Utf8;
    std::size_t Length = 0;
};
TByteOrderMark ByteOrderMarkOf(std::string_view Content);

// Text file content as the program reads it: the byte-order mark selects the
// encoding and is dropped; UTF-16 becomes UTF-8.
std::string DecodeTextFileContent(std::string_view Content);

// Calls Visit(line) for each line of Text. Lines break at CR LF, a lone CR and
// a lone LF; a break at the very end starts no further line; an empty text has
// no lines.
template <class LineVisitor>
void ForEachTextLine(std::string_view Text, LineVisitor&& Visit)
{
    std::size_t LineStart = 0;
    std::size_t Index = 0;
    while (Index < Text.size()) {
        const char Byte = Text[Index];
        if (Byte != '\r' && Byte != '\n') {
            ++Index;
            continue;
        }
        Visit(Text.substr(LineStart, Index - LineStart));
        Index += (Byte == '\r' && Index + 1 < Text.size() && Text[Index + 1] == '\n') ? 2 : 1;
        LineStart = Index;
    }
    if (LineStart < Text.size())
        Visit(Text.substr(LineStart));
}

std::vector<std::string> SplitTextLines(std::string_view Text);
