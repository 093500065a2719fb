#pragma once

#include "util/fileidentity.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Platform {

enum class TMemberReadStatus {
    Read,     // Data holds the member's bytes
    NoMember, // the archive holds no top-level member of that name
    Failed,   // not an archive, damaged, encrypted, unsupported, too large, ...
};

struct TMemberRead {
    TMemberReadStatus Status = TMemberReadStatus::Failed;
    std::string Data;
    // The file that was read, taken from the file held open while reading:
    // set whenever the file could be opened.
    TFileIdentity Identity;
};

// Reads the top-level member MemberName of a zip archive. A member matches
// when its whole stored name, with "\" taken as "/", equals MemberName
// without regard to ASCII letter case. Every matching member is read, in
// archive order, and the last one's bytes are kept; a failure of any of them
// fails the read. The matching members together may declare at most MaxBytes
// (and take at most twice that from the archive), or the read fails; a member
// that inflates beyond its declared size fails it after one byte more. So
// however the archive lies, no more than MaxBytes + 1 bytes are inflated.
// Throws TFileError when the path is longer than the system allows.
TMemberRead ReadTopLevelMember(const std::string& ArchiveUtf8Path, std::string_view MemberName,
                               std::size_t MaxBytes);

} // namespace Platform
