#include "renamefile_posix.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

TRenameOutcome Outcome(TRenameResult Result)
{
    return {Result, {}};
}

TRenameOutcome Refused(int ErrorNumber)
{
    return {TRenameResult::Refused, std::strerror(ErrorNumber)};
}

bool SourceStillThere(const std::string& SourceUtf8Path)
{
    struct stat Status {};
    return ::lstat(SourceUtf8Path.c_str(), &Status) == 0;
}

// A missing path may be the source or the target's folder; only the first
// means the file has gone.
TRenameOutcome FailureOf(int ErrorNumber, const std::string& SourceUtf8Path)
{
    switch (ErrorNumber) {
    case EEXIST:
    case ENOTEMPTY:
        return Outcome(TRenameResult::TargetExists);
    case ENOENT:
        if (!SourceStillThere(SourceUtf8Path))
            return Outcome(TRenameResult::SourceGone);
        return Refused(ErrorNumber);
    default:
        return Refused(ErrorNumber);
    }
}

// The program renames files only; a folder dropped by mistake keeps its name.
bool IsFolder(const std::string& Utf8Path)
{
    struct stat Status {};
    return ::lstat(Utf8Path.c_str(), &Status) == 0 && S_ISDIR(Status.st_mode);
}

} // namespace

TRenameOutcome LinkRenameNoReplace(const std::string& SourceUtf8Path, const std::string& TargetUtf8Path)
{
    if (::link(SourceUtf8Path.c_str(), TargetUtf8Path.c_str()) != 0)
        return FailureOf(errno, SourceUtf8Path);
    if (::unlink(SourceUtf8Path.c_str()) != 0) {
        const int ErrorNumber = errno;
        ::unlink(TargetUtf8Path.c_str());
        return Refused(ErrorNumber);
    }
    return Outcome(TRenameResult::Renamed);
}

TRenameOutcome RenameFileNoReplace(const std::string& SourceUtf8Path, const std::string& TargetUtf8Path)
{
    if (IsFolder(SourceUtf8Path))
        return Refused(EISDIR);
    if (::renameat2(AT_FDCWD, SourceUtf8Path.c_str(), AT_FDCWD, TargetUtf8Path.c_str(), RENAME_NOREPLACE) == 0)
        return Outcome(TRenameResult::Renamed);
    const int ErrorNumber = errno;
    if (ErrorNumber == EINVAL || ErrorNumber == ENOSYS)
        return LinkRenameNoReplace(SourceUtf8Path, TargetUtf8Path);
    return FailureOf(ErrorNumber, SourceUtf8Path);
}

} // namespace Platform
