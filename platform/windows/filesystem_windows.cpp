/*
 * Reads and writes whole files through Win32 handles, finds the temporary folder and takes the
 * identity by which a file is known again. Paths come in as UTF-8 and are widened just before each
 * system call. A local handle class closes what these functions open, also when an error is
 * thrown. Failures to open, read or write become TFileError with the path and the system's text,
 * while a missing identity is an empty optional and a failed removal goes unreported.
 */
#include "platform/filesystem.h"

#include "platform/fileerror.h"
#include "platform/windows/filesystem_windows.h"
#include "platform/windows/owneronlyaccess.h"
#include "platform/windows/widetext.h"

#include <algorithm>
#include <string_view>

namespace Platform {

namespace {

// The error code comes in as an argument, so it is taken before the string building here can
// change the thread's last error.
[[noreturn]] void ThrowFileError(const char* What, const std::string& Utf8Path, DWORD ErrorCode)
{
    throw TFileError(std::string(What) + " \"" + Utf8Path + "\": " + SystemErrorText(ErrorCode));
}

// Closes the handle on every way out.
class THandle {
public:
    explicit THandle(HANDLE Handle) : Handle_(Handle) {}
    ~THandle()
    {
        if (Handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(Handle_);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE Get() const { return Handle_; }
    void Close()
    {
        if (Handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(Handle_);
        // Marks the handle as gone, so that the destructor does not close it a second time after
        // an early Close.
        Handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE Handle_;
};

std::wstring EnvironmentValue(const wchar_t* Name)
{
    // Asked with no buffer, the call gives the size with the closing NUL; the second call gives
    // the length without it. For "C:\T" Size is 5 and Length 4.
    const DWORD Size = ::GetEnvironmentVariableW(Name, nullptr, 0);
    if (Size == 0)
        return {};
    std::wstring Value(Size, L'\0');
    const DWORD Length = ::GetEnvironmentVariableW(Name, Value.data(), Size);
    // A Length of Size or more means the value grew between the two calls and did not fit; it then
    // counts as unset, as an empty value does.
    if (Length == 0 || Length >= Size)
        return {};
    Value.resize(Length);
    return Value;
}

std::wstring SystemTemporaryFolder()
{
    wchar_t Buffer[MAX_PATH + 1];
    const DWORD Length = ::GetTempPathW(MAX_PATH + 1, Buffer);
    // For a buffer that is too small the call returns the size it needs, so a Length above
    // MAX_PATH means the buffer holds no path.
    if (Length == 0 || Length > MAX_PATH)
        return {};
    return std::wstring(Buffer, Length);
}

// Other readers are let in, other writers kept out while the file is open.
HANDLE OpenShared(const std::string& Utf8Path, DWORD Access, DWORD Disposition,
                  SECURITY_ATTRIBUTES* Security = nullptr)
{
    return ::CreateFileW(WideFromUtf8(Utf8Path).c_str(), Access, FILE_SHARE_READ, Security, Disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

// FAT and exFAT make a file's index from where its entry lies in its folder,
// so the index is no lasting number there.
bool KeepsFileIndexes(HANDLE File)
{
    wchar_t FileSystem[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationByHandleW(File, nullptr, 0, nullptr, nullptr, nullptr, FileSystem, MAX_PATH + 1))
        return false;
    const std::wstring_view Name = FileSystem;
    return Name != L"FAT" && Name != L"FAT32" && Name != L"exFAT";
}

} // namespace

// The handle stays the caller's to close.
std::optional<TFileIdentity> FileIdentityOfOpenFile(HANDLE File)
{
    BY_HANDLE_FILE_INFORMATION Information{};
    if (!::GetFileInformationByHandle(File, &Information))
        return std::nullopt;
    TFileIdentity Identity;
    Identity.Device = Information.dwVolumeSerialNumber;
    // Where indexes do not last, or the file system's name cannot be read, FileNumber keeps its
    // default and the identity rests on the other fields.
    if (KeepsFileIndexes(File))
        Identity.FileNumber =
            (static_cast<std::uint64_t>(Information.nFileIndexHigh) << 32) | Information.nFileIndexLow;
    // The system gives 64-bit values as two halves. The high one is widened before the shift, or
    // its bits would be lost: high 1 and low 5 make 4294967301.
    Identity.Size = (static_cast<std::uint64_t>(Information.nFileSizeHigh) << 32) | Information.nFileSizeLow;
    Identity.ModificationTime = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(Information.ftLastWriteTime.dwHighDateTime) << 32) |
        Information.ftLastWriteTime.dwLowDateTime);
    return Identity;
}

std::optional<TFileIdentity> FileIdentityOf(const std::string& Utf8Path)
{
    // Asking for attributes only neither blocks nor is blocked by another
    // program that has the file open.
    THandle File(::CreateFileW(WideFromUtf8(Utf8Path).c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (File.Get() == INVALID_HANDLE_VALUE)
        return std::nullopt;
    return FileIdentityOfOpenFile(File.Get());
}

std::string TemporaryFolder()
{
    // TEMP goes before TMP, and one that is unset or empty is passed over. The result is empty
    // when the system's own answer fails too.
    for (const wchar_t* Name : {L"TEMP", L"TMP"}) {
        const std::wstring Value = EnvironmentValue(Name);
        if (!Value.empty())
            return Utf8FromWide(Value);
    }
    return Utf8FromWide(SystemTemporaryFolder());
}

// DeleteFileW, unlike std::filesystem::remove, leaves an empty folder of that name.
void RemoveFile(const std::string& Utf8Path) noexcept
{
    ::DeleteFileW(WideFromUtf8(Utf8Path).c_str());
}

std::string ReadWholeFile(const std::string& Utf8Path)
{
    THandle File(OpenShared(Utf8Path, GENERIC_READ, OPEN_EXISTING));
    if (File.Get() == INVALID_HANDLE_VALUE)
        ThrowFileError("Unable to open file", Utf8Path, ::GetLastError());
    std::string Content;
    LARGE_INTEGER Size {};
    // The size only saves the string from growing step by step. The loop below goes by what
    // ReadFile returns, so a failed query does not shorten the content.
    if (::GetFileSizeEx(File.Get(), &Size) && Size.QuadPart > 0)
        Content.reserve(static_cast<std::size_t>(Size.QuadPart));
    char Buffer[65536];
    for (;;) {
        DWORD Count = 0;
        if (!::ReadFile(File.Get(), Buffer, sizeof Buffer, &Count, nullptr))
            ThrowFileError("Unable to read file", Utf8Path, ::GetLastError());
        // A successful read of 0 bytes is the end of the file.
        if (Count == 0)
            break;
        Content.append(Buffer, Count);
    }
    return Content;
}

void WriteWholeFile(const std::string& Utf8Path, std::string_view Data)
{
    // The access list applies to a new file only; one that was already there
    // keeps its own, as on the other platforms.
    TOwnerOnlyAccess Access;
    if (Access.Error() != ERROR_SUCCESS)
        ThrowFileError("Unable to create file", Utf8Path, Access.Error());
    THandle File(OpenShared(Utf8Path, GENERIC_WRITE, CREATE_ALWAYS, Access.Attributes()));
    if (File.Get() == INVALID_HANDLE_VALUE)
        ThrowFileError("Unable to create file", Utf8Path, ::GetLastError());
    while (!Data.empty()) {
        // WriteFile takes a 32-bit count, so larger data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes pieces of 1, 1 and 0.5. Empty data skips the loop and leaves an empty file.
        const DWORD Chunk = static_cast<DWORD>(std::min<std::size_t>(Data.size(), 1u << 30));
        DWORD Count = 0;
        if (!::WriteFile(File.Get(), Data.data(), Chunk, &Count, nullptr))
            ThrowFileError("Unable to write file", Utf8Path, ::GetLastError());
        Data.remove_prefix(Count);
    }
}

// Writes Data to a file it makes itself, reads it back into Content through the same handle and
// deletes the file. CREATE_NEW leaves a file already at the path untouched: the result is then
// Occupied and Content is not changed. Once the file is made, a failed write or read deletes it
// before throwing.
TPassThroughResult PassThroughNewFile(const std::string& Utf8Path, std::string_view Data, std::string& Content)
{
    const std::wstring WidePath = WideFromUtf8(Utf8Path);
    THandle File(::CreateFileW(WidePath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (File.Get() == INVALID_HANDLE_VALUE) {
        const DWORD Error = ::GetLastError();
        if (Error == ERROR_FILE_EXISTS || Error == ERROR_ALREADY_EXISTS)
            return TPassThroughResult::Occupied;
        ThrowFileError("Unable to create file", Utf8Path, Error);
    }
    // A file can be deleted only once its last handle is closed.
    auto RemoveNow = [&] {
        File.Close();
        ::DeleteFileW(WidePath.c_str());
    };
    while (!Data.empty()) {
        const DWORD Chunk = static_cast<DWORD>(std::min<std::size_t>(Data.size(), 1u << 30));
        DWORD Count = 0;
        if (!::WriteFile(File.Get(), Data.data(), Chunk, &Count, nullptr)) {
            // Kept before RemoveNow, whose closing and deleting may replace the last error.
            const DWORD Error = ::GetLastError();
            RemoveNow();
            ThrowFileError("Unable to write file", Utf8Path, Error);
        }
        Data.remove_prefix(Count);
    }
    LARGE_INTEGER Start{};
    Content.clear();
    char Buffer[65536];
    // The writes left the file pointer at the end; without going back to the start the first read
    // would give 0 bytes and Content would stay empty.
    bool Failed = !::SetFilePointerEx(File.Get(), Start, nullptr, FILE_BEGIN);
    while (!Failed) {
        DWORD Count = 0;
        Failed = !::ReadFile(File.Get(), Buffer, sizeof Buffer, &Count, nullptr);
        if (Failed || Count == 0)
            break;
        Content.append(Buffer, Count);
    }
    // Both a failed seek and a failed read end up here, and their code must be taken before the
    // file is removed.
    const DWORD Error = Failed ? ::GetLastError() : ERROR_SUCCESS;
    RemoveNow();
    if (Failed)
        ThrowFileError("Unable to read file", Utf8Path, Error);
    return TPassThroughResult::Read;
}

} // namespace Platform
