// ScanSongInfo on raw info.dat bytes against a slow model that takes every
// step literally: decode, split into lines, find the values read whole on
// each line (a key, blanks, one colon, blanks, then a well-formed string),
// cut the line at every other comma and opening brace, then test the keys
// piece by piece. A document without the keys is read, as today's editors
// write it, from a whole document tree rather than straight from the
// parser's events.

#include "util/brelt_strutils.h"
#include "util/songinfo.h"
#include "util/songinfov4.h"

#include <rapidjson/reader.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using TLines = std::vector<std::string>;

// Appends one code point as UTF-8, with division and remainder in place of shifts and masks.
// U+20AC is 8364: 8364 / 4096 = 2 gives E2, 130 % 64 = 2 gives 82, and 8364 % 64 = 44 gives AC.
// Surrogates are not refused here, so callers must keep them out.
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
        // The bytes 20 AC make 0x20AC in big endian and 0xAC20 in little endian.
        Units.push_back(BigEndian ? First * 256 + Second : Second * 256 + First);
    }
    auto IsHigh = [](std::uint32_t Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; };
    auto IsLow = [](std::uint32_t Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; };
    std::string Out;
    std::size_t Index = 0;
    while (Index < Units.size()) {
        if (IsHigh(Units[Index]) && Index + 1 < Units.size() && IsLow(Units[Index + 1])) {
            // D83D DE00 gives 0x10000 + 0x3D * 1024 + 0x200 = 0x1F600.
            ModelPutUtf8(Out, 0x10000 + (Units[Index] - 0xD800) * 1024 + (Units[Index + 1] - 0xDC00));
            Index += 2;
        } else if (IsHigh(Units[Index]) || IsLow(Units[Index])) {
            // Just the broken unit is used up. The unit after it is read afresh, so an ordinary
            // character or a whole pair that follows is kept.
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

// The byte order mark alone picks the encoding, and it is dropped from the text. Without one the
// bytes pass through unchanged and unchecked, so later steps can meet invalid UTF-8.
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

// CR, LF and CR LF each end a line, and empty lines are kept: "a\r\n\nb" gives "a", "" and "b".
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

bool ModelContains(const std::string& Line, std::string_view Key)
{
    // The sum on the left avoids Line.size() - Key.size(), which would wrap around to a huge
    // number for a line shorter than the key.
    for (std::size_t At = 0; At + Key.size() <= Line.size(); ++At) {
        if (Line.compare(At, Key.size(), Key) == 0)
            return true;
    }
    return false;
}

// The quotation marks belong to the keys, so "_difficultyRank" is not taken for "_difficulty".
const std::string_view ModelKeys[] = {"\"_songName\"", "\"_songAuthorName\"", "\"_levelAuthorName\"", "\"_difficulty\""};

// The quotation marks of the line that follow one of the keys, blanks, one
// colon and blanks.
std::vector<bool> ModelKeyValueMarks(const std::string& Line)
{
    // One flag for each byte of the line. In "_songName" : "A" the key fills 0 to 10, the colon is
    // at 12 and the flag is set at 14.
    std::vector<bool> Marks(Line.size(), false);
    auto SkipBlanks = [&](std::size_t At) {
        while (At < Line.size() && (Line[At] == ' ' || Line[At] == '\t'))
            ++At;
        return At;
    };
    for (const std::string_view Key : ModelKeys) {
        for (std::size_t KeyAt = 0; KeyAt + Key.size() <= Line.size(); ++KeyAt) {
            if (Line.compare(KeyAt, Key.size(), Key) != 0)
                continue;
            std::size_t At = SkipBlanks(KeyAt + Key.size());
            if (At >= Line.size() || Line[At] != ':')
                continue;
            At = SkipBlanks(At + 1);
            // A value that is no string, or that starts on the next line, gets no mark and so is
            // never read whole.
            if (At < Line.size() && Line[At] == '"')
                Marks[At] = true;
        }
    }
    return Marks;
}

int ModelHex(char Digit)
{
    const std::string_view Small = "0123456789abcdef";
    const std::string_view Capital = "0123456789ABCDEF";
    for (std::size_t Index = 0; Index < Small.size(); ++Index) {
        if (Digit == Small[Index] || Digit == Capital[Index])
            return static_cast<int>(Index);
    }
    return -1;
}

// Reads \uXXXX at Line[At]; -1 for none.
long ModelUnit(const std::string& Line, std::size_t At)
{
    // The length test comes first, so all six bytes lie in the line, and a call with At beyond its
    // end gives -1 as well.
    if (At + 6 > Line.size() || Line[At] != '\\' || Line[At + 1] != 'u')
        return -1;
    long Unit = 0;
    for (std::size_t Digit = 0; Digit < 4; ++Digit) {
        const int Value = ModelHex(Line[At + 2 + Digit]);
        if (Value < 0)
            return -1;
        Unit = Unit * 16 + Value;
    }
    return Unit;
}

// Close is the place of the closing quotation mark in the line, not in the decoded Value, which
// can be shorter than its source.
struct TModelString {
    std::size_t Close = 0;
    std::string Value;
};

// The JSON string that opens at Line[Quote], decoded, if it is well-formed
// and closes on the line.
std::optional<TModelString> ModelJsonString(const std::string& Line, std::size_t Quote)
{
    TModelString String;
    std::size_t At = Quote + 1;
    for (;;) {
        if (At >= Line.size())
            return std::nullopt;
        const auto Byte = static_cast<unsigned char>(Line[At]);
        if (Byte == '"') {
            String.Close = At;
            return String;
        }
        // JSON wants control characters escaped, so even a bare tab makes the string ill-formed.
        // Bytes from 128 up are copied as they are.
        if (Byte < 32)
            return std::nullopt;
        if (Byte != '\\') {
            String.Value += Line[At];
            At += 1;
            continue;
        }
        if (At + 1 >= Line.size())
            return std::nullopt;
        const char Letter = Line[At + 1];
        const std::string_view Letters = "\"\\/bfnrt";
        // Letters and Meanings match by position: "n" stands at 5 in the first, and the line feed
        // at 5 in the second. A new entry has to go to the same place in both.
        const std::string_view Meanings = "\"\\/\b\f\n\r\t";
        if (Letters.find(Letter) != std::string_view::npos) {
            String.Value += Meanings[Letters.find(Letter)];
            At += 2;
            continue;
        }
        const long First = ModelUnit(Line, At);
        if (First < 0 || (First >= 0xDC00 && First <= 0xDFFF))
            return std::nullopt;
        if (First < 0xD800 || First > 0xDBFF) {
            ModelPutUtf8(String.Value, static_cast<std::uint32_t>(First));
            At += 6;
            continue;
        }
        // The second half must follow directly, six bytes on. When it is missing, ModelUnit's -1
        // is below 0xDC00 and fails the same test.
        const long Second = ModelUnit(Line, At + 6);
        if (Second < 0xDC00 || Second > 0xDFFF)
            return std::nullopt;
        ModelPutUtf8(String.Value, static_cast<std::uint32_t>(0x10000 + (First - 0xD800) * 1024 + (Second - 0xDC00)));
        At += 12;
    }
}

// FoundKey is kept apart from Info because a key with an empty value leaves the fields as empty as
// no key at all, and ModelScan has to tell the two apart.
struct TModelScan {
    TSongInfo Info;
    bool FoundKey = false;
};

// Takes one piece of a line and fills at most one field: where a piece holds several keys, the
// first in the order of these tests wins. PieceAt is where the piece starts in its line, which
// ties places in the piece to the keys of Values.
void ModelFeed(const std::string& Piece, std::size_t PieceAt, const std::map<std::size_t, TModelString>& Values,
               TModelScan& Scan)
{
    std::string* Field = nullptr;
    if (ModelContains(Piece, "\"_songName\""))
        Field = &Scan.Info.SongName;
    else if (ModelContains(Piece, "\"_songAuthorName\""))
        Field = &Scan.Info.SongAuthor;
    else if (ModelContains(Piece, "\"_levelAuthorName\""))
        Field = &Scan.Info.LevelAuthor;
    else if (ModelContains(Piece, "\"_difficulty\""))
        Field = &Scan.Info.Levels;
    if (Field == nullptr)
        return;
    Scan.FoundKey = true;
    // The fallback value: the raw text between the third and fourth quotation marks, as the key
    // uses up the first two. Escapes stay undecoded, and an escaped quotation mark ends it early.
    std::string Value = Brelt_GetStrBetweenMarkers("\"", Piece, 2, false);
    int Quotes = 0;
    for (std::size_t At = 0; At < Piece.size(); ++At) {
        // The third quotation mark is where the value should open. If a string was read whole from
        // that very place, its decoded text replaces the raw one; no later mark is tried.
        if (Piece[At] == '"' && ++Quotes == 3) {
            const auto Whole = Values.find(PieceAt + At);
            if (Whole != Values.end())
                Value = Whole->second.Value;
            break;
        }
    }
    // A repeated key overwrites its field, except that levels are gathered: "Easy" and then "Hard"
    // give "Easy,Hard". While Levels is still empty the value is stored without a comma.
    if (Field != &Scan.Info.Levels || Scan.Info.Levels.empty())
        *Field = Value;
    else
        Scan.Info.Levels = Scan.Info.Levels + "," + Value;
}

TModelScan ModelClassicScan(const std::string& Text)
{
    TModelScan Scan;
    for (const std::string& Line : ModelSplit(Text)) {
        // The values read whole on this line, by their opening mark.
        std::map<std::size_t, TModelString> Values;
        // Marks the bytes of values read whole, both quotation marks included, so that a comma or
        // brace in a title does not cut the line. In "_songName":"A, B","_songAuthorName":"C" only
        // the comma after B" cuts. This has to be complete before the cutting loop starts.
        std::vector<bool> InsideValue(Line.size(), false);
        const std::vector<bool> KeyValueMarks = ModelKeyValueMarks(Line);
        for (std::size_t Quote = 0; Quote < Line.size(); ++Quote) {
            if (!KeyValueMarks[Quote])
                continue;
            if (std::optional<TModelString> String = ModelJsonString(Line, Quote)) {
                for (std::size_t At = Quote; At <= String->Close; ++At)
                    InsideValue[At] = true;
                Values[Quote] = *String;
            }
        }
        std::string Piece;
        std::size_t PieceAt = 0;
        for (std::size_t At = 0; At < Line.size(); ++At) {
            if ((Line[At] == ',' || Line[At] == '{') && !InsideValue[At]) {
                ModelFeed(Piece, PieceAt, Values, Scan);
                Piece.clear();
                // The separator belongs to neither piece, so the next one starts a byte later;
                // ModelFeed would look up the wrong places otherwise.
                PieceAt = At + 1;
            } else {
                Piece += Line[At];
            }
        }
        // The last piece has no separator behind it to trigger the call in the loop. For an empty
        // line it is empty and matches no key.
        ModelFeed(Piece, PieceAt, Values, Scan);
    }
    return Scan;
}

// --- today's editors' layout, read from a whole document tree -------------

// A JSON value as a tree: the program reads the parser's events as they come,
// the model builds the whole tree first and looks up the wanted values after.
struct TModelNode {
    // At most one of the three flags is set. Numbers, true, false and null set none, as the
    // lookups need nothing from them.
    bool IsObject = false;
    bool IsArray = false;
    bool IsString = false;
    std::string Text;
    std::vector<std::string> Keys; // of an object, one for each child
    std::vector<TModelNode> Children;
};

// Builds the tree from the parser's events, parsing in place as the program
// does (the parser's own stack is never used then), and refuses nesting
// deeper than MaxJsonDepth and any string that came out with a surrogate.
class TModelTreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TModelTreeBuilder> {
public:
    TModelNode Root;

    // The base handler sends null, booleans and numbers here. They still need a node, or Keys and
    // Children of an object would no longer match by index.
    bool Default()
    {
        Add();
        return true;
    }
    bool String(const char* Text, rapidjson::SizeType Length, bool)
    {
        TModelNode& Node = Add();
        Node.IsString = true;
        Node.Text.assign(Text, Length);
        // Returning false makes the parser stop with an error, so one such string anywhere in the
        // document makes ModelVersion4 give nothing.
        return !HoldsSurrogate(Node.Text);
    }
    bool Key(const char* Text, rapidjson::SizeType Length, bool)
    {
        // The key comes before its value and waits here until Add stores it. Add runs as soon as
        // the value starts, so keys of a nested object may overwrite it.
        PendingKey_.assign(Text, Length);
        return !HoldsSurrogate(PendingKey_);
    }
    bool StartObject() { return Open(Add(), true); }
    bool StartArray() { return Open(Add(), false); }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

private:
    static bool HoldsSurrogate(const std::string& Text)
    {
        for (std::size_t At = 0; At + 1 < Text.size(); ++At) {
            // U+D800 to U+DFFF would be ED A0 80 to ED BF BF in UTF-8, while valid characters
            // starting with ED have a second byte of at most 9F.
            if (static_cast<unsigned char>(Text[At]) == 0xED && static_cast<unsigned char>(Text[At + 1]) >= 0xA0)
                return true;
        }
        return false;
    }
    // Makes the node for the next value: the root when nothing is open, otherwise a new child of
    // the innermost open container. Growing Children can move the siblings, but those are closed
    // by then. Open_ points only to the chain of ancestors, so its pointers stay valid.
    TModelNode& Add()
    {
        if (Open_.empty())
            return Root;
        TModelNode& Parent = *Open_.back();
        if (Parent.IsObject)
            Parent.Keys.push_back(PendingKey_);
        return Parent.Children.emplace_back();
    }
    bool Open(TModelNode& Node, bool IsObject)
    {
        Node.IsObject = IsObject;
        Node.IsArray = !IsObject;
        // The containers already open are counted, so exactly MaxJsonDepth of them may nest, the
        // root included.
        if (Open_.size() >= static_cast<std::size_t>(MaxJsonDepth))
            return false;
        Open_.push_back(&Node);
        return true;
    }
    bool Close()
    {
        Open_.pop_back();
        return true;
    }

    std::vector<TModelNode*> Open_;
    std::string PendingKey_;
};

// The last member of that name, as where a key stands twice the later wins.
const TModelNode* ModelLast(const TModelNode& Object, std::string_view Name)
{
    // Arrays, strings and numbers have no Keys, so the answer for them is null and callers need
    // not test IsObject first. The pointer leads into the tree and is good only while that lives.
    const TModelNode* Found = nullptr;
    for (std::size_t Index = 0; Index < Object.Keys.size(); ++Index) {
        if (Object.Keys[Index] == Name)
            Found = &Object.Children[Index];
    }
    return Found;
}

// A missing member and one that is no string both read as empty text.
std::string ModelText(const TModelNode* Node)
{
    return Node != nullptr && Node->IsString ? Node->Text : "";
}

std::optional<TSongInfo> ModelVersion4(const std::string& Text)
{
    // The parser takes a NUL byte for the end of its input, so whatever stood behind one would go
    // unread.
    if (Text.find('\0') != std::string::npos)
        return std::nullopt;
    // As the program does, NUL bytes for the parser to read on into when the
    // text ends inside a UTF-8 sequence.
    std::string Buffer = Text + std::string(3, '\0');
    // Parsing in place writes the decoded strings into Buffer, hence the copy of Text. The tree
    // builder copies each string out, so nothing in the tree points into it.
    rapidjson::InsituStringStream Stream(Buffer.data());
    TModelTreeBuilder Tree;
    rapidjson::Reader Parser;
    // An error here is bad JSON, invalid UTF-8 or a false from the tree builder; all three end the
    // same way.
    if (Parser.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag>(Stream, Tree).IsError())
        return std::nullopt;
    const TModelNode& Document = Tree.Root;
    const TModelNode* Version = ModelLast(Document, "version");
    // The version has to be a string: "4.0.1" passes, while the number 4 reads as empty text and
    // is refused.
    if (!Document.IsObject || ModelText(Version).substr(0, 1) != "4")
        return std::nullopt;
    TSongInfo Info;
    if (const TModelNode* Song = ModelLast(Document, "song")) {
        Info.SongName = ModelText(ModelLast(*Song, "title"));
        Info.SongAuthor = ModelText(ModelLast(*Song, "author"));
    }
    std::vector<std::string> Mappers;
    const TModelNode* Beatmaps = ModelLast(Document, "difficultyBeatmaps");
    if (Beatmaps != nullptr && Beatmaps->IsArray) {
        for (const TModelNode& Beatmap : Beatmaps->Children) {
            // A beatmap without the key adds nothing, but one whose difficulty is no string adds
            // an empty level: after "Easy" that gives "Easy,".
            if (const TModelNode* Difficulty = ModelLast(Beatmap, "difficulty")) {
                const std::string Level = ModelText(Difficulty);
                Info.Levels = Info.Levels.empty() ? Level : Info.Levels + "," + Level;
            }
            const TModelNode* Authors = ModelLast(Beatmap, "beatmapAuthors");
            const TModelNode* Names = Authors != nullptr ? ModelLast(*Authors, "mappers") : nullptr;
            if (Names == nullptr || !Names->IsArray)
                continue;
            for (const TModelNode& Name : Names->Children) {
                const std::string Mapper = ModelText(&Name);
                // Mappers are kept once each, in order of first appearance and compared exactly:
                // A, B in one beatmap and B, C in the next give "A, B, C". Unlike the levels, they
                // are joined with a blank after the comma.
                if (!Mapper.empty() && std::find(Mappers.begin(), Mappers.end(), Mapper) == Mappers.end())
                    Mappers.push_back(Mapper);
            }
        }
    }
    for (const std::string& Mapper : Mappers)
        Info.LevelAuthor += (Info.LevelAuthor.empty() ? "" : ", ") + Mapper;
    return Info;
}

// The line scan goes first, and one classic key anywhere keeps the document tree from being tried,
// even if its value was empty. When the tree gives nothing either, the result is the line scan's,
// with all fields empty.
TSongInfo ModelScan(std::string_view Content)
{
    const std::string Text = ModelDecode(Content);
    TModelScan Scan = ModelClassicScan(Text);
    if (!Scan.FoundKey) {
        if (std::optional<TSongInfo> Info = ModelVersion4(Text))
            return *Info;
    }
    return Scan.Info;
}

void ExpectField(const char* Name, const std::string& Got, const std::string& Expected)
{
    if (Got == Expected)
        return;
    std::fprintf(stderr, "%s: got \"%s\", the model gives \"%s\"\n", Name, Got.c_str(), Expected.c_str());
    // Aborting is how the fuzzer learns of a difference: it counts as a crash, and the input is
    // reported.
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    // A view of the fuzzer's bytes without a copy, so both readers see the same input, NUL bytes
    // included.
    const std::string_view Content(reinterpret_cast<const char*>(Data), Size);
    const TSongInfo Info = ScanSongInfo(Content);
    const TSongInfo Expected = ModelScan(Content);
    ExpectField("SongName", Info.SongName, Expected.SongName);
    ExpectField("SongAuthor", Info.SongAuthor, Expected.SongAuthor);
    ExpectField("LevelAuthor", Info.LevelAuthor, Expected.LevelAuthor);
    ExpectField("Levels", Info.Levels, Expected.Levels);
    return 0;
}
