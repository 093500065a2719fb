#include "util/songinfo.h"

#include "util/brelt_strutils.h"
#include "util/jsonstring.h"
#include "util/songinfov4.h"
#include "util/textlines.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

constexpr std::string_view SongNameKey = "\"_songName\"";
constexpr std::string_view SongAuthorKey = "\"_songAuthorName\"";
constexpr std::string_view LevelAuthorKey = "\"_levelAuthorName\"";
constexpr std::string_view DifficultyKey = "\"_difficulty\"";
// In the order they are tested; the first one a piece holds decides.
constexpr std::string_view Keys[] = {SongNameKey, SongAuthorKey, LevelAuthorKey, DifficultyKey};
constexpr std::size_t DifficultyKeyIndex = 3;
constexpr std::string_view ValueMarker = "\"";
constexpr std::string_view LevelSeparator = ",";
constexpr auto NotFound = std::string_view::npos;

bool IsBlank(char Byte)
{
    return Byte == ' ' || Byte == '\t';
}

// Whether the quotation mark at Text[Quote] opens the value of one of the
// four keys: the key, then only blanks and one colon, then the mark.
bool OpensKeyValue(std::string_view Text, std::size_t Quote)
{
    std::size_t At = Quote;
    while (At > 0 && IsBlank(Text[At - 1]))
        --At;
    if (At == 0 || Text[At - 1] != ':')
        return false;
    --At;
    while (At > 0 && IsBlank(Text[At - 1]))
        --At;
    for (const std::string_view Key : Keys) {
        if (At >= Key.size() && Text.substr(At - Key.size(), Key.size()) == Key)
            return true;
    }
    return false;
}

// Which of the four keys starts at Text[Quote], by its place in Keys; or
// KeyCount when none does.
constexpr std::size_t KeyCount = std::size(Keys);
std::size_t KeyAt(std::string_view Text, std::size_t Quote)
{
    if (Quote + 1 >= Text.size() || Text[Quote + 1] != '_')
        return KeyCount;
    for (std::size_t Key = 0; Key < KeyCount; ++Key) {
        if (Text.substr(Quote, Keys[Key].size()) == Keys[Key])
            return Key;
    }
    return KeyCount;
}

// One piece of a line: from where it starts up to End, the next comma or
// opening brace outside every value read whole, or the end of the line.
struct TPiece {
    std::size_t End = 0;
    std::size_t Key = KeyCount; // the first key in table order that it holds
    std::size_t ThirdQuote = NotFound;
    std::optional<std::size_t> WholeValueEnd; // where the value opened by ThirdQuote closes, if read whole
};

// One pass over the piece's bytes. Values read whole never overlap: a key's
// closing mark would end the one before, so no mark inside one opens another.
TPiece ReadPiece(std::string_view Line, std::size_t Start)
{
    TPiece Piece;
    int Quotes = 0;
    std::size_t OutsideValuesFrom = Start;
    for (std::size_t At = Start; At < Line.size(); ++At) {
        const char Byte = Line[At];
        if (Byte == ',' || Byte == '{') {
            if (At >= OutsideValuesFrom) {
                Piece.End = At;
                return Piece;
            }
            continue;
        }
        if (Byte != '"')
            continue;
        ++Quotes;
        Piece.Key = std::min(Piece.Key, KeyAt(Line, At));
        std::optional<std::size_t> ValueEnd;
        if (At >= OutsideValuesFrom && OpensKeyValue(Line, At)) {
            ValueEnd = JsonStringEnd(Line, At);
            if (ValueEnd)
                OutsideValuesFrom = *ValueEnd + 1;
        }
        if (Quotes == 3) {
            Piece.ThirdQuote = At;
            Piece.WholeValueEnd = ValueEnd;
        }
    }
    Piece.End = Line.size();
    return Piece;
}

std::string PieceValue(std::string_view Line, std::size_t Start, const TPiece& Piece)
{
    if (Piece.WholeValueEnd) {
        const std::size_t Opening = Piece.ThirdQuote;
        return DecodeJsonString(Line.substr(Opening + 1, *Piece.WholeValueEnd - Opening - 1));
    }
    return Brelt_GetStrBetweenMarkers(ValueMarker, Line.substr(Start, Piece.End - Start), 2, false);
}

// One piece feeds at most one field: the first key in table order decides.
void FeedPiece(std::string_view Line, std::size_t Start, const TPiece& Piece, TSongInfo& Info)
{
    std::string* const Fields[] = {&Info.SongName, &Info.SongAuthor, &Info.LevelAuthor, &Info.Levels};
    if (Piece.Key == KeyCount)
        return;
    if (Piece.Key == DifficultyKeyIndex)
        AppendLevel(Info.Levels, PieceValue(Line, Start, Piece));
    else
        *Fields[Piece.Key] = PieceValue(Line, Start, Piece);
}

TSongInfo ScanClassicLayout(std::string_view Text)
{
    TSongInfo Info;
    ForEachTextLine(Text, [&](std::string_view Line) {
        std::size_t Start = 0;
        for (;;) {
            const TPiece Piece = ReadPiece(Line, Start);
            FeedPiece(Line, Start, Piece, Info);
            if (Piece.End == Line.size())
                return;
            Start = Piece.End + 1;
        }
    });
    return Info;
}

// Whether the text holds one of the keys anywhere: then, and only then,
// some piece holds one, as no key holds a line break, comma or brace.
bool HoldsAKey(std::string_view Text)
{
    for (std::size_t At = Text.find('_', 1); At != NotFound; At = Text.find('_', At + 1)) {
        if (Text[At - 1] == '"' && KeyAt(Text, At - 1) != KeyCount)
            return true;
    }
    return false;
}

TSongInfo ScanDecodedText(std::string_view Text)
{
    // Classic packages never pay for a parse, nor others for the scan.
    if (HoldsAKey(Text))
        return ScanClassicLayout(Text);
    return SongInfoV4(Text).value_or(TSongInfo{});
}

} // namespace

void AppendLevel(std::string& Levels, std::string_view Level)
{
    if (!Levels.empty())
        Levels += LevelSeparator;
    Levels += Level;
}

TSongInfo ScanSongInfo(std::string_view FileContent)
{
    // Most files are UTF-8 with or without a mark: scan them in place.
    const TByteOrderMark Mark = ByteOrderMarkOf(FileContent);
    if (Mark.Encoding != TTextEncoding::Utf8)
        return ScanDecodedText(DecodeTextFileContent(FileContent));
    return ScanDecodedText(FileContent.substr(Mark.Length));
}
