#pragma once

#include <string>
#include <string_view>

namespace Platform {

// The record's name in a run's scratch folder, where the next start looks
// for it before it removes the folder of a run that died.
inline constexpr std::string_view PlaceholderRecordName = "placeholder record";

// A file of the run's own (in its scratch folder, say) in which the rename
// notes each placeholder before it makes it. A placeholder is made only on
// drives that offer neither a rename that refuses to replace nor hard links
// (the FUSE drivers of FAT and exFAT): it holds the new name for the moment
// until the package is moved onto it. Should the run end in that moment, the
// note stays behind, and RemoveLeftPlaceholder removes that placeholder at
// the next start if it is still exactly the file that was made. Each note
// replaces the one before; one rename at a time.
class TPlaceholderRecord {
public:
    explicit TPlaceholderRecord(std::string Utf8Path) : Path_(std::move(Utf8Path)) {}

    const std::string& Path() const { return Path_; }

    // Notes that a file holding exactly Content is about to be made at
    // Utf8PlaceholderPath. A note that cannot be written is skipped: the
    // rename goes ahead, as it did before there were notes.
    void Note(const std::string& Utf8PlaceholderPath, std::string_view Content);

private:
    std::string Path_;
};

enum class TLeftPlaceholder {
    NoRecord,   // no note, or none that can be read
    Removed,    // the placeholder was still there, as made, and is gone now
    NotThere,   // the name is free, or holds another file, which stays
};

// Removes the placeholder the record at Utf8RecordPath names when that file
// is still the one made (a regular file holding exactly the noted content,
// which no one else writes), then the record.
TLeftPlaceholder RemoveLeftPlaceholder(const std::string& Utf8RecordPath);

} // namespace Platform
