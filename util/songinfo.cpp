#include "util/songinfo.h"

#include "util/brelt_strutils.h"
#include "util/textlines.h"

namespace {

constexpr std::string_view SongNameKey = "\"_songName\"";
constexpr std::string_view SongAuthorKey = "\"_songAuthorName\"";
constexpr std::string_view LevelAuthorKey = "\"_levelAuthorName\"";
constexpr std::string_view DifficultyKey = "\"_difficulty\"";
constexpr std::string_view ValueMarker = "\"";
constexpr std::string_view LevelSeparator = ",";

std::string QuotedValue(std::string_view Piece)
{
    return Brelt_GetStrBetweenMarkers(ValueMarker, Piece, 2, false);
}

bool Holds(std::string_view Piece, std::string_view Key)
{
    return Piece.find(Key) != std::string_view::npos;
}

// One piece feeds at most one field: the first key in table order decides.
void ScanPiece(std::string_view Piece, TSongInfo& Info)
{
    // Every key starts with a quotation mark, and the value needs four.
    if (Piece.find('"') == std::string_view::npos)
        return;
    if (Holds(Piece, SongNameKey)) {
        Info.SongName = QuotedValue(Piece);
    } else if (Holds(Piece, SongAuthorKey)) {
        Info.SongAuthor = QuotedValue(Piece);
    } else if (Holds(Piece, LevelAuthorKey)) {
        Info.LevelAuthor = QuotedValue(Piece);
    } else if (Holds(Piece, DifficultyKey)) {
        std::string Level = QuotedValue(Piece);
        if (Info.Levels.empty()) {
            Info.Levels = std::move(Level);
        } else {
            Info.Levels += LevelSeparator;
            Info.Levels += Level;
        }
    }
}

TSongInfo ScanDecodedText(std::string_view Text)
{
    TSongInfo Info;
    ForEachTextLine(Text, [&](std::string_view Line) {
        ForEachDescriptionPiece(Line, [&](std::string_view Piece) { ScanPiece(Piece, Info); });
    });
    return Info;
}

} // namespace

TSongInfo ScanSongInfo(std::string_view FileContent)
{
    // Most files are UTF-8 with or without a mark: scan them in place.
    const TByteOrderMark Mark = ByteOrderMarkOf(FileContent);
    if (Mark.Encoding != TTextEncoding::Utf8)
        return ScanDecodedText(DecodeTextFileContent(FileContent));
    return ScanDecodedText(FileContent.substr(Mark.Length));
}
