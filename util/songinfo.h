#pragma once

#include <string>
#include <string_view>

// The four values the program takes from a song package's info.dat.
struct TSongInfo {
    std::string SongName;
    std::string SongAuthor;
    std::string LevelAuthor;
    std::string Levels; // difficulty names joined by ","

    bool operator==(const TSongInfo&) const = default;
};

// Reads the four values out of the raw bytes of an info.dat file. The file is
// not parsed as JSON: it is decoded (byte-order mark rules), cut into short
// lines at every line break, comma and opening brace, and each line is tested
// for the quoted keys in a fixed order; the value is the text between the
// third and fourth double quotation mark of the line.
TSongInfo ScanSongInfo(std::string_view FileContent);

// Calls Visit(piece) for every piece of one text line cut at each "," and "{";
// the cut characters belong to no piece, and a line with n cuts gives n + 1
// pieces, empty ones included.
template <class PieceVisitor>
void ForEachDescriptionPiece(std::string_view Line, PieceVisitor&& Visit)
{
    std::size_t PieceStart = 0;
    for (;;) {
        const std::size_t Cut = Line.find_first_of(",{", PieceStart);
        if (Cut == std::string_view::npos) {
            Visit(Line.substr(PieceStart));
            return;
        }
        Visit(Line.substr(PieceStart, Cut - PieceStart));
        PieceStart = Cut + 1;
    }
}
