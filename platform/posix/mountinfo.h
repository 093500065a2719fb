#pragma once

#include <optional>
#include <string>
#include <string_view>

// What Linux tells about mounted file systems, read from its own texts.
namespace Platform {

struct TMountEntry {
    std::string FileSystemType; // "vfat", "fuse.fusefat", "fuseblk", ...
    std::string Source;         // the device or image, as mounted
};

// The mount of the device numbered Major:Minor (a file's st_dev) in the text
// of /proc/self/mountinfo; the first one when it is mounted at several places.
std::optional<TMountEntry> MountOfDevice(std::string_view MountInfo, unsigned Major, unsigned Minor);

// The file system a FUSE mount's subtype names ("fusefat" in "fuse.fusefat"),
// as "FAT", "exFAT" or "NTFS"; empty for any other.
std::string FileSystemOfFuseSubtype(std::string_view Subtype);

// The same for the names that blkid and udev give ("vfat", "exfat", "ntfs").
std::string FileSystemOfProbedType(std::string_view Type);

// The file system whose boot sector this is (the first 512 bytes of a
// volume), as "FAT", "exFAT" or "NTFS"; empty for any other.
std::string FileSystemOfBootSector(std::string_view Sector);

} // namespace Platform
