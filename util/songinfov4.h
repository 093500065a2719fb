#pragma once

#include "util/songinfo.h"

#include <optional>
#include <string_view>

// Reads an info.dat in the layout of today's editors: a JSON object whose
// top-level "version" is a string beginning with "4". SongName is
// song.title, SongAuthor song.author, LevelAuthor the mappers of every entry
// of difficultyBeatmaps (beatmapAuthors.mappers), each name once in the order
// of first appearance, joined by ", ", and Levels every entry's difficulty,
// in order, joined as the classic layout joins them. A value that is not a
// string gives an empty field (an entry whose difficulty is no string, an
// empty level; one without a difficulty, none); an empty name is no mapper.
// Where a key stands twice in one object, the later one wins, as for the
// lines of the classic layout.
//
// Gives nothing for any other text: not JSON (also invalid UTF-8, a lone
// surrogate escape, a NUL byte, a number beyond the range of a double, or
// nesting deeper than MaxJsonDepth), not an object, or another version. Text
// is UTF-8 without a byte-order mark.
std::optional<TSongInfo> SongInfoV4(std::string_view Text);

// Real documents nest five levels deep; a deeper one is taken as hostile.
// The parser recurses once for each level.
inline constexpr int MaxJsonDepth = 128;
