#pragma once

#include "util/fileidentity.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Platform {

// A dropped file opened for reading. Its identity is taken from the open file
// itself, so it names exactly the file whose bytes are read, whatever the path
// names by the time anyone looks again. Other writers are kept out while it is
// open where the system allows (Windows).
class TPackageFile {
public:
    // Nothing when the path names no regular file that can be opened: missing,
    // a folder, a device or pipe, no permission. Throws TFileError naming the
    // path when the path is longer than the system allows: that file may well
    // be a package, and skipping it without a word would hide it.
    static std::optional<TPackageFile> Open(const std::string& Utf8Path);

    ~TPackageFile();
    TPackageFile(TPackageFile&& Other) noexcept;
    TPackageFile& operator=(TPackageFile&& Other) noexcept;
    TPackageFile(const TPackageFile&) = delete;
    TPackageFile& operator=(const TPackageFile&) = delete;

    const TFileIdentity& Identity() const { return Identity_; }
    std::uint64_t Size() const { return Identity_.Size; }

    // Reads up to Count bytes at Offset without moving any file position, so
    // that nothing is shared between reads. The count read, 0 at the end, or
    // -1 when the system fails the read.
    std::int64_t ReadAt(std::uint64_t Offset, void* Buffer, std::size_t Count) const;

private:
    TPackageFile(std::intptr_t Handle, const TFileIdentity& Identity) : Handle_(Handle), Identity_(Identity) {}

    // A descriptor, or a handle on Windows; -1 once moved from.
    std::intptr_t Handle_ = -1;
    TFileIdentity Identity_;
};

} // namespace Platform
