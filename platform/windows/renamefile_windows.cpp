#include "platform/renamefile.h"

#include "platform/placeholderrecord.h"
#include "platform/windows/widetext.h"

#include <optional>

namespace Platform {

namespace {

TRenameOutcome Outcome(TRenameResult Result)
{
    return {Result, {}};
}

TRenameOutcome Outcome(TRenameResult Result, DWORD ErrorCode)
{
    return {Result, SystemErrorText(ErrorCode)};
}

DWORD AttributesOf(const std::wstring& WidePath)
{
    return ::GetFileAttributesW(WidePath.c_str());
}

// The program's manifest does not ask for long paths, so a path of MAX_PATH
// UTF-16 units or more is refused, as a name of more than 255 is on every
// drive Windows has. Told before the system is asked, the same on every
// Windows and every drive.
std::optional<TRenameOutcome> TooLong(const std::wstring& WideSource, const std::wstring& WideTarget)
{
    const std::wstring::size_type NameStart = WideTarget.find_last_of(L"\\/:");
    const std::size_t NameLength =
        NameStart == std::wstring::npos ? WideTarget.size() : WideTarget.size() - NameStart - 1;
    if (NameLength > 255)
        return Outcome(TRenameResult::NameTooLong, ERROR_FILENAME_EXCED_RANGE);
    if (WideSource.size() >= MAX_PATH || WideTarget.size() >= MAX_PATH)
        return Outcome(TRenameResult::PathTooLong, ERROR_FILENAME_EXCED_RANGE);
    return std::nullopt;
}

// The cause of a refusal. A missing path may be the source or the target's
// folder; only the first means the file has gone.
TRenameOutcome FailureOf(DWORD ErrorCode, const std::wstring& WideSource)
{
    switch (ErrorCode) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return Outcome(TRenameResult::TargetExists);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        if (AttributesOf(WideSource) == INVALID_FILE_ATTRIBUTES)
            return Outcome(TRenameResult::SourceGone);
        return Outcome(TRenameResult::Refused, ErrorCode);
    case ERROR_WRITE_PROTECT:
        return Outcome(TRenameResult::FolderReadOnly, ErrorCode);
    case ERROR_ACCESS_DENIED:
        return Outcome(TRenameResult::NoPermission, ErrorCode);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return Outcome(TRenameResult::FileInUse, ErrorCode);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return Outcome(TRenameResult::DriveFull, ErrorCode);
    case ERROR_FILENAME_EXCED_RANGE:
        return Outcome(TRenameResult::PathTooLong, ErrorCode);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return Outcome(TRenameResult::NameNotAllowed, ErrorCode);
    default:
        return Outcome(TRenameResult::Refused, ErrorCode);
    }
}

} // namespace

TRenameOutcome RenameFileNoReplace(const std::string& SourceUtf8Path, const std::string& TargetUtf8Path)
{
    // A wide C string ends at the NUL; the file would get the name cut there.
    if (SourceUtf8Path.find('\0') != std::string::npos || TargetUtf8Path.find('\0') != std::string::npos)
        return {TRenameResult::NameNotAllowed, "a file name cannot hold a NUL character"};
    const std::wstring WideSource = WideFromUtf8(SourceUtf8Path);
    const std::wstring WideTarget = WideFromUtf8(TargetUtf8Path);
    // The program renames files only; a folder dropped by mistake keeps its name.
    const DWORD Attributes = AttributesOf(WideSource);
    if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {TRenameResult::Refused, "The path names a folder, not a file"};
    if (auto Length = TooLong(WideSource, WideTarget))
        return *Length;
    // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing target,
    // atomically: Windows needs no placeholder.
    if (::MoveFileExW(WideSource.c_str(), WideTarget.c_str(), 0))
        return Outcome(TRenameResult::Renamed);
    return FailureOf(::GetLastError(), WideSource);
}

TRenameOutcome RenameFileNoReplace(const std::string& SourceUtf8Path, const std::string& TargetUtf8Path,
                                   TPlaceholderRecord&)
{
    return RenameFileNoReplace(SourceUtf8Path, TargetUtf8Path);
}

} // namespace Platform
