#pragma once

#include "cli/runreport.h"

#include <string>

// The run as one JSON document for scripts, and the record that --revert
// reads: every package with its path, fields, proposed name and path, its
// state before renaming with the problem's key and the window's words, and
// after renaming its outcome with the reason's key and words; the files that
// are no song packages (with Verbose), the PATHs that gave no files, and the
// counts. Texts that are not UTF-8 follow the rule in cli/jsontext.h.
std::string JsonReport(const TRunReport& Report, bool Verbose);

// The members of the document, for the writer and the record's reader alike.
namespace JsonKeys {
inline constexpr const char* Program = "program";
inline constexpr const char* Version = "version";
inline constexpr const char* Run = "run";
inline constexpr const char* WorkingFolder = "working_folder";
inline constexpr const char* Packages = "packages";
inline constexpr const char* Path = "path";
inline constexpr const char* FileName = "file_name";
inline constexpr const char* SongName = "song_name";
inline constexpr const char* SongAuthor = "song_author";
inline constexpr const char* LevelAuthor = "level_author";
inline constexpr const char* Levels = "levels";
inline constexpr const char* NewFileName = "new_file_name";
inline constexpr const char* NewPath = "new_path";
inline constexpr const char* Status = "status";
inline constexpr const char* Problem = "problem";
inline constexpr const char* Message = "message";
inline constexpr const char* Notices = "notices";
inline constexpr const char* Outcome = "outcome";
inline constexpr const char* Reason = "reason";
inline constexpr const char* ReasonMessage = "reason_message";
inline constexpr const char* SystemReason = "system_reason";
inline constexpr const char* OtherFiles = "other_files";
inline constexpr const char* PathProblems = "path_problems";
inline constexpr const char* Counts = "counts";
} // namespace JsonKeys

// The values of "run".
std::string_view RunKey(TRunKind Kind);
