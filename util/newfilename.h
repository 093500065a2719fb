#pragma once

#include "util/filelistrow.h"

#include <string>
#include <string_view>

// The extension of a package's file name, dot included and letter case kept;
// empty when the name has no dot or its only dot is its first character.
std::string FileNameExtension(std::string_view Caption);

// The proposed name: song author, " - ", song name, the levels in parentheses
// when there are any, and the extension of the current file name. Nothing is
// trimmed or replaced.
std::string ComposeNewFileName(std::string_view SongAuthor, std::string_view SongName,
                               std::string_view Levels, std::string_view Caption);

// The proposed name of a row, from its song author, song name, levels and
// caption.
std::string NewFileNameOf(const TFileListRow& Row);
