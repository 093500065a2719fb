/*
 * Runs the command from parsed arguments to exit status. Rows come either from a record to revert
 * or from the files found under the given paths; both ways then share the same checks, renaming
 * and report. TRunReport gathers everything on the way, and the report is written once, at the
 * end. Failures travel as exceptions to RunRenameCommand, which turns them into one message and
 * status 2.
 */
#include "cli/renamecommand.h"

#include "cli/humanreport.h"
#include "cli/inputfiles.h"
#include "cli/jsonreport.h"
#include "cli/packagerenaming.h"
#include "cli/packagereading.h"
#include "cli/progressline.h"
#include "cli/renameoptions.h"
#include "cli/renamerecord.h"
#include "cli/runreport.h"
#include "platform/fileerror.h"
#include "platform/filesystem.h"
#include "platform/foldersource.h"
#include "util/brelt_versioninfo.h"
#include "util/filenamerules.h"
#include "util/renamemarks.h"

#include <exception>
#include <filesystem>
#include <stdexcept>

namespace {

std::string ProgramVersion()
{
    const TAppDetails Details = GetAppDetails();
    return std::to_string(Details.Major) + "." + std::to_string(Details.Minor) + "." +
           std::to_string(Details.Revision) + "." + std::to_string(Details.Build);
}

std::string CurrentFolder()
{
    std::error_code Error;
    const std::filesystem::path Folder = std::filesystem::current_path(Error);
    // An unknown folder becomes an empty text and does not stop the run.
    return Error ? std::string() : Platform::Utf8FromPath(Folder);
}

class TCommandFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

TRenameRecord LoadRecord(const std::string& Path)
{
    std::string Text;
    try {
        // A file that cannot be read and a text that is no record both end as TCommandFailure, so
        // the user sees that it was the revert that failed.
        Text = Platform::ReadWholeFile(Path);
    } catch (const TFileError& Failure) {
        throw TCommandFailure(std::string("cannot revert: ") + Failure.what());
    }
    std::string Error;
    std::optional<TRenameRecord> Record = ReadRenameRecord(Text, Error);
    if (!Record)
        throw TCommandFailure("cannot revert with \"" + VisibleName(Path) + "\": " + Error);
    return std::move(*Record);
}

int Run(const TRenameOptions& Options, const TSongPackageReader& Reader, const TCommandStreams& Streams)
{
    // When an exception leaves Run, the destructor removes the progress line before
    // RunRenameCommand writes its message.
    TProgressLine Progress(Streams.ErrorsOnTerminal, [&Streams](std::string_view Text) { Streams.Errors(Text); });
    TRunReport Report;
    Report.Version = ProgramVersion();
    Report.WorkingFolder = CurrentFolder();

    Platform::TSystemFolderSource Folders;
    TRenameMarks Marks(Folders);
    if (Options.RevertRecord) {
        Report.Kind = TRunKind::Revert;
        TRenameRecord Record = LoadRecord(*Options.RevertRecord);
        // Relative paths in the record still hold when the run starts in the folder it was made
        // in, and are then kept as recorded; elsewhere they must be resolved before the rows are
        // built from them.
        if (Record.WorkingFolder != Report.WorkingFolder)
            ResolveRecordedPaths(Record);
        Report.Rows = RevertRows(Record);
        Marks.Append(Report.Rows, 0);
    } else {
        Report.Kind = Options.Apply ? TRunKind::Apply : TRunKind::DryRun;
        TInputFiles Input = CollectInputFiles(Options.Paths, Options.Recursive);
        // A path that cannot be used is told at once and also kept for the report; the other paths
        // are still read.
        for (const TPathProblem& Problem : Input.Problems)
            Streams.Errors(std::string(ProgramName) + ": " + VisibleName(Problem.Path) + ": " + Problem.Reason + "\n");
        Report.PathProblems = std::move(Input.Problems);
        ReadPackages(Input.Files, Reader, Progress, Report.Rows, Marks, Report.OtherFiles);
    }

    Report.Packages.resize(Report.Rows.size());
    // The marks are taken after the last row has been appended and before any file is renamed, so
    // Check holds the state before renaming, which RenamePackages needs for its count.
    for (std::size_t Index = 0; Index < Report.Rows.size(); ++Index)
        Report.Packages[Index].Check = Marks.Mark(static_cast<int>(Index));
    if (Report.Kind != TRunKind::DryRun)
        RenamePackages(Report.Rows, Report.Packages, Folders, Progress);

    Progress.Clear();
    const std::string Text = Options.Json ? JsonReport(Report, Options.Verbose) : HumanReport(Report, Options.Verbose);
    // Renames are already done here. A refused write does not undo them, but it ends the run with
    // status 2.
    if (!Streams.Output(Text))
        throw TCommandFailure("cannot write the report to standard output");
    return ExitStatusOf(Report);
}

} // namespace

int RunRenameCommand(const std::vector<std::string>& Arguments, const TSongPackageReader& Reader,
                     const TCommandStreams& Streams)
{
    try {
        const TParsedArguments Parsed = ParseRenameArguments(Arguments, ProgramVersion());
        switch (Parsed.Verdict) {
        case TArgumentsVerdict::Help:
        case TArgumentsVerdict::Version:
            // Help and version texts are the whole result here, so failing to write them counts as
            // a failed run.
            return Streams.Output(Parsed.Text) ? 0 : 2;
        case TArgumentsVerdict::UsageError:
            Streams.Errors(Parsed.Text);
            return 2;
        case TArgumentsVerdict::Run:
            break;
        }
        return Run(Parsed.Options, Reader, Streams);
    } catch (const std::exception& Failure) {
        Streams.Errors(std::string(ProgramName) + ": " + Failure.what() + "\n");
        return 2;
    }
}
