#pragma once

#include "util/fileidentity.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Files by UTF-8 path. On Windows the paths go through the wide-character
// interface; elsewhere the bytes are handed over as they are.
namespace Platform {

std::filesystem::path PathFromUtf8(std::string_view Utf8Path);
std::string Utf8FromPath(const std::filesystem::path& Path);

// The temporary folder: TEMP, else TMP, else the platform's usual one.
std::string TemporaryFolder();

bool FolderExists(const std::string& Utf8Path); // follows links
bool FileExists(const std::string& Utf8Path);   // a folder is no file; follows links

// The identity of the file at the path (following links, as a read of the
// path does); nothing when there is none. Drives whose driver numbers a file
// anew each time it is looked up (FUSE drivers without numbers of their own,
// FAT and exFAT on Windows) give no file number: there size and time tell.
std::optional<TFileIdentity> FileIdentityOf(const std::string& Utf8Path);

// Removes a file; a failure is not reported.
void RemoveFile(const std::string& Utf8Path) noexcept;

// Reads a whole file. Throws TFileError naming the file and the reason.
std::string ReadWholeFile(const std::string& Utf8Path);

// Creates or replaces a file with Data; a new file is readable by its owner only.
// Throws TFileError naming the file and the reason.
void WriteWholeFile(const std::string& Utf8Path, std::string_view Data);

enum class TPassThroughResult {
    Read,       // Content holds the file's bytes; the file is gone
    Occupied,   // something already lay at the path and was left alone
    FolderGone, // made in an open folder that is no longer there (see TScratchFolder)
};

// Passes Data through a file that did not exist before: creates it, readable
// by its owner only, writes Data, reads the whole file back into Content and
// removes it, all through one open file. Throws TFileError naming the file
// and the reason when it cannot be made, written or read back (a full drive,
// a missing folder): nothing is left then.
TPassThroughResult PassThroughNewFile(const std::string& Utf8Path, std::string_view Data, std::string& Content);

} // namespace Platform
