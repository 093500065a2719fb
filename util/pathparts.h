#pragma once

#include "util/pathstyle.h"

#include <string>
#include <string_view>

// The file-name part of a path: everything after its last separator (the
// whole text when it has none).
std::string FileNamePart(std::string_view Path, TPathStyle Style = NativePathStyle);

// The folder a file lies in, as the rename joins it with a new name.
std::string FolderPart(std::string_view Path, TPathStyle Style = NativePathStyle);

// The path of NewFileName in the folder of FullPath.
std::string TargetPath(std::string_view FullPath, std::string_view NewFileName,
                       TPathStyle Style = NativePathStyle);

// Whether the system takes a path this long: on Linux fewer than 4,096
// bytes (PATH_MAX with its NUL); on Windows fewer than 260 UTF-16 units,
// since the program does not ask for long paths.
bool PathFitsSystem(std::string_view Path, TPathStyle Style = NativePathStyle);

// True when Name holds "\" or "/": such a name would move the file to another
// folder, on every platform, so it is never applied.
bool HoldsDirectorySeparator(std::string_view Name);
