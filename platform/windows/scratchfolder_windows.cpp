#include "scratchfolder.h"

#include "fileerror.h"
#include "filesystem.h"
#include "owneronlyaccess.h"
#include "widetext.h"

#include <cstdint>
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

// The folder itself, not what a link at its place points to.
HANDLE OpenFolder(const std::string& Utf8Path)
{
    return ::CreateFileW(WideFromUtf8(Utf8Path).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool FolderInformation(const std::string& Utf8Path, BY_HANDLE_FILE_INFORMATION& Information)
{
    const HANDLE Folder = OpenFolder(Utf8Path);
    if (Folder == INVALID_HANDLE_VALUE)
        return false;
    const bool Read = ::GetFileInformationByHandle(Folder, &Information) != 0;
    ::CloseHandle(Folder);
    return Read && (Information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(Information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::uint64_t IndexOf(const BY_HANDLE_FILE_INFORMATION& Information)
{
    return (static_cast<std::uint64_t>(Information.nFileIndexHigh) << 32) | Information.nFileIndexLow;
}

} // namespace

bool TScratchFolder::StillOurs() const
{
    BY_HANDLE_FILE_INFORMATION Information {};
    return FolderInformation(FolderPath_, Information) &&
           TFolderIdentity{Information.dwVolumeSerialNumber, IndexOf(Information)} == Identity_;
}

void TScratchFolder::MakeFolder()
{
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
            BY_HANDLE_FILE_INFORMATION Information {};
            if (!FolderInformation(Candidate, Information))
                ThrowFolderError(Candidate, ::GetLastError());
            FolderPath_ = Candidate;
            Identity_ = {Information.dwVolumeSerialNumber, IndexOf(Information)};
            return;
        }
        const DWORD ErrorCode = ::GetLastError();
        if (ErrorCode != ERROR_ALREADY_EXISTS || Attempt == 99)
            ThrowFolderError(Candidate, ErrorCode);
    }
}

} // namespace Platform
