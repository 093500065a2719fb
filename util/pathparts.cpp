#include "util/pathparts.h"

#include "util/unicodetext.h"

namespace {

std::string_view SeparatorsOf(TPathStyle Style)
{
    return Style == TPathStyle::Windows ? std::string_view("\\/:") : std::string_view("/");
}

} // namespace

std::string FileNamePart(std::string_view Path, TPathStyle Style)
{
    const std::size_t LastSeparator = Path.find_last_of(SeparatorsOf(Style));
    if (LastSeparator == std::string_view::npos)
        return std::string(Path);
    return std::string(Path.substr(LastSeparator + 1));
}

std::string FolderPart(std::string_view Path, TPathStyle Style)
{
    const std::size_t Last = Path.find_last_of(SeparatorsOf(Style));
    if (Last == std::string_view::npos)
        return {};
    if (Style == TPathStyle::Posix)
        return Last == 0 ? std::string("/") : std::string(Path.substr(0, Last));
    // A separator that directly follows a drive colon or another separator is
    // kept, so "D:\x.zip" gives "D:\" and the target stays in the root folder.
    const bool Cut = Path[Last] != ':' && Last > 0 &&
                     std::string_view("\\/:").find(Path[Last - 1]) == std::string_view::npos;
    return std::string(Cut ? Path.substr(0, Last) : Path.substr(0, Last + 1));
}

std::string TargetPath(std::string_view FullPath, std::string_view NewFileName, TPathStyle Style)
{
    std::string Folder = FolderPart(FullPath, Style);
    // A bare file name lies in the working folder; joining a separator to an
    // empty folder would name the root folder instead.
    if (Folder.empty())
        return std::string(NewFileName);
    if (Style == TPathStyle::Posix) {
        // The root folder already ends with the one "/" the join needs.
        if (Folder.back() != '/')
            Folder += '/';
    } else {
        Folder += '\\';
    }
    Folder += NewFileName;
    return Folder;
}

bool PathFitsSystem(std::string_view Path, TPathStyle Style)
{
    if (Style == TPathStyle::Posix)
        return Path.size() < 4096;
    return Utf16Length(Path) < 260;
}

bool HoldsDirectorySeparator(std::string_view Name)
{
    return Name.find_first_of("\\/") != std::string_view::npos;
}
