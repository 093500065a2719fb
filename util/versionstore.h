#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The content of a Windows version resource (VS_VERSIONINFO), as read from
// or written to its bytes. Texts stay UTF-16, as the resource keeps them.

// VS_FIXEDFILEINFO without its signature. A version is two 32-bit halves:
// MS holds the first two numbers, LS the last two, each first number in the
// high 16 bits.
struct TVersionFixedInfo {
    std::uint32_t StrucVersion = 0x00010000;
    std::uint32_t FileVersionMS = 0;
    std::uint32_t FileVersionLS = 0;
    std::uint32_t ProductVersionMS = 0;
    std::uint32_t ProductVersionLS = 0;
    std::uint32_t FileFlagsMask = 0;
    std::uint32_t FileFlags = 0;
    std::uint32_t FileOS = 0;
    std::uint32_t FileType = 0;
    std::uint32_t FileSubtype = 0;
    std::uint32_t FileDateMS = 0;
    std::uint32_t FileDateLS = 0;

    friend bool operator==(const TVersionFixedInfo&, const TVersionFixedInfo&) = default;
};

struct TVersionString {
    std::u16string Key;
    std::u16string Value;

    friend bool operator==(const TVersionString&, const TVersionString&) = default;
};

// One StringTable, named by language and code page as eight hex digits.
struct TVersionStringTable {
    std::u16string Name;
    std::vector<TVersionString> Strings;

    friend bool operator==(const TVersionStringTable&, const TVersionStringTable&) = default;
};

struct TVersionStore {
    std::optional<TVersionFixedInfo> Fixed;
    std::vector<TVersionStringTable> StringTables;
    // The "Translation" list: language in the low 16 bits, code page in the high 16 bits.
    std::vector<std::uint32_t> Translations;

    friend bool operator==(const TVersionStore&, const TVersionStore&) = default;
};
