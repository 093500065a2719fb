#pragma once

#include "util/songinfo.h"

#include <ostream>

// How GoogleTest shows the four values in a failure.
inline void PrintTo(const TSongInfo& Info, std::ostream* Out)
{
    *Out << "{SongName \"" << Info.SongName << "\", SongAuthor \"" << Info.SongAuthor << "\", LevelAuthor \""
         << Info.LevelAuthor << "\", Levels \"" << Info.Levels << "\"}";
}
