#pragma once

#include "util/fileidentity.h"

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
