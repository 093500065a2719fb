#pragma once

#include "util/filelistrow.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One rename that a recorded run made: the package's row as it was before
// (its file name, fields, new name and path), and where the file went.
struct TRecordedRename {
    TFileListRow Row;
    std::string NewPath;
};

// What --revert needs of a JSON document that an --apply or --revert run wrote.
struct TRenameRecord {
    std::string WorkingFolder; // the run's, against which relative paths were given
    std::vector<TRecordedRename> Renamed; // the files the run renamed, in its order
};

// Reads a record. Gives nothing, and says why in Error, when the text is no
// JSON, no record of this program, the record of a dry run, or lacks what a
// renamed package needs.
std::optional<TRenameRecord> ReadRenameRecord(std::string_view Text, std::string& Error);

// Relative paths of the record, made absolute against its working folder, for
// a revert started from another folder.
void ResolveRecordedPaths(TRenameRecord& Record);

// The rows that undo the record: each renamed file, at the path the run gave
// it, gets back the name it had.
std::vector<TFileListRow> RevertRows(const TRenameRecord& Record);
