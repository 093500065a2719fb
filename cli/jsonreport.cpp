/*
 * Writes the run as one indented JSON object: the run's own data, the packages, the path problems
 * and the counts, with the other files listed only when asked for. Texts that may hold any bytes
 * go through one helper, which keeps the output valid UTF-8 without losing the original bytes. The
 * writer streams into a buffer in call order, so each key must be followed by its value and each
 * start by its end.
 */
#include "cli/jsonreport.h"

#include "cli/jsontext.h"
#include "cli/renameoptions.h"
#include "cli/statuskeys.h"
#include "util/pathparts.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace {

using TWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// The length is passed along because a string_view need not end in a null character.
void WriteString(TWriter& Writer, std::string_view Text)
{
    Writer.String(Text.data(), static_cast<rapidjson::SizeType>(Text.size()));
}

void WriteKey(TWriter& Writer, std::string_view Key)
{
    Writer.Key(Key.data(), static_cast<rapidjson::SizeType>(Key.size()));
}

// A text under Key, with its exact bytes beside it when they are not UTF-8.
void WriteText(TWriter& Writer, std::string_view Key, std::string_view Text)
{
    WriteKey(Writer, Key);
    if (IsUtf8(Text)) {
        WriteString(Writer, Text);
        return;
    }
    // The first member is for reading and may have lost bytes; the second gives them back in hex,
    // under the same key with the suffix added. When the second is absent, the first is exact.
    WriteString(Writer, Utf8WithReplacements(Text));
    WriteKey(Writer, std::string(Key) + std::string(ExactBytesSuffix));
    WriteString(Writer, HexOfBytes(Text));
}

void WriteCount(TWriter& Writer, std::string_view Key, int Count)
{
    WriteKey(Writer, Key);
    Writer.Int(Count);
}

// Row gives the names and Package the result of the check and of the renaming; both must belong to
// the same file.
void WritePackage(TWriter& Writer, const TFileListRow& Row, const TPackageReport& Package)
{
    const std::string& Path = Row.SubItems[TFileListRow::FullPath];
    const std::string& NewFileName = Row.SubItems[TFileListRow::NewFileName];
    Writer.StartObject();
    WriteText(Writer, JsonKeys::Path, Path);
    WriteText(Writer, JsonKeys::FileName, Row.Caption);
    WriteText(Writer, JsonKeys::SongName, Row.SubItems[TFileListRow::SongName]);
    WriteText(Writer, JsonKeys::SongAuthor, Row.SubItems[TFileListRow::SongAuthor]);
    WriteText(Writer, JsonKeys::LevelAuthor, Row.SubItems[TFileListRow::LevelAuthor]);
    WriteText(Writer, JsonKeys::Levels, Row.SubItems[TFileListRow::Levels]);
    WriteText(Writer, JsonKeys::NewFileName, NewFileName);
    WriteText(Writer, JsonKeys::NewPath, TargetPath(Path, NewFileName));
    // Taken from the check alone, so it keeps telling the state before the run even after a
    // rename. What came of the rename is the outcome below.
    WriteText(Writer, JsonKeys::Status, StateKey(StateBeforeRenaming(Package.Check)));
    WriteText(Writer, JsonKeys::Problem, ProblemKeyOf(Package.Check.Problem).Key);
    WriteText(Writer, JsonKeys::Message, RenameMarkText(Package.Check));
    WriteKey(Writer, JsonKeys::Notices);
    Writer.StartArray();
    for (const std::string_view Notice : NoticeKeysOf(Package.Check.Notices))
        WriteString(Writer, Notice);
    Writer.EndArray();
    // These four members are there only for a package whose renaming was attempted, so a reader
    // must not count on them in every object.
    if (Package.Attempted) {
        WriteText(Writer, JsonKeys::Outcome, StateKey(StateOf(Package)));
        // Null when the rename succeeded. The reason is then "none" and the two messages are
        // empty, so the members are the same for success and failure.
        const TNotRenamed* NotRenamed = Package.NotRenamed ? &*Package.NotRenamed : nullptr;
        WriteText(Writer, JsonKeys::Reason, NotRenamed ? ReasonKeyOf(NotRenamed->Reason) : "none");
        WriteText(Writer, JsonKeys::ReasonMessage, NotRenamed ? NotRenamedDetails({*NotRenamed}) : std::string());
        WriteText(Writer, JsonKeys::SystemReason, NotRenamed ? NotRenamed->SystemReason : std::string());
    }
    Writer.EndObject();
}

} // namespace

std::string_view RunKey(TRunKind Kind)
{
    switch (Kind) {
    case TRunKind::DryRun:
        return "dry_run";
    case TRunKind::Apply:
        return "apply";
    case TRunKind::Revert:
        return "revert";
    }
    // Reached only by a value outside the enumerators; without it such a value would run off the
    // end of the function.
    return "dry_run";
}

std::string JsonReport(const TRunReport& Report, bool Verbose)
{
    // The writer keeps a reference to the buffer, so the buffer is declared first and outlives it.
    rapidjson::StringBuffer Buffer;
    TWriter Writer(Buffer);
    Writer.SetIndent(' ', 2);
    Writer.StartObject();
    WriteText(Writer, JsonKeys::Program, ProgramName);
    WriteText(Writer, JsonKeys::Version, Report.Version);
    WriteText(Writer, JsonKeys::Run, RunKey(Report.Kind));
    WriteText(Writer, JsonKeys::WorkingFolder, Report.WorkingFolder);

    WriteKey(Writer, JsonKeys::Packages);
    Writer.StartArray();
    // Rows and Packages are read with one index and must match in length and order.
    for (std::size_t Index = 0; Index < Report.Packages.size(); ++Index)
        WritePackage(Writer, Report.Rows[Index], Report.Packages[Index]);
    Writer.EndArray();

    // Without Verbose the key is left out altogether, not written as an empty list; the number of
    // these files still stands in the counts.
    if (Verbose) {
        WriteKey(Writer, JsonKeys::OtherFiles);
        Writer.StartArray();
        for (const std::string& Path : Report.OtherFiles) {
            // An object rather than a bare string, which leaves room for the exact bytes beside a
            // path that is not UTF-8.
            Writer.StartObject();
            WriteText(Writer, JsonKeys::Path, Path);
            Writer.EndObject();
        }
        Writer.EndArray();
    }

    // Written even when there are no problems, as an empty array.
    WriteKey(Writer, JsonKeys::PathProblems);
    Writer.StartArray();
    for (const TPathProblem& Problem : Report.PathProblems) {
        Writer.StartObject();
        WriteText(Writer, JsonKeys::Path, Problem.Path);
        WriteText(Writer, JsonKeys::Reason, Problem.Reason);
        Writer.EndObject();
    }
    Writer.EndArray();

    const TRunCounts Counts = CountsOf(Report);
    WriteKey(Writer, JsonKeys::Counts);
    Writer.StartObject();
    WriteCount(Writer, "packages", Counts.Packages);
    // The keys depend on the kind of run: a dry run counts ready and blocked packages, the other
    // kinds renamed and not renamed ones. Unchanged packages are counted in both.
    if (Report.Kind == TRunKind::DryRun) {
        // The keys come from StateKey, so a count bears the same word as the packages it counts.
        WriteCount(Writer, StateKey(TPackageState::Ready), Counts.Ready);
        WriteCount(Writer, StateKey(TPackageState::Blocked), Counts.Blocked);
    } else {
        WriteCount(Writer, StateKey(TPackageState::Renamed), Counts.Renamed);
        WriteCount(Writer, StateKey(TPackageState::NotRenamed), Counts.NotRenamed);
    }
    WriteCount(Writer, StateKey(TPackageState::Unchanged), Counts.Unchanged);
    WriteCount(Writer, JsonKeys::OtherFiles, static_cast<int>(Report.OtherFiles.size()));
    WriteCount(Writer, JsonKeys::PathProblems, static_cast<int>(Report.PathProblems.size()));
    Writer.EndObject();

    Writer.EndObject();
    // Copied out by size before the buffer goes, with a line end added because the writer puts
    // none after the last brace.
    return std::string(Buffer.GetString(), Buffer.GetSize()) + "\n";
}
