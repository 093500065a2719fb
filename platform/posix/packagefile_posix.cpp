/*
 * Holds a regular file open for reading, together with the identity taken from its descriptor.
 * Open checks the opened file and not the path again, so a file renamed onto that path later
 * changes neither the reads nor the identity. Each object owns its descriptor until it is moved
 * from or destroyed.
 */
#include "platform/packagefile.h"

#include "platform/fileerror.h"
#include "platform/posix/filesystem_posix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform {


std::optional<TPackageFile> TPackageFile::Open(const std::string& Utf8Path)
{
    // O_NONBLOCK: opening a named pipe for reading would wait for a writer,
    // for ever. It changes nothing for the regular files that are read.
    const int Descriptor = ::open(Utf8Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (Descriptor < 0) {
        // Only a path that is too long throws; other failures to open give an empty result.
        if (errno == ENAMETOOLONG)
            throw TFileError("Unable to open file \"" + Utf8Path + "\": " + std::strerror(ENAMETOOLONG));
        return std::nullopt;
    }
    struct stat Status {};
    std::optional<TFileIdentity> Identity;
    if (::fstat(Descriptor, &Status) != 0 || !S_ISREG(Status.st_mode) ||
        !(Identity = FileIdentityOfOpenFile(Descriptor))) {
        ::close(Descriptor);
        return std::nullopt;
    }
    return TPackageFile(Descriptor, *Identity);
}

TPackageFile::~TPackageFile()
{
    if (Handle_ >= 0)
        ::close(static_cast<int>(Handle_));
}

// The -1 left behind keeps the other object's destructor from closing the descriptor too.
TPackageFile::TPackageFile(TPackageFile&& Other) noexcept
    : Handle_(std::exchange(Other.Handle_, -1)), Identity_(Other.Identity_)
{
}

TPackageFile& TPackageFile::operator=(TPackageFile&& Other) noexcept
{
    if (this != &Other) {
        if (Handle_ >= 0)
            ::close(static_cast<int>(Handle_));
        Handle_ = std::exchange(Other.Handle_, -1);
        Identity_ = Other.Identity_;
    }
    return *this;
}

// Reads without moving a file position; it may return fewer bytes than Count, and 0 at the end.
std::int64_t TPackageFile::ReadAt(std::uint64_t Offset, void* Buffer, std::size_t Count) const
{
    for (;;) {
        const ssize_t Read = ::pread(static_cast<int>(Handle_), Buffer, Count, static_cast<off_t>(Offset));
        if (Read >= 0)
            return Read;
        if (errno != EINTR)
            return -1;
    }
}

} // namespace Platform
