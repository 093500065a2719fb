#pragma once

#include <cstdint>

// What tells one file from another that later takes its name: the drive, the
// file's number on it, its size and the time it was last written, each as
// the system counts it (on Windows the volume's serial number, the file
// index and the last-write time in 100-nanosecond ticks; elsewhere st_dev,
// st_ino and st_mtim in nanoseconds). A file number of 0 means the drive
// keeps none that lasts (see FileIdentityOf).
struct TFileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t FileNumber = 0;
    std::uint64_t Size = 0;
    std::int64_t ModificationTime = 0;

    bool operator==(const TFileIdentity&) const = default;
};
