/*
 * Turns the given paths into a flat list of files and a list of the paths that could not be read.
 * A path that is a folder is listed, sorted and, if asked, descended into; any other path becomes
 * one entry. File system errors are gathered as problems rather than thrown, so one bad path does
 * not stop the rest. A file named twice appears twice.
 */
#include "cli/inputfiles.h"

#include "platform/filesystem.h"
#include "util/pathstyle.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The two types differ only for a link: one to a folder has Type symlink and Target directory.
struct TFolderEntry {
    std::string Name;
    fs::file_type Type;      // of the entry itself, links not followed
    fs::file_type Target;    // of what it leads to
};

bool EndsWithSeparator(std::string_view Folder)
{
    if (Folder.empty())
        return false;
    const char Last = Folder.back();
    // A drive prefix counts as ended, so "C:" and "a" join to "C:a", which stays relative to that
    // drive's current folder.
    if (NativePathStyle == TPathStyle::Windows)
        return Last == '\\' || Last == '/' || Last == ':';
    return Last == '/';
}

std::string JoinedPath(const std::string& Folder, const std::string& Name)
{
    if (EndsWithSeparator(Folder))
        return Folder + Name;
    return Folder + (NativePathStyle == TPathStyle::Windows ? "\\" : "/") + Name;
}

void AddProblem(TInputFiles& Files, const std::string& Path, const std::error_code& Error)
{
    Files.Problems.push_back({Path, Error.message()});
}

void CollectFolder(const std::string& Folder, bool Recursive, TInputFiles& Files)
{
    std::error_code Error;
    fs::directory_iterator Listing(Platform::PathFromUtf8(Folder), Error);
    std::vector<TFolderEntry> Entries;
    for (; !Error && Listing != fs::directory_iterator(); Listing.increment(Error)) {
        // The entry's own type comes with the listing on most file systems;
        // only a link is looked up, to learn what it leads to.
        std::error_code Ignored;
        // The type questions below follow links, so the link itself must be asked for separately.
        // A link that leads nowhere gets the target unknown and ends up as a file that is not
        // regular.
        const bool Link = Listing->is_symlink(Ignored);
        const fs::file_type Target = Listing->is_directory(Ignored)      ? fs::file_type::directory
                                     : Listing->is_regular_file(Ignored) ? fs::file_type::regular
                                                                         : fs::file_type::unknown;
        Entries.push_back({Platform::Utf8FromPath(Listing->path().filename()), Link ? fs::file_type::symlink : Target,
                           Target});
    }
    // An error halfway through the listing also lands here, and the entries read so far are
    // dropped: a folder gives all its files or a problem.
    if (Error) {
        AddProblem(Files, Folder, Error);
        return;
    }
    // The order of a directory listing is unspecified. Comparing bytes puts "Z" before "a".
    std::sort(Entries.begin(), Entries.end(),
              [](const TFolderEntry& Left, const TFolderEntry& Right) { return Left.Name < Right.Name; });
    for (const TFolderEntry& Entry : Entries) {
        const std::string Path = JoinedPath(Folder, Entry.Name);
        if (Entry.Target == fs::file_type::directory) {
            // A link to a folder fails the second test and is passed over, without being counted
            // as a file either.
            if (Recursive && Entry.Type == fs::file_type::directory)
                CollectFolder(Path, Recursive, Files);
            continue;
        }
        Files.Files.push_back({Path, Entry.Target == fs::file_type::regular});
    }
}

} // namespace

TInputFiles CollectInputFiles(const std::vector<std::string>& Paths, bool Recursive)
{
    TInputFiles Files;
    for (const std::string& Path : Paths) {
        std::error_code Error;
        // Follows links, so a link to a folder given as a path is listed like the folder itself.
        const fs::file_status Status = fs::status(Platform::PathFromUtf8(Path), Error);
        if (Error) {
            AddProblem(Files, Path, Error);
            continue;
        }
        if (Status.type() == fs::file_type::directory)
            CollectFolder(Path, Recursive, Files);
        else
            Files.Files.push_back({Path, Status.type() == fs::file_type::regular});
    }
    return Files;
}
