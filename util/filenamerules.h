#pragma once

#include "util/pathstyle.h"

#include <cstddef>
#include <string>
#include <string_view>

// What the drive a folder lies on asks of file names.
struct TNamingRules {
    // Only names that Windows can open: the folder is on a drive that Windows
    // also reads (FAT, exFAT, NTFS), or the program runs on Windows.
    bool WindowsNames = false;
    // The drive's file system where it explains the rule ("FAT", "exFAT",
    // "NTFS"); empty on Windows itself, where every drive follows the rule.
    std::string DriveName;
    // The longest name the drive holds: in UTF-16 code units on drives that
    // follow Windows' rules, in bytes on the others.
    std::size_t MaxNameLength = 255;
    // File managers do not show a file whose name begins with "." on Linux,
    // whatever the drive; Windows shows it.
    bool LeadingDotHides = NativePathStyle == TPathStyle::Posix;

    bool operator==(const TNamingRules&) const = default;
};

// Why a name cannot be given to a file, told before any file system is asked.
enum class TNameFaultKind {
    None,
    NulCharacter,      // no file name on any system may hold it
    ControlCharacter,  // a line break, a tab, any other control character: on every drive
    ReservedCharacter, // < > : " | ? * on a drive that Windows reads
    TrailingDot,       // Windows drops it from the name
    TrailingBlank,     // Windows drops it from the name
};

struct TNameFault {
    TNameFaultKind Kind = TNameFaultKind::None;
    std::string Character; // the character at fault, UTF-8, as the name holds it

    explicit operator bool() const { return Kind != TNameFaultKind::None; }
    bool operator==(const TNameFault&) const = default;
};

// The first fault of Name under the rules; folder separators are left to
// HoldsDirectorySeparator.
TNameFault NameFaultOf(std::string_view Name, bool WindowsNames);

// The length of Name as the drive counts it against MaxNameLength.
std::size_t NameLength(std::string_view Name, const TNamingRules& Rules);

// Name with every control character shown as its Unicode control picture
// (NUL as U+2400, U+0001 as U+2401, ..., DEL as U+2421), so that a text
// holding them can be read whole and is not cut off at a NUL.
std::string VisibleName(std::string_view Name);
