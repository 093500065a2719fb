// ScanSongInfo on raw info.dat bytes against a slow model that takes every
// step literally: decode, split into lines, join with CR LF, cut at "," and
// split, join, cut at "{" and split, then test the keys line by line.

#include "util/brelt_strutils.h"
#include "util/songinfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using TLines = std::vector<std::string>;

void ModelPutUtf8(std::string& Out, std::uint32_t CodePoint)
{
    auto Put = [&](std::uint32_t Byte) { Out += static_cast<char>(Byte); };
    if (CodePoint <= 0x7F) {
        Put(CodePoint);
    } else if (CodePoint <= 0x7FF) {
        Put(0xC0 + CodePoint / 64);
        Put(0x80 + CodePoint % 64);
    } else if (CodePoint <= 0xFFFF) {
        Put(0xE0 + CodePoint / 4096);
        Put(0x80 + CodePoint / 64 % 64);
        Put(0x80 + CodePoint % 64);
    } else {
        Put(0xF0 + CodePoint / 262144);
        Put(0x80 + CodePoint / 4096 % 64);
        Put(0x80 + CodePoint / 64 % 64);
        Put(0x80 + CodePoint % 64);
    }
}

// A broken surrogate becomes U+FFFD and an odd last byte goes.
std::string ModelUtf16(std::string_view Bytes, bool BigEndian)
{
    std::vector<std::uint32_t> Units;
    for (std::size_t Index = 0; Index + 1 < Bytes.size(); Index += 2) {
        const std::uint32_t First = static_cast<unsigned char>(Bytes[Index]);
        const std::uint32_t Second = static_cast<unsigned char>(Bytes[Index + 1]);
        Units.push_back(BigEndian ? First * 256 + Second : Second * 256 + First);
    }
    auto IsHigh = [](std::uint32_t Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; };
    auto IsLow = [](std::uint32_t Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; };
    std::string Out;
    std::size_t Index = 0;
    while (Index < Units.size()) {
        if (IsHigh(Units[Index]) && Index + 1 < Units.size() && IsLow(Units[Index + 1])) {
            ModelPutUtf8(Out, 0x10000 + (Units[Index] - 0xD800) * 1024 + (Units[Index + 1] - 0xDC00));
            Index += 2;
        } else if (IsHigh(Units[Index]) || IsLow(Units[Index])) {
            ModelPutUtf8(Out, 0xFFFD);
            Index += 1;
        } else {
            ModelPutUtf8(Out, Units[Index]);
            Index += 1;
        }
    }
    return Out;
}

bool ModelStartsWith(std::string_view Text, std::string_view Prefix)
{
    if (Text.size() < Prefix.size())
        return false;
    for (std::size_t Index = 0; Index < Prefix.size(); ++Index) {
        if (Text[Index] != Prefix[Index])
            return false;
    }
    return true;
}

std::string ModelDecode(std::string_view Content)
{
    if (ModelStartsWith(Content, "\xFF\xFE"))
        return ModelUtf16(Content.substr(2), false);
    if (ModelStartsWith(Content, "\xFE\xFF"))
        return ModelUtf16(Content.substr(2), true);
    if (ModelStartsWith(Content, "\xEF\xBB\xBF"))
        return std::string(Content.substr(3));
    return std::string(Content);
}

TLines ModelSplit(const std::string& Text)
{
    TLines Lines;
    std::string Line;
    std::size_t Index = 0;
    while (Index < Text.size()) {
        const char Byte = Text[Index];
        if (Byte == '\r' || Byte == '\n') {
            Lines.push_back(Line);
            Line.clear();
            if (Byte == '\r' && Index + 1 < Text.size() && Text[Index + 1] == '\n')
                Index += 1;
        } else {
            Line += Byte;
        }
        Index += 1;
    }
    // Only a text that does not end in a break leaves a last line here.
    if (!Line.empty())
        Lines.push_back(Line);
    return Lines;
}

std::string ModelJoin(const TLines& Lines)
{
    std::string Text;
    for (const std::string& Line : Lines)
        Text += Line + "\r\n";
    return Text;
}

std::string ModelReplace(const std::string& Text, char Cut)
{
    std::string Out;
    for (const char Byte : Text) {
        if (Byte == Cut)
            Out += "\r\n";
        else
            Out += Byte;
    }
    return Out;
}

bool ModelContains(const std::string& Line, std::string_view Key)
{
    for (std::size_t At = 0; At + Key.size() <= Line.size(); ++At) {
        if (Line.compare(At, Key.size(), Key) == 0)
            return true;
    }
    return false;
}

TSongInfo ModelScan(std::string_view Content)
{
    TLines Lines = ModelSplit(ModelDecode(Content));
    Lines = ModelSplit(ModelReplace(ModelJoin(Lines), ','));
    Lines = ModelSplit(ModelReplace(ModelJoin(Lines), '{'));

    TSongInfo Info;
    for (const std::string& Line : Lines) {
        const std::string Value = Brelt_GetStrBetweenMarkers("\"", Line, 2, false);
        if (ModelContains(Line, "\"_songName\"")) {
            Info.SongName = Value;
        } else if (ModelContains(Line, "\"_songAuthorName\"")) {
            Info.SongAuthor = Value;
        } else if (ModelContains(Line, "\"_levelAuthorName\"")) {
            Info.LevelAuthor = Value;
        } else if (ModelContains(Line, "\"_difficulty\"")) {
            if (Info.Levels.empty())
                Info.Levels = Value;
            else
                Info.Levels = Info.Levels + "," + Value;
        }
    }
    return Info;
}

void ExpectField(const char* Name, const std::string& Got, const std::string& Expected)
{
    if (Got == Expected)
        return;
    std::fprintf(stderr, "%s: got \"%s\", the model gives \"%s\"\n", Name, Got.c_str(), Expected.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view Content(reinterpret_cast<const char*>(Data), Size);
    const TSongInfo Info = ScanSongInfo(Content);
    const TSongInfo Expected = ModelScan(Content);
    ExpectField("SongName", Info.SongName, Expected.SongName);
    ExpectField("SongAuthor", Info.SongAuthor, Expected.SongAuthor);
    ExpectField("LevelAuthor", Info.LevelAuthor, Expected.LevelAuthor);
    ExpectField("Levels", Info.Levels, Expected.Levels);
    return 0;
}
