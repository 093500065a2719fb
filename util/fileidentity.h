#pragma once
#include <cstdint>
// What tells one file from another on its drive: the same path may name
// another file later (deleted and written anew, or replaced by a rename).
struct TFileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t File = 0; // inode, or the file index on Windows
    std::uint64_t Size = 0;
    std::int64_t ModifiedNanoseconds = 0;
    bool operator==(const TFileIdentity&) const = default;
};
