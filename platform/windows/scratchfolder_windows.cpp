#include "platform/scratchfolder.h"

#include "platform/fileerror.h"
#include "platform/filesystem.h"
#include "platform/windows/owneronlyaccess.h"
#include "platform/windows/widetext.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

namespace {

[[noreturn]] void ThrowFolderError(const std::string& Utf8Path, DWORD ErrorCode)
{
    throw TFileError("Unable to create folder \"" + Utf8Path + "\": " + SystemErrorText(ErrorCode));
}

constexpr std::wstring_view FolderPrefix = L"VorskRenamer-";
constexpr std::size_t FolderSuffixLength = 16;

std::string RandomFolderName(std::random_device& Random)
{
    char Name[32];
    std::snprintf(Name, sizeof Name, "VorskRenamer-%08x%08x", Random(), Random());
    return Name;
}

// The folder itself, not what a link at its place points to.
HANDLE OpenFolder(const std::string& Utf8Path, DWORD Access, DWORD Sharing)
{
    return ::CreateFileW(WideFromUtf8(Utf8Path).c_str(), Access, Sharing, nullptr, OPEN_EXISTING,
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

bool IsScratchFolderName(std::wstring_view Name)
{
    if (Name.size() != FolderPrefix.size() + FolderSuffixLength || Name.substr(0, FolderPrefix.size()) != FolderPrefix)
        return false;
    for (const wchar_t Letter : Name.substr(FolderPrefix.size())) {
        if (!((Letter >= L'0' && Letter <= L'9') || (Letter >= L'a' && Letter <= L'f')))
            return false;
    }
    return true;
}

// Calls Visit for every entry of Folder (a path ending in a separator) whose
// name matches Pattern, but "." and "..".
template <class Visitor>
void ForEachEntry(const std::wstring& Folder, const wchar_t* Pattern, Visitor&& Visit)
{
    WIN32_FIND_DATAW Found {};
    const HANDLE Search = ::FindFirstFileExW((Folder + Pattern).c_str(), FindExInfoBasic, &Found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (Search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring_view Name = Found.cFileName;
        if (Name != L"." && Name != L"..")
            Visit(Found);
    } while (::FindNextFileW(Search, &Found));
    ::FindClose(Search);
}

// Removes the folder when it is an abandoned scratch folder. It is opened for
// deletion: a copy of the program that still runs holds its folder open
// without leave to delete it, and then this open fails. The folder's access
// list lets only the user who made it in, so an open that succeeds is this
// user's own folder. What is in it is listed before: held so, the folder
// cannot be listed again, and nobody else writes into it. It goes itself as
// the handle closes.
bool RemoveIfAbandoned(const std::wstring& Path)
{
    const std::wstring Inside = Path + L'\\';
    // Files and links only: a link is removed itself, never followed; a
    // folder inside leaves the folder in place.
    std::vector<std::pair<std::wstring, bool>> Entries;
    bool HoldsAFolder = false;
    ForEachEntry(Inside, L"*", [&](const WIN32_FIND_DATAW& Entry) {
        const bool Folder = (Entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (Folder && !(Entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            HoldsAFolder = true;
        Entries.emplace_back(Inside + Entry.cFileName, Folder);
    });
    if (HoldsAFolder)
        return false;
    const HANDLE Folder = ::CreateFileW(Path.c_str(), DELETE | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (Folder == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION Information {};
    bool Removed = ::GetFileInformationByHandle(Folder, &Information) && IsPlainFolder(Information);
    if (Removed) {
        for (const auto& [File, IsJunction] : Entries) {
            if (IsJunction)
                ::RemoveDirectoryW(File.c_str());
            else
                ::DeleteFileW(File.c_str());
        }
        FILE_DISPOSITION_INFO Disposition {};
        Disposition.DeleteFile = TRUE;
        Removed = ::SetFileInformationByHandle(Folder, FileDispositionInfo, &Disposition, sizeof Disposition);
    }
    ::CloseHandle(Folder);
    return Removed;
}

} // namespace

bool TScratchFolder::StillOurs() const
{
    BY_HANDLE_FILE_INFORMATION Held {};
    if (HeldFolder_ == -1 || !::GetFileInformationByHandle(HandleOf(HeldFolder_), &Held))
        return false;
    const HANDLE AtPath =
        OpenFolder(FolderPath_, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (AtPath == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION Information {};
    const bool Read = ::GetFileInformationByHandle(AtPath, &Information) != 0;
    ::CloseHandle(AtPath);
    return Read && IsPlainFolder(Information) && SameFile(Information, Held);
}

// No folder-relative calls here; the folder held open cannot be removed, so
// the path stays the folder's. Close waits for the pass-through under way.
TPassThroughResult TScratchFolder::PassThrough(std::string_view FileName, std::string_view Data, std::string& Content)
{
    const std::string File = FilePath(FileName);
    const std::shared_lock<std::shared_timed_mutex> Using(Mutex_);
    return PassThroughNewFile(File, Data, Content);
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
            // The system weighs the sharing of a handle with access to the
            // folder's content only: attributes alone would leave it open to all.
            const HANDLE Folder = OpenFolder(Candidate, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE);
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

std::size_t RemoveAbandonedScratchFolders() noexcept
{
    try {
        std::wstring Parent = WideFromUtf8(TemporaryFolder());
        if (Parent.empty())
            return 0;
        if (Parent.back() != L'\\' && Parent.back() != L'/')
            Parent += L'\\';
        std::vector<std::wstring> Candidates;
        ForEachEntry(Parent, L"VorskRenamer-*", [&](const WIN32_FIND_DATAW& Entry) {
            if ((Entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(Entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsScratchFolderName(Entry.cFileName))
                Candidates.push_back(Parent + Entry.cFileName);
        });
        std::size_t Removed = 0;
        for (const std::wstring& Folder : Candidates)
            Removed += RemoveIfAbandoned(Folder) ? 1 : 0;
        return Removed;
    } catch (...) {
        return 0; // out of memory: nothing more is removed
    }
}

} // namespace Platform
