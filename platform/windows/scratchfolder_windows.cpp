#include "scratchfolder.h"

#include "fileerror.h"
#include "filesystem.h"
#include "owneronlyaccess.h"
#include "widetext.h"

#include <cstdio>
#include <filesystem>
#include <random>

namespace Platform {

namespace {

[[noreturn]] void ThrowFolderError(const std::string& Utf8Path, DWORD ErrorCode)
{
    throw TFileError("Unable to create folder \"" + Utf8Path + "\": " + SystemErrorText(ErrorCode));
}

std::string RandomFolderName(std::random_device& Random)
{
    char Name[32];
    std::snprintf(Name, sizeof Name, "VorskRenamer-%08x%08x", Random(), Random());
    return Name;
}

} // namespace

const std::string& TScratchFolder::Path()
{
    if (!FolderPath_.empty())
        return FolderPath_;
    std::string Parent = TemporaryFolder();
    TOwnerOnlyAccess Access;
    if (Access.Error() != ERROR_SUCCESS)
        ThrowFolderError(Parent, Access.Error());
    if (!FolderExists(Parent) && !::CreateDirectoryW(WideFromUtf8(Parent).c_str(), Access.Attributes()))
        ThrowFolderError(Parent, ::GetLastError());
    if (!Parent.empty() && Parent.back() != '\\' && Parent.back() != '/')
        Parent += '\\';
    // A name nobody can guess, so that no other program can plant a file in
    // the folder before it is made.
    std::random_device Random;
    for (int Attempt = 0;; ++Attempt) {
        const std::string Candidate = Parent + RandomFolderName(Random);
        if (::CreateDirectoryW(WideFromUtf8(Candidate).c_str(), Access.Attributes())) {
            FolderPath_ = Candidate;
            return FolderPath_;
        }
        const DWORD ErrorCode = ::GetLastError();
        if (ErrorCode != ERROR_ALREADY_EXISTS || Attempt == 99)
            ThrowFolderError(Candidate, ErrorCode);
    }
}

} // namespace Platform
