#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The name a file bears for a moment while its name changes only in letter
// case on a drive that ignores case, where it cannot go to the new name
// directly. Should the program end in that moment, the name tells the user
// which package it is and what was under way, and the file stays visible:
//
//     night drive (renaming to Night Drive by VorskRenamer).zip
//
// The old name's extension stays at the end; leading dots of the old name,
// which would hide the file, are left out. Attempt 2 and later add their
// number ("by VorskRenamer 2"), for a name that is taken. At most MaxBytes
// bytes: the new name's part is shortened first, then the old name's, each
// at a character's boundary; an extension that no longer fits is dropped.
std::string PassingName(std::string_view OldName, std::string_view NewName, std::size_t MaxBytes,
                        int Attempt = 1);
