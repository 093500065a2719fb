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

// Adds one difficulty name to Levels: after a "," unless Levels is still
// empty, so an empty first name leaves no leading comma.
void AppendLevel(std::string& Levels, std::string_view Level);

// Reads the four values out of the raw bytes of an info.dat file.
//
// The classic layout ("_songName", "_songAuthorName", "_levelAuthorName",
// "_difficulty") is scanned, not parsed: the file is decoded (byte-order mark
// rules) and cut into pieces at every line break, and at every comma and
// opening brace that lies outside a value read whole. A piece feeds the field
// of the first key, in that order, that it holds, with the text between its
// third and fourth quotation mark; a later piece replaces the value of an
// earlier one, and every "_difficulty" piece adds a level. A value is read
// whole when the piece's third quotation mark opens a key's value (one of the
// four keys, then only blanks and one colon) and a well-formed JSON string
// stands there on the same line: the value is then that string up to its
// closing quotation mark, commas and braces included, its escapes decoded.
//
// A document that holds none of the four keys is read in the layout of
// today's editors when it is one (see SongInfoV4).
TSongInfo ScanSongInfo(std::string_view FileContent);
