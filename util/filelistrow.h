#pragma once

#include "util/fileidentity.h"
#include "util/songinfo.h"

#include <array>
#include <optional>
#include <string>

// One row of the file list: one song package that was read.
struct TFileListRow {
    enum SubItem : int {
        NewFileName = 0,
        SongName = 1,
        SongAuthor = 2,
        LevelAuthor = 3,
        Levels = 4,
        FullPath = 5,
    };
    static constexpr int SubItemCount = 6;

    std::string Caption; // the package's file name, without folder
    std::array<std::string, SubItemCount> SubItems;
    bool Checked = false;
    // The file as it was read: a file found at the path later that is no
    // longer this one is not renamed.
    std::optional<TFileIdentity> Identity;
};

// The row of a package read at FullPath, as a drop makes it: its caption,
// its values, its path and the file's identity; unchecked, with its new name
// still to be composed.
TFileListRow FileListRowOf(std::string FullPath, TSongInfo Info, std::optional<TFileIdentity> Identity);
