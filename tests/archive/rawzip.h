#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A member written byte by byte, so that a test can make the archive lie:
// sizes, checksum, method and attributes are written as given.
struct TRawMember {
    std::string Name;
    std::string Payload;                  // the bytes stored, already compressed if Method says so
    std::uint16_t Method = 0;             // 0 stored, 8 deflated, anything else as is
    std::optional<std::uint64_t> Size;    // declared size; the payload's length when unset
    std::optional<std::uint32_t> Crc;     // declared checksum; the payload's when unset
    std::uint8_t MadeBy = 0;              // host system of the external attributes (3 = Unix)
    std::uint32_t ExternalAttributes = 0;
    bool Zip64 = false;                   // sizes and offset in zip64 extra fields
    // A further directory entry, under this Name, for an earlier member's
    // data; every other field is taken from that member.
    std::optional<std::size_t> SharesLocalOf;
};

// The archive's bytes: local headers and data, central directory, end records
// (with the zip64 ones when a member asks for them or there are over 65,535).
std::string RawZip(const std::vector<TRawMember>& Members);

TRawMember StoredMember(std::string Name, std::string Data);
TRawMember DeflatedMember(std::string Name, const std::string& Data);

std::uint32_t Crc32(const std::string& Data);

// A raw deflate stream of the given bytes.
std::string Deflated(const std::string& Data);

// A raw deflate stream that inflates to Gigabytes GiB of zero bytes, a few
// MiB long: one compressed MiB of zeros repeated.
std::string ZeroBomb(unsigned Gigabytes);

// Offsets into RawZip's bytes, for damaging them.
std::size_t CentralDirectoryOffset(const std::string& Zip);
