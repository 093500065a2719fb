#include "platform/scratchfolder.h"

#include "platform/fileerror.h"
#include "platform/filesystem.h"
#include "platform/windows/owneronlyaccess.h"
#include "platform/windows/widetext.h"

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
HANDLE OpenFolder(const std::string& Utf8Path, DWORD Sharing)
{
    return ::CreateFileW(WideFromUtf8(Utf8Path).c_str(), FILE_READ_ATTRIBUTES, Sharing, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool IsPlainFolder(const BY_HANDLE_FILE_INFORMATION& Information)
{
    return (Information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(Information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& First, const BY_HANDLE_FILE_INFORMATION& Second)
{
    return First.dwVolumeSerialNumber == Second.dwVolumeSerialNumber &&
           First.nFileIndexHigh == Second.nFileIndexHigh && First.nFileIndexLow == Second.nFileIndexLow;
}

HANDLE HandleOf(std::intptr_t Held)
{
    return reinterpret_cast<HANDLE>(Held);
}

} // namespace

bool TScratchFolder::StillOurs() const
{
    BY_HANDLE_FILE_INFORMATION Held {};
    if (HeldFolder_ == -1 || !::GetFileInformationByHandle(HandleOf(HeldFolder_), &Held))
        return false;
    const HANDLE AtPath = OpenFolder(FolderPath_, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (AtPath == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION Information {};
    const bool Read = ::GetFileInformationByHandle(AtPath, &Information) != 0;
    ::CloseHandle(AtPath);
    return Read && IsPlainFolder(Information) && SameFile(Information, Held);
}

// No folder-relative calls here; the folder held open cannot be removed, so
// the path stays the folder's.
TPassThroughResult TScratchFolder::PassThrough(std::string_view FileName, std::string_view Data, std::string& Content)
{
    return PassThroughNewFile(FilePath(FileName), Data, Content);
}

void TScratchFolder::ReleaseFolder() noexcept
{
    if (HeldFolder_ != -1)
        ::CloseHandle(HandleOf(HeldFolder_));
    HeldFolder_ = -1;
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
            // No FILE_SHARE_DELETE: while the program runs, nobody removes it.
            const HANDLE Folder = OpenFolder(Candidate, FILE_SHARE_READ | FILE_SHARE_WRITE);
            if (Folder == INVALID_HANDLE_VALUE) {
                const DWORD ErrorCode = ::GetLastError();
                ::RemoveDirectoryW(WideFromUtf8(Candidate).c_str());
                ThrowFolderError(Candidate, ErrorCode);
            }
            FolderPath_ = Candidate;
            HeldFolder_ = reinterpret_cast<std::intptr_t>(Folder);
            return;
        }
        const DWORD ErrorCode = ::GetLastError();
        if (ErrorCode != ERROR_ALREADY_EXISTS || Attempt == 99)
            ThrowFolderError(Candidate, ErrorCode);
    }
}

} // namespace Platform
