/*
 * Drives the program's window through a benchmark session and records its times and memory. Each
 * round reads all packages in three plain ways, called floors, then drops them on the window and
 * compares the intake with each floor. The first floor sets the row count that the other passes
 * must match. RunRounds comes first, since a later figure needs its intake times. RunListCommands
 * then fills the list once and passes it through sorting, selecting, typing, checking, removing
 * and renaming, where each step leaves the state the next one needs. A broken expectation throws,
 * so no figure is taken from work that was not done.
 */
#include "bench/benchsession.h"

#include "bench/benchrenamemarks.h"
#include "bench/eventloopwatch.h"
#include "bench/firstremoval.h"
#include "bench/pagecache.h"
#include "bench/processfloor.h"
#include "bench/residentpeak.h"
#include "bench/runevents.h"
#include "platform/archive/archivemember.h"
#include "platform/archive/songpackagereader.h"
#include "platform/filesystem.h"
#include "platform/freedmemory.h"
#include "platform/packagereadpool.h"
#include "ui/filelistview.h"
#include "ui/dropintake.h"
#include "ui/mainunit.h"
#include "ui/messagedialog.h"
#include "util/newfilename.h"
#include "util/songinfo.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

// Samples for actions short enough to repeat often, whatever number of repeats the caller asks
// for.
constexpr int CheapSamples = 25;

// Layout, paint and deferred work run on the next pass of the event loop;
// they are part of what the user waits for.
void Settle()
{
    QCoreApplication::processEvents();
    // The second pass handles what the first one posted.
    QCoreApplication::processEvents();
}

// The default clock adds up all threads of the process; CLOCK_THREAD_CPUTIME_ID counts the calling
// thread alone. A reading of 2 s and 500000000 ns gives 2500.
double ProcessorMilliseconds(clockid_t Clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec Now{};
    clock_gettime(Clock, &Now);
    return static_cast<double>(Now.tv_sec) * 1e3 + static_cast<double>(Now.tv_nsec) / 1e6;
}

// Settle runs inside the measured stretch, so the layout and paint that Body causes are charged to
// it. The processor time may exceed the wall time when several threads work.
template <class Work>
TBenchTimes Measure(Work&& Body)
{
    const double ProcessorStart = ProcessorMilliseconds();
    const double ThreadStart = ProcessorMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    const auto Start = std::chrono::steady_clock::now();
    Body();
    Settle();
    const auto Stop = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::milli>(Stop - Start).count(), ProcessorMilliseconds() - ProcessorStart,
            ProcessorMilliseconds(CLOCK_THREAD_CPUTIME_ID) - ThreadStart};
}

template <class Work>
double Milliseconds(Work&& Body)
{
    return Measure(std::forward<Work>(Body)).Wall;
}

void Require(bool Condition, const std::string& What)
{
    if (!Condition)
        throw std::runtime_error(What);
}

// The work that the plain floor and the parallel floor share: read one member and scan it, with no
// window involved. A package whose member cannot be read gives no value and so no row.
std::optional<Platform::TSongPackage> ReadInMemory(const std::string& Path)
{
    Platform::TMemberRead Member = Platform::ReadTopLevelMember(Path, Platform::InfoFileName, Platform::MaxInfoFileBytes);
    if (Member.Status != Platform::TMemberReadStatus::Read)
        return std::nullopt;
    return Platform::TSongPackage{ScanSongInfo(Member.Data), Member.Identity};
}

} // namespace

TBenchSession::TBenchSession(const std::vector<std::string>& Paths, bool Cold, TBenchFigures& Figures)
    : Paths_(Paths), Cold_(Cold), Figures_(Figures), Form_(std::make_unique<TVorskForm>()),
      ProcessFloor_(std::make_unique<TProcessFloor>(Paths, TDropIntake::ReadingWorkerCount()))
{
    // The window's first layout and paint are done here, before anything is measured.
    Form_->show();
    Settle();
}

TBenchSession::~TBenchSession() = default;

TBenchTimes TBenchSession::FloorPass()
{
    // Evicted before the clock starts, so a cold pass pays for reading from the disk but not for
    // the eviction.
    if (Cold_)
        EvictFromPageCache(Paths_);
    int Rows = 0;
    // Using the values keeps the compiler from dropping the scan, and a total of zero shows that
    // nothing was really read.
    std::size_t Seen = 0;
    const TBenchTimes Time = Measure([&] {
        for (const std::string& Path : Paths_) {
            const std::optional<Platform::TSongPackage> Package = ReadInMemory(Path);
            if (!Package)
                continue;
            Seen += Package->Info.SongName.size() + Package->Info.Levels.size();
            ++Rows;
        }
    });
    Require(Seen > 0 || Paths_.empty(), "the floor read no values");
    // The count that the parallel floor, the process floor and the intake are checked against, so
    // this pass has to run before them.
    FloorRows_ = Rows;
    return Time;
}

// The same bare read with as many threads as intake's workers, the results
// taken in order on this thread as intake takes them.
TBenchTimes TBenchSession::ParallelFloorPass()
{
    if (Cold_)
        EvictFromPageCache(Paths_);
    // Made before the clock runs, so setting up the pool is not part of the time.
    Platform::TPackageReadPool Pool(TDropIntake::ReadingWorkerCount(), static_cast<std::size_t>(TDropIntake::ReadingReadAhead()),
                                    [](const std::string& Path, int) { return ReadInMemory(Path); });
    int Rows = 0;
    const TBenchTimes Time = Measure([&] {
        Pool.Start(Paths_);
        std::size_t Taken = 0;
        // Taken counts unreadable packages too, while Rows counts those with a value. Waiting for
        // Rows to reach the number of paths would never end if one package failed.
        while (Taken < Paths_.size()) {
            // As the window looks on its ticks, only more often.
            if (!Pool.HasReady())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (Platform::TPackageRead& Read : Pool.TakeReady(Paths_.size())) {
                ++Taken;
                Rows += Read.Info ? 1 : 0;
            }
        }
    });
    Require(Rows == FloorRows_, "the parallel floor gave " + std::to_string(Rows) + " rows, the floor " +
                                    std::to_string(FloorRows_));
    return Time;
}

TBenchTimes TBenchSession::ProcessFloorPass()
{
    if (Cold_)
        EvictFromPageCache(Paths_);
    int Rows = 0;
    // Pass returns the wall time and fills in the rows and the processor time. ThisThread stays 0
    // here, and RunRounds does not report it for this floor.
    TBenchTimes Time{0, 0, 0};
    Time.Wall = ProcessFloor_->Pass(Rows, Time.Processor);
    Require(Rows == FloorRows_, "the process floor gave " + std::to_string(Rows) + " rows, the floor " +
                                    std::to_string(FloorRows_));
    return Time;
}

// Returns once the dropped paths have been read, whether that happens within the call or later
// from the event loop.
void TBenchSession::Drop(std::vector<std::string> Paths)
{
    QEventLoop Loop;
    // Connected before the drop, so a signal sent during FormDropFiles is not missed.
    QObject::connect(Form_.get(), &TVorskForm::DropsRead, &Loop, &QEventLoop::quit);
    Form_->FormDropFiles(Form_.get(), std::move(Paths));
    // If reading is already over, the signal has come and gone. A quit before exec has no effect,
    // so entering the loop then could wait forever.
    if (Form_->ReadingDrops())
        Loop.exec();
}

TBenchTimes TBenchSession::IntakePass()
{
    // Rows left from an earlier pass would spoil the count at the end and make the list longer
    // than the one being timed.
    Require(Form_->lsFiles->Count() == 0, "the list is not empty before an intake");
    if (Cold_)
        EvictFromPageCache(Paths_);
    // The paths as a drop event hands them over, made before the clock runs.
    std::vector<std::string> Dropped = Paths_;
    TEventLoopWatch Watch;
    StartResidentStretch();
    Watch.Start();
    const TBenchTimes Time = Measure([&] { Drop(std::move(Dropped)); });
    // The rows' marks catch up after the last row, from the event loop:
    // the window must stay on time meanwhile too.
    const auto SettleStart = std::chrono::steady_clock::now();
    // WaitForMoreEvents sleeps until there is something to handle, so this wait does not spin and
    // use processor time.
    while (!Form_->lsFiles->RenameMarksSettled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Figures_.Add("marks_settled_after_intake_ms",
                 std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - SettleStart).count());
    // The watch stops after the marks have settled, so the longest block covers the reading and
    // the marking, and the largest of all rounds is kept. The returned time covers the drop alone.
    LongestBlock_ = std::max(LongestBlock_, Watch.Stop());
    Figures_.Add("intake_peak_rss_mb", StretchPeakResidentMegabytes(), "MB");
    Require(Form_->lsFiles->Count() == FloorRows_, "the intake gave " + std::to_string(Form_->lsFiles->Count()) +
                                                       " rows, the floor " + std::to_string(FloorRows_));
    return Time;
}

// The first pass pays for loading the corpus and for the toolkit's first use
// of fonts and styles; neither is measured.
void TBenchSession::Warm()
{
    // The plain floor goes first because the two after it compare their rows with FloorRows_.
    FloorPass();
    ParallelFloorPass();
    ProcessFloorPass();
    // At most 200 packages are enough for the window's first use; a shorter corpus is dropped
    // whole.
    std::vector<std::string> Few(Paths_.begin(), Paths_.begin() + std::min<std::size_t>(Paths_.size(), 200));
    Drop(std::move(Few));
    Settle();
    // The list must be empty again, or the first IntakePass would refuse to start.
    Form_->btnClearListClick(Form_->btnClearList);
    Settle();
}

void TBenchSession::RunRounds(int Rounds)
{
    Warm();
    for (int Round = 0; Round < Rounds; ++Round) {
        // All four ways run in every round, next to each other, so that a change in the machine's
        // speed during the session touches them alike.
        const TBenchTimes Floor = FloorPass();
        const TBenchTimes ParallelFloor = ParallelFloorPass();
        const TBenchTimes ProcessFloor = ProcessFloorPass();
        const TBenchTimes Intake = IntakePass();
        Figures_.Add("floor_ms", Floor.Wall);
        Figures_.Add("parallel_floor_ms", ParallelFloor.Wall);
        Figures_.Add("process_floor_ms", ProcessFloor.Wall);
        Figures_.Add("intake_ms", Intake.Wall);
        Figures_.Add("floor_cpu_ms", Floor.Processor);
        Figures_.Add("parallel_floor_cpu_ms", ParallelFloor.Processor);
        Figures_.Add("process_floor_cpu_ms", ProcessFloor.Processor);
        Figures_.Add("intake_cpu_ms", Intake.Processor);
        Figures_.Add("intake_window_cpu_ms", Intake.ThisThread);
        // Taken within the round; the median of these is less upset by a single slow round than a
        // ratio of totals.
        Ratios_.push_back(Intake.Wall / Floor.Wall);
        ParallelRatios_.push_back(Intake.Wall / ParallelFloor.Wall);
        ProcessRatios_.push_back(Intake.Wall / ProcessFloor.Wall);

        // A user clears a list with some row selected.
        Form_->lsFiles->SelectRow(Form_->lsFiles->Count() / 2);
        // The selection is painted before the clock starts, so the figure holds the clearing
        // alone.
        Settle();
        Figures_.Add("clear_list_ms", Milliseconds([&] { Form_->btnClearListClick(Form_->btnClearList); }));
        Require(Form_->lsFiles->Count() == 0, "Clear List left rows");
    }
    // One value for the session: the worst block of all rounds, not a sample for each.
    Figures_.Add("event_loop_blocked_max_ms", LongestBlock_);
}

// The median of the ratios of single rounds. Ratios of 1.1, 1.2 and 3.0 give 1.2. RunRounds must
// have run before.
double TBenchSession::IntakeVsFloor() const
{
    return MedianOf(Ratios_);
}

double TBenchSession::IntakeVsParallelFloor() const
{
    return MedianOf(ParallelRatios_);
}

double TBenchSession::IntakeVsProcessFloor() const
{
    return MedianOf(ProcessRatios_);
}

void TBenchSession::Fill()
{
    // Drop consumes the list it is given, so it gets a copy and Paths_ stays whole for the check
    // at the end of RenameCleanup.
    Drop(std::vector<std::string>(Paths_));
    Settle();
}

// The order matters: the checks set by ToggleChecks are what the rename works on, RemoveRows
// shrinks the list and RenameCleanup empties it.
void TBenchSession::RunListCommands(int Repeats)
{
    // The floors' threads were the benchmark's own: the pages they held go
    // back, so that the peaks from here on are the program's, as after a
    // start.
    Platform::ReturnFreedMemory();
    Fill();
    SortColumns(Repeats);
    SelectRows();
    Keystrokes();
    // Divides by the median of "intake_ms", so RunRounds must have filled that figure already.
    MeasureRenameMarks(*Form_, Figures_, Repeats);
    ToggleChecks(Repeats);
    RemoveRows(Repeats);
    RenameCleanup();
}

void TBenchSession::SortColumns(int Repeats)
{
    for (int Repeat = 0; Repeat < Repeats; ++Repeat) {
        // Going through all columns before repeating means that no click hits the same header as
        // the one before it.
        for (int Column = 0; Column <= 5; ++Column) {
            // Until the rows stand in their new order: a long list is
            // sorted off the window's thread after the click.
            Figures_.Add("sort_column_" + std::to_string(Column) + "_ms", Milliseconds([&] {
                             Form_->lsFiles->ClickHeader(Column);
                             RunEventsUntil([&] { return !Form_->lsFiles->Sorting(); }, 60000, "a sort");
                         }));
        }
    }
}

void TBenchSession::SelectRows()
{
    const int Count = Form_->lsFiles->Count();
    for (int Sample = 0; Sample < CheapSamples; ++Sample) {
        // Jumps between two distant parts of the list and moves on a row each time, so that no
        // selection repeats the one before in a long list. With 900 rows the samples go 300, 600,
        // 301, 601. The remainder below brings the row back into range in a short list.
        const int Row = (Sample % 2 == 0 ? Count / 3 : 2 * Count / 3) + Sample / 2;
        Figures_.Add("select_row_ms", Milliseconds([&] { Form_->lsFiles->SelectRow(Row % Count); }));
    }
}

void TBenchSession::Keystrokes()
{
    const int Row = Form_->lsFiles->Count() / 2;
    Form_->lsFiles->SelectRow(Row);
    Settle();
    QLineEdit* Box = Form_->edSongAuthor;
    // A disabled box ignores keys, and the figure would then time nothing.
    Require(Box->isEnabled(), "the song author box is disabled with a row selected");
    // A copy, because typing changes the row's cell and the old length is needed afterwards.
    const std::string Before = Form_->lsFiles->SubItem(Row, TFileListRow::SongAuthor);
    for (int Sample = 0; Sample < CheapSamples; ++Sample) {
        Figures_.Add("keystroke_ms", Milliseconds([&] {
                         // Sent straight to the box, so it does not depend on the window having
                         // the keyboard focus. Press and release together make one sample.
                         QKeyEvent Press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
                         QCoreApplication::sendEvent(Box, &Press);
                         QKeyEvent Release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
                         QCoreApplication::sendEvent(Box, &Release);
                     }));
    }
    const std::string& After = Form_->lsFiles->SubItem(Row, TFileListRow::SongAuthor);
    // Each "x" is one byte, so "Björk", six bytes in UTF-8, must have grown to 31 after 25
    // samples. A shorter text means that typing did not reach the list.
    Require(After.size() == Before.size() + CheapSamples, "the keystrokes did not reach the row");
}

void TBenchSession::ToggleChecks(int Repeats)
{
    // An odd number of inversions leaves every row checked for the rename.
    const int Samples = Repeats % 2 != 0 ? Repeats : Repeats + 1;
    for (int Sample = 0; Sample < Samples; ++Sample) {
        Figures_.Add("toggle_checkbox_ms",
                     Milliseconds([&] { Form_->btnToggleCheckboxesClick(Form_->btnToggleCheckboxes); }));
    }
    // An inversion treats the rows alike, so the first and the last are looked at instead of the
    // whole list.
    Require(Form_->lsFiles->Checked(0) && Form_->lsFiles->Checked(Form_->lsFiles->Count() - 1),
            "Toggle Checkbox did not check every row");
}

void TBenchSession::RemoveRows(int Repeats)
{
    // One row at least stays for the rename.
    const int Samples = std::min(Repeats, Form_->lsFiles->Count() - 1);
    for (int Sample = 0; Sample < Samples; ++Sample) {
        const int Count = Form_->lsFiles->Count();
        // The middle row is selected and painted outside the clock, so the sample holds the
        // removal and what follows from it.
        Form_->lsFiles->SelectRow(Count / 2);
        Settle();
        Figures_.Add("remove_row_ms", Milliseconds([&] { Form_->btnRemoveRowClick(Form_->btnRemoveRow); }));
        Require(Form_->lsFiles->Count() == Count - 1, "Remove Row removed no row");
    }
}

// Every row's new name holds a "/", so the rename refuses each one before
// touching the disk, and the clean-up removes every checked row.
void TBenchSession::RenameCleanup()
{
    TFileListView& List = *Form_->lsFiles;
    for (int Row = 0; Row < List.Count(); ++Row) {
        List.SetSubItem(Row, TFileListRow::SongAuthor, "AC/DC");
        const TFileListRow& Cells = List.Row(Row);
        // Composed after the author is set, so the new name takes in "AC/DC" and its slash.
        List.SetSubItem(Row, TFileListRow::NewFileName,
                        ComposeNewFileName(Cells.SubItems[TFileListRow::SongAuthor],
                                           Cells.SubItems[TFileListRow::SongName],
                                           Cells.SubItems[TFileListRow::Levels], Cells.Caption));
    }
    List.SelectRow(List.Count() / 2);
    // As a user would, the rename comes once the list is still: every row
    // edited above has its mark again.
    RunEventsUntil([&] { return List.RenameMarksSettled(); }, 60000, "the marks after the edits");
    Settle();
    // Queued before the click, so the answer is there when the rename asks. Yes starts the
    // clean-up; with No the rows would stay.
    TMessageDialog::AnswerNext(QMessageBox::Yes);
    StartResidentStretch();
    // Has to exist before the click, as it notes the moment the first row leaves the model. That
    // splits the clean-up from the refused renames before it.
    const TFirstRemoval CleanupBegun(*List.model());
    Figures_.Add("rename_refused_batch_ms", Milliseconds([&] {
                     Form_->btnRenameFilesClick(Form_->btnRenameFiles);
                     // The rename goes on after the click returns, so events run until it is over,
                     // and then until the marks have caught up.
                     RunEventsUntil([&] { return !Form_->Renaming(); }, 120000, "the rename");
                     RunEventsUntil([&] { return List.RenameMarksSettled(); }, 60000, "the marks after the rename");
                 }));
    // From Yes until the rows are gone and the marks of those left settled.
    Figures_.Add("rename_cleanup_ms", CleanupBegun.MillisecondsUntil(std::chrono::steady_clock::now()));
    Figures_.Add("rename_refused_batch_peak_rss_mb", StretchPeakResidentMegabytes(), "MB");
    TMessageDialog::ForgetAnswered();
    // Holds only if every row was checked, which ToggleChecks saw to.
    Require(List.Count() == 0, "the rename clean-up left rows");
    // Shows on the disk itself that refusing the names left each package under its old path.
    for (const std::string& Path : Paths_)
        Require(Platform::FileExists(Path), "a package was moved: " + Path);
}
