#include "platform/renamefile.h"

#include "platform/windows/widetext.h"

namespace Platform {

namespace {

TRenameOutcome Outcome(TRenameResult Result)
{
    return {Result, {}};
}

TRenameOutcome Refused(DWORD ErrorCode)
{
    return {TRenameResult::Refused, SystemErrorText(ErrorCode)};
}

DWORD AttributesOf(const std::wstring& WidePath)
{
    return ::GetFileAttributesW(WidePath.c_str());
}

// A missing path may be the source or the target's folder; only the first
// means the file has gone.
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
        return Refused(ErrorCode);
    case ERROR_INVALID_NAME:
        return {TRenameResult::NameNotAllowed, SystemErrorText(ErrorCode)};
    default:
        return Refused(ErrorCode);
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
    // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing target.
    if (::MoveFileExW(WideSource.c_str(), WideTarget.c_str(), 0))
        return Outcome(TRenameResult::Renamed);
    return FailureOf(::GetLastError(), WideSource);
}

} // namespace Platform
