#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

// One member of an archive that the tests or the benchmark write.
struct TZipMember {
    std::string Name;
    std::string Data;
    bool Deflate = true;
    // 0 is libzip's own level; 1 is the fastest.
    std::uint32_t CompressionLevel = 0;
    // Without one, the time of writing.
    std::optional<std::time_t> ModifiedTime = std::nullopt;
};

// Writes a zip archive with libzip, members in the given order; throws
// std::runtime_error when it cannot. libzip refuses a name that is already in
// the archive; tests/archive/rawzip.h writes archives that hold one name twice.
void WriteZip(const std::string& Utf8Path, const std::vector<TZipMember>& Members);
