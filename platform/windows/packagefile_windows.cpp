/*
 * Opens a package for reading at given offsets and keeps the handle with the identity taken
 * through it. Open hands out an object only for a disk file that is no folder; the object owns the
 * handle, a move passes it on, and -1 marks an object without one.
 */
#include "platform/packagefile.h"

#include "platform/fileerror.h"
#include "platform/windows/filesystem_windows.h"
#include "platform/windows/widetext.h"

#include <utility>

namespace Platform {

namespace {

HANDLE HandleOf(std::intptr_t Handle)
{
    return reinterpret_cast<HANDLE>(Handle);
}

} // namespace

std::optional<TPackageFile> TPackageFile::Open(const std::string& Utf8Path)
{
    // Readers may share the file; writers wait until it is read. Without
    // FILE_FLAG_BACKUP_SEMANTICS a folder does not open.
    const HANDLE File = ::CreateFileW(WideFromUtf8(Utf8Path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE) {
        const DWORD ErrorCode = ::GetLastError();
        // Only a path that is too long throws; other failures to open, such as a missing file,
        // give an empty result.
        if (ErrorCode == ERROR_FILENAME_EXCED_RANGE)
            throw TFileError("Unable to open file \"" + Utf8Path + "\": " + SystemErrorText(ErrorCode));
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION Information {};
    std::optional<TFileIdentity> Identity;
    // CreateFileW also opens devices and pipes, which GetFileType tells from files on a disk.
    if (::GetFileType(File) != FILE_TYPE_DISK || !::GetFileInformationByHandle(File, &Information) ||
        (Information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !(Identity = FileIdentityOfOpenFile(File))) {
        ::CloseHandle(File);
        return std::nullopt;
    }
    return TPackageFile(reinterpret_cast<std::intptr_t>(File), *Identity);
}

TPackageFile::~TPackageFile()
{
    if (Handle_ != -1)
        ::CloseHandle(HandleOf(Handle_));
}

TPackageFile::TPackageFile(TPackageFile&& Other) noexcept
    : Handle_(std::exchange(Other.Handle_, -1)), Identity_(Other.Identity_)
{
}

TPackageFile& TPackageFile::operator=(TPackageFile&& Other) noexcept
{
    if (this != &Other) {
        if (Handle_ != -1)
            ::CloseHandle(HandleOf(Handle_));
        Handle_ = std::exchange(Other.Handle_, -1);
        Identity_ = Other.Identity_;
    }
    return *this;
}

// An OVERLAPPED offset on a handle opened without FILE_FLAG_OVERLAPPED reads
// there synchronously.
std::int64_t TPackageFile::ReadAt(std::uint64_t Offset, void* Buffer, std::size_t Count) const
{
    OVERLAPPED At {};
    At.Offset = static_cast<DWORD>(Offset);
    At.OffsetHigh = static_cast<DWORD>(Offset >> 32);
    // One call reads at most 1 GiB, so a caller may get less than Count and has to go on from the
    // new offset.
    const DWORD Asked = Count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(Count);
    DWORD Read = 0;
    // Starting at or past the end is reported as an error here; it becomes 0, which keeps it apart
    // from a failed read, -1.
    if (!::ReadFile(HandleOf(Handle_), Buffer, Asked, &Read, &At))
        return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return Read;
}

} // namespace Platform
