/*
 * Proposes a file name from a row's song columns and the extension of its caption. The parts are
 * joined as they are, so the result may still break a drive's naming rules.
 */
#include "util/newfilename.h"

std::string FileNameExtension(std::string_view Caption)
{
    // Separators are searched along with the dot, so a dot in a folder name does not count:
    // "a.b/c" stops at "/" and has no extension.
    const std::size_t Stop = Caption.find_last_of(".\\/:");
    if (Stop == std::string_view::npos || Caption[Stop] != '.')
        return {};
    if (Stop == 0 || Caption[Stop - 1] == '\\' || Caption[Stop - 1] == '/')
        return {};
    return std::string(Caption.substr(Stop));
}

std::string ComposeNewFileName(std::string_view SongAuthor, std::string_view SongName,
                               std::string_view Levels, std::string_view Caption)
{
    const std::string Extension = FileNameExtension(Caption);
    std::string Name;
    // The 6 covers " - ", " (" and ")".
    Name.reserve(SongAuthor.size() + SongName.size() + Levels.size() + Extension.size() + 6);
    Name += SongAuthor;
    Name += " - ";
    Name += SongName;
    if (!Levels.empty()) {
        Name += " (";
        Name += Levels;
        Name += ')';
    }
    Name += Extension;
    return Name;
}

std::string NewFileNameOf(const TFileListRow& Row)
{
    return ComposeNewFileName(Row.SubItems[TFileListRow::SongAuthor], Row.SubItems[TFileListRow::SongName],
                              Row.SubItems[TFileListRow::Levels], Row.Caption);
}
