#include "cli/renamecommand.h"

#include "cli/humanreport.h"
#include "cli/inputfiles.h"
#include "cli/jsonreport.h"
#include "cli/progressline.h"
#include "cli/renameoptions.h"
#include "cli/renamerecord.h"
#include "cli/runreport.h"
#include "platform/fileerror.h"
#include "platform/filesystem.h"
#include "platform/foldersource.h"
#include "platform/packagereadpool.h"
#include "platform/renamebatch.h"
#include "util/brelt_versioninfo.h"
#include "util/filenamerules.h"
#include "util/newfilename.h"
#include "util/pathparts.h"
#include "util/renamemarks.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>
#include <stdexcept>

namespace {

// As the window's intake: cold, eight reads at once keep a disk busier than
// four; warm, any number from four up reads as fast.
constexpr int ReadingWorkers = 8;
// Results waiting to be taken at most; each is a few hundred bytes.
constexpr std::size_t ReadAhead = 2048;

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
    return Error ? std::string() : Platform::Utf8FromPath(Folder);
}

// The row the window makes of a package it has read.
TFileListRow RowOf(const std::string& Path, TSongInfo Info)
{
    TFileListRow Row;
    Row.Caption = FileNamePart(Path);
    Row.SubItems[TFileListRow::NewFileName] =
        ComposeNewFileName(Info.SongAuthor, Info.SongName, Info.Levels, Row.Caption);
    Row.SubItems[TFileListRow::SongName] = std::move(Info.SongName);
    Row.SubItems[TFileListRow::SongAuthor] = std::move(Info.SongAuthor);
    Row.SubItems[TFileListRow::LevelAuthor] = std::move(Info.LevelAuthor);
    Row.SubItems[TFileListRow::Levels] = std::move(Info.Levels);
    Row.SubItems[TFileListRow::FullPath] = Path;
    // Every package takes part, as if every row of the window were ticked.
    Row.Checked = true;
    return Row;
}

class TCommandFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the files in the order given; the packages become rows, marked as
// they join while later ones are still being read.
void ReadPackages(const std::vector<TInputFile>& Files, const TSongPackageReader& Reader, TProgressLine& Progress,
                  std::vector<TFileListRow>& Rows, TRenameMarks& Marks, std::vector<std::string>& OtherFiles)
{
    std::vector<std::string> Paths;
    for (const TInputFile& File : Files)
        if (File.Regular)
            Paths.push_back(File.Path);
    const std::size_t Total = Paths.size();

    std::mutex Mutex;
    std::condition_variable Wake;
    bool ResultsWaiting = false;
    Platform::TPackageReadPool Pool(ReadingWorkers, ReadAhead,
                                    [&Reader](const std::string& Path, int) { return Reader(Path); });
    if (Total > 0)
        Pool.Start(std::move(Paths), [&] {
            {
                const std::lock_guard<std::mutex> Lock(Mutex);
                ResultsWaiting = true;
            }
            Wake.notify_one();
        });

    std::size_t NextFile = 0;
    std::size_t Taken = 0;
    while (Taken < Total) {
        {
            // Wakes at least ten times a second for the progress line.
            std::unique_lock<std::mutex> Lock(Mutex);
            Wake.wait_for(Lock, std::chrono::milliseconds(100), [&] { return ResultsWaiting; });
            ResultsWaiting = false;
        }
        const std::size_t First = Rows.size();
        for (Platform::TPackageRead& Read : Pool.TakeReady(Total)) {
            if (Read.Error)
                std::rethrow_exception(Read.Error);
            for (; !Files[NextFile].Regular; ++NextFile)
                OtherFiles.push_back(Files[NextFile].Path);
            const std::string& Path = Files[NextFile++].Path;
            if (Read.Info)
                Rows.push_back(RowOf(Path, std::move(*Read.Info)));
            else
                OtherFiles.push_back(Path);
            ++Taken;
        }
        if (Rows.size() > First)
            Marks.Append(Rows, static_cast<int>(First));
        Progress.Show("reading packages", Taken, Total);
    }
    for (; NextFile < Files.size(); ++NextFile)
        OtherFiles.push_back(Files[NextFile].Path);
}

TRenameRecord LoadRecord(const std::string& Path)
{
    std::string Text;
    try {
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

// Renames every package as the window renames its ticked rows, in order,
// and notes what became of each.
void RenamePackages(std::vector<TPackageReport>& Packages, TFolderSource& Folders, TProgressLine& Progress)
{
    std::vector<Platform::TRenameRequest> Requests;
    Requests.reserve(Packages.size());
    std::size_t Ready = 0;
    for (const TPackageReport& Package : Packages) {
        const TFileListRow& Row = Package.Row;
        Requests.push_back({Row.Caption, Row.SubItems[TFileListRow::FullPath], Row.SubItems[TFileListRow::NewFileName]});
        Ready += StateBeforeRenaming(Package.Check) == TPackageState::Ready ? 1 : 0;
    }
    std::size_t Attempts = 0;
    Platform::TRenameBatchResult Result =
        Platform::RenameFiles(Requests, Folders, [&](const std::string& Source, const std::string& Target) {
            Progress.Show("renaming", ++Attempts, Ready);
            return Platform::RenameFileNoReplace(Source, Target);
        });
    auto NotRenamed = Result.NotRenamed.begin();
    for (std::size_t Index = 0; Index < Packages.size(); ++Index) {
        TPackageReport& Package = Packages[Index];
        Package.Attempted = true;
        Package.Renamed = Result.Renamed[Index];
        if (!Package.Renamed && NotRenamed != Result.NotRenamed.end())
            Package.NotRenamed = std::move(*NotRenamed++);
    }
}

int Run(const TRenameOptions& Options, const TSongPackageReader& Reader, const TCommandStreams& Streams)
{
    TProgressLine Progress(Streams.ErrorsOnTerminal, [&Streams](std::string_view Text) { Streams.Errors(Text); });
    TRunReport Report;
    Report.Version = ProgramVersion();
    Report.WorkingFolder = CurrentFolder();

    Platform::TSystemFolderSource Folders;
    TRenameMarks Marks(Folders);
    std::vector<TFileListRow> Rows;
    if (Options.RevertRecord) {
        Report.Kind = TRunKind::Revert;
        TRenameRecord Record = LoadRecord(*Options.RevertRecord);
        if (Record.WorkingFolder != Report.WorkingFolder)
            ResolveRecordedPaths(Record);
        Rows = RevertRows(Record);
        Marks.Append(Rows, 0);
    } else {
        Report.Kind = Options.Apply ? TRunKind::Apply : TRunKind::DryRun;
        TInputFiles Input = CollectInputFiles(Options.Paths, Options.Recursive);
        for (const TPathProblem& Problem : Input.Problems)
            Streams.Errors(std::string(ProgramName) + ": " + VisibleName(Problem.Path) + ": " + Problem.Reason + "\n");
        Report.PathProblems = std::move(Input.Problems);
        ReadPackages(Input.Files, Reader, Progress, Rows, Marks, Report.OtherFiles);
    }

    Report.Packages.reserve(Rows.size());
    for (std::size_t Index = 0; Index < Rows.size(); ++Index) {
        TPackageReport& Package = Report.Packages.emplace_back();
        Package.Row = std::move(Rows[Index]);
        Package.Check = Marks.Mark(static_cast<int>(Index));
    }
    if (Report.Kind != TRunKind::DryRun)
        RenamePackages(Report.Packages, Folders, Progress);

    Progress.Clear();
    const std::string Text = Options.Json ? JsonReport(Report, Options.Verbose) : HumanReport(Report, Options.Verbose);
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
