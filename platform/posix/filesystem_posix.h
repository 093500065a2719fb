#pragma once

#include "platform/filesystem.h"

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// FileIdentityOf for a file held open, by the same rule: a reader takes the
// identity of the very file it reads, and the rename's check, made by path,
// agrees with it.
std::optional<TFileIdentity> FileIdentityOfOpenFile(int Descriptor);

// PassThroughNewFile for the file Name in the folder open as Folder (or
// AT_FDCWD); Utf8Path names the file in an error's text. Made relative to
// the open folder, the file goes into that folder even after a cleaner has
// swept its path away: FolderGone then, and nothing is made elsewhere. By
// path (AT_FDCWD), a missing folder is an error like any other.
TPassThroughResult PassThroughNewFileAt(int Folder, const std::string& Name, const std::string& Utf8Path,
                                        std::string_view Data, std::string& Content);

} // namespace Platform
