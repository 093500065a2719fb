/*
 * Times a batch rename through the window against a plain loop of the system calls behind it.
 * Small files are made in a temporary folder and their rows are put in the window's list. Each
 * round clicks the rename button, runs the event loop until the batch is over, then renames the
 * files back with the bare loop. That loop is thus both the yardstick and the reset the next round
 * depends on.
 */
#include "bench/benchrenamebatch.h"

#include "bench/eventloopwatch.h"
#include "bench/runevents.h"
#include "platform/filesystem.h"
#include "ui/filelistview.h"
#include "ui/mainunit.h"
#include "ui/messagedialog.h"
#include "util/newfilename.h"

#include <QCoreApplication>
#include <QPushButton>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double MillisecondsSince(TClock::time_point Start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
}

void Require(bool Condition, const std::string& What)
{
    if (!Condition)
        throw std::runtime_error(What);
}

// A folder of the benchmark's own, removed with everything in it.
class TRenameFolder {
public:
    TRenameFolder()
    {
        std::string Template = Platform::TemporaryFolder() + "/vorsk-bench-renames-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so it needs a writable buffer, and Template
        // holds the real path afterwards.
        Require(::mkdtemp(Template.data()) != nullptr, "cannot make a folder for the renames");
        Path_ = Template;
    }
    ~TRenameFolder()
    {
        std::error_code Ignored;
        // The form that takes an error code does not throw for a failed removal, which matters in
        // a destructor.
        std::filesystem::remove_all(Path_, Ignored);
    }
    // A copy's destructor would remove the folder while the other object still uses it.
    TRenameFolder(const TRenameFolder&) = delete;
    TRenameFolder& operator=(const TRenameFolder&) = delete;

    std::string File(const std::string& Name) const { return Path_ + "/" + Name; }

private:
    std::string Path_;
};

// The rows of FileCount small files, each ticked, each proposing a name of
// its own in the same folder.
std::vector<TFileListRow> MakeFiles(const TRenameFolder& Folder, int FileCount)
{
    std::vector<TFileListRow> Rows(static_cast<std::size_t>(FileCount));
    for (int Number = 0; Number < FileCount; ++Number) {
        TFileListRow& Row = Rows[static_cast<std::size_t>(Number)];
        Row.Caption = "p" + std::to_string(Number) + ".zip";
        Row.SubItems[TFileListRow::SongName] = "Song " + std::to_string(Number);
        Row.SubItems[TFileListRow::SongAuthor] = "Artist";
        Row.SubItems[TFileListRow::LevelAuthor] = "Mapper";
        Row.SubItems[TFileListRow::Levels] = "Easy,Hard";
        Row.SubItems[TFileListRow::FullPath] = Folder.File(Row.Caption);
        Row.SubItems[TFileListRow::NewFileName] =
            ComposeNewFileName(Row.SubItems[TFileListRow::SongAuthor], Row.SubItems[TFileListRow::SongName],
                               Row.SubItems[TFileListRow::Levels], Row.Caption);
        // O_EXCL makes the call fail if the file exists, so a row is never tied to a file made by
        // something else.
        const int Descriptor = ::open(Row.SubItems[TFileListRow::FullPath].c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        Require(Descriptor >= 0 && ::write(Descriptor, "PK", 2) == 2, "cannot write " + Row.Caption);
        ::close(Descriptor);
        // Looked up once the file exists, so that the row carries the identity of the file just
        // written.
        Row.Identity = Platform::FileIdentityOf(Row.SubItems[TFileListRow::FullPath]);
        Row.Checked = true;
    }
    return Rows;
}

// What the batch does for each file, and nothing else: its identity looked
// up, then the rename that refuses to replace.
double BareLoopBack(const std::vector<TFileListRow>& Rows, const TRenameFolder& Folder)
{
    const auto Start = TClock::now();
    for (const TFileListRow& Row : Rows) {
        // Rows is the benchmark's own list and keeps both names as they were before the batch, so
        // the way back can be worked out from it.
        const std::string Renamed = Folder.File(Row.SubItems[TFileListRow::NewFileName]);
        Require(Platform::FileIdentityOf(Renamed).has_value(), "a renamed file is missing");
        Require(::renameat2(AT_FDCWD, Renamed.c_str(), AT_FDCWD, Row.SubItems[TFileListRow::FullPath].c_str(),
                            RENAME_NOREPLACE) == 0,
                "cannot rename back " + Renamed);
    }
    return MillisecondsSince(Start);
}

} // namespace

void MeasureRenameBatch(int FileCount, int Rounds, TBenchFigures& Figures)
{
    // Declared before the window, so the folder is removed after the window is gone.
    TRenameFolder Folder;
    const std::vector<TFileListRow> Rows = MakeFiles(Folder, FileCount);
    TVorskForm Form;
    Form.show();
    Form.lsFiles->AppendRows(Rows);
    // Showing the window and adding rows leaves work for the event loop; it is done here so that
    // the first round does not pay for it.
    for (int Pass = 0; Pass < 4; ++Pass)
        QCoreApplication::processEvents();
    for (int Round = 0; Round < Rounds; ++Round) {
        TEventLoopWatch Watch;
        Watch.Start();
        // Given before the click, so the answer is ready when the batch asks. No keeps the rows in
        // the list for the next round.
        TMessageDialog::AnswerNext(QMessageBox::No);
        const auto Start = TClock::now();
        Form.btnRenameFilesClick(Form.btnRenameFiles);
        RunEventsUntil([&] { return !Form.Renaming(); }, 120000, "the batch");
        const double Batch = MillisecondsSince(Start);
        const double Blocked = Watch.Stop();
        // For 500 files the message must begin "500 Files"; a smaller count means that some were
        // refused.
        Require(TMessageDialog::Answered().back().Text.startsWith(QString::number(FileCount) + " Files"),
                "the batch did not rename every file");
        TMessageDialog::ForgetAnswered();
        // Has to run in every round: the next batch expects the files under their old names.
        const double Bare = BareLoopBack(Rows, Folder);
        Figures.Add("rename_batch_ms", Batch);
        Figures.Add("rename_batch_blocked_ms", Blocked);
        Figures.Add("rename_bare_loop_ms", Bare);
        // Both times come from the same round, so a slow spell of the machine weighs on both sides
        // of the ratio.
        Figures.Add("rename_batch_vs_bare_loop", Batch / Bare, "");
    }
}
