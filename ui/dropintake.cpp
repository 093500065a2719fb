#include "ui/dropintake.h"

#include "platform/archive/songpackagereader.h"
#include "ui/workprogress.h"
#include "ui/handlerguard.h"

#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <exception>
#include <utility>

namespace {

// The first rows of a drop show at once; after that the list catches up now
// and then only: laying it out, painting it and marking the rows that join
// cost far more than making the rows, and in slices of this size each
// catch-up stays short.
constexpr int ListCatchUpMilliseconds = 120;
// The rows of one tick of a drop are made a few at a time for this long at
// most, so that the window answers in between however much is ready: a cold
// drive delivers packages in bursts of up to the read-ahead (2,048), and a
// row takes the window's thread about 8 microseconds, twice that on a slow
// core.
constexpr std::size_t RowsAtOnce = 64;
constexpr qint64 RowsSliceMilliseconds = 4;
// A drop does not begin inside another handler's dialog; it looks again
// after this long.
constexpr int HandlerRetryMilliseconds = 20;

int WorkerCountSetting = TDropIntake::DefaultWorkerCount();
int ReadAheadSetting = 2048;

} // namespace

TDropIntake::TDropIntake(QWidget* Window, TWindowSide WindowSide)
    : QObject(Window), Window_(Window), WindowSide_(std::move(WindowSide)),
      ScratchFolders_(std::make_shared<Platform::TScratchFolderSet>(WorkerCountSetting))
{
    Workers_ = std::make_unique<Platform::TPackageReadPool>(
        WorkerCountSetting, static_cast<std::size_t>(ReadAheadSetting),
        [Scratch = ScratchFolders_](const std::string& FileName, int Worker) {
            return Platform::ReadSongPackage(FileName, (*Scratch)[Worker]);
        },
        WindowSide_.RowOf);
}

TDropIntake::~TDropIntake()
{
    // Before the scratch folder they read into goes.
    Workers_.reset();
}

// Measured on 2 cores at 10,000 packages: cold, 8 threads keep the disk
// busier than 4 (intake 10 to 15 % faster) and 16 gain nothing more; warm,
// 4 to 16 read alike. At most 8 also bounds what is inflated at once to
// 8 times the info.dat limit.
int TDropIntake::DefaultWorkerCount()
{
    return 8;
}

void TDropIntake::SetProgressTiming(int DelayMilliseconds, int IntervalMilliseconds)
{
    TWorkProgress::SetTiming(DelayMilliseconds, IntervalMilliseconds);
}

void TDropIntake::SetReadingWorkers(int WorkerCount, int ReadAhead)
{
    WorkerCountSetting = WorkerCount;
    ReadAheadSetting = ReadAhead;
}

int TDropIntake::ReadingWorkerCount()
{
    return WorkerCountSetting;
}

int TDropIntake::ReadingReadAhead()
{
    return ReadAheadSetting;
}

// The drag source waits until the drop returns; reading the packages after
// it has let go keeps the desktop responsive.
void TDropIntake::Enqueue(std::vector<std::string> FileNames)
{
    PendingDrops_.push_back(std::move(FileNames));
    AskForPendingDrops();
}

bool TDropIntake::Reading() const
{
    return Drop_.has_value() || !PendingDrops_.empty();
}

void TDropIntake::AskForPendingDrops()
{
    if (PendingDropsAsked_)
        return;
    PendingDropsAsked_ = true;
    QMetaObject::invokeMethod(this, &TDropIntake::ReadPendingDrops, Qt::QueuedConnection);
}

// Drops are read one at a time, each to its end; one that arrives meanwhile
// waits its turn.
void TDropIntake::ReadPendingDrops()
{
    PendingDropsAsked_ = false;
    if (Drop_)
        return; // its end asks again
    if (THandlerGuard::Running()) {
        // Not inside another handler's dialog: after it.
        QTimer::singleShot(HandlerRetryMilliseconds, this, &TDropIntake::AskForPendingDrops);
        return;
    }
    if (PendingDrops_.empty()) {
        emit DropsRead();
        return;
    }
    std::vector<std::string> FileNames = std::move(PendingDrops_.front());
    PendingDrops_.pop_front();
    THandlerGuard::Run(Window_, [&] { WindowSide_.DropFiles(std::move(FileNames)); });
    if (!Drop_)
        AskForPendingDrops();
}

// Hands the paths to the workers and returns. The rows follow in the order of
// FileNames as the workers deliver; the drop ends with the last one.
void TDropIntake::Begin(std::vector<std::string> FileNames)
{
    Drop_.emplace();
    Drop_->FileNames = std::make_shared<const std::vector<std::string>>(std::move(FileNames));
    Progress_ =
        new TWorkProgress(Window_, static_cast<int>(Drop_->FileNames->size()), QStringLiteral("Reading song packages"));
    connect(Progress_, &TWorkProgress::Tick, this, &TDropIntake::ShowReadPackages);
    connect(Progress_, &TWorkProgress::Canceled, this, Guarded(Window_, [this] { Cancel(); }));
    try {
        // The window's thread looks for results on its own ticks: no call
        // into the toolkit from a worker.
        Workers_->Start(Drop_->FileNames);
    } catch (...) {
        End();
        throw;
    }
}

// On every tick of a drop, what the workers have read becomes rows; the list
// and the progress dialog catch up now and then.
void TDropIntake::ShowReadPackages()
{
    if (!Drop_ || THandlerGuard::Running())
        return; // not inside another handler's dialog: on a later tick
    THandlerGuard::Run(Window_, [this] {
        QElapsedTimer Slice;
        Slice.start();
        do {
            TurnReadPackagesIntoRows(RowsAtOnce);
        } while (Drop_ && Workers_->HasReadyWithoutWaiting() && Slice.elapsed() < RowsSliceMilliseconds);
        if (!Drop_)
            return;
        if (!Drop_->RowsShown || Drop_->SinceRowsShown.elapsed() >= ListCatchUpMilliseconds)
            ShowReadRows();
        Progress_->Show(static_cast<int>(Drop_->Done), (*Drop_->FileNames)[Drop_->Done]);
    });
}

// Makes the rows of the packages read, in drop order from the first one not
// done yet, MaxCount at most; the drop ends after its last package, or at the
// first that failed.
void TDropIntake::TurnReadPackagesIntoRows(std::size_t MaxCount)
{
    std::vector<Platform::TPackageRead> Ready = Workers_->TakeReadyWithoutWaiting(MaxCount);
    try {
        for (Platform::TPackageRead& Read : Ready) {
            if (Read.Error)
                std::rethrow_exception(Read.Error);
            if (Read.Row)
                Drop_->Rows.push_back(std::move(Read.Row));
            ++Drop_->Done;
        }
    } catch (...) {
        // The rows of the packages before the failing one stay.
        ShowReadRows();
        End();
        throw;
    }
    if (Drop_->Done == Drop_->FileNames->size())
        Complete();
}

// Keeps the rows read so far, in drop order up to the first package not read
// yet; what the workers are reading now is dropped.
void TDropIntake::Cancel()
{
    if (!Drop_)
        return;
    Workers_->Stop();
    TurnReadPackagesIntoRows(SIZE_MAX);
    if (!Drop_)
        return; // the last package was read after all
    Complete();
}

void TDropIntake::Complete()
{
    ShowReadRows();
    End();
    WindowSide_.DropCompleted();
}

void TDropIntake::End()
{
    Workers_->Stop();
    if (Progress_ != nullptr) {
        // This may run inside the progress object's own signal.
        Progress_->Finish();
        Progress_->deleteLater();
        Progress_ = nullptr;
    }
    Drop_.reset();
    AskForPendingDrops();
}

// One model change for all rows read since the last one: appending row by
// row would have the list lay itself out again for each.
void TDropIntake::ShowReadRows()
{
    if (!Drop_ || Drop_->Rows.empty())
        return;
    std::vector<std::unique_ptr<TFileListRow>> Rows = std::move(Drop_->Rows);
    Drop_->Rows.clear();
    Drop_->RowsShown = true;
    Drop_->SinceRowsShown.start();
    WindowSide_.ShowRows(std::move(Rows));
}

bool TDropIntake::WorkersIdle() const
{
    return !Workers_->Busy();
}

void TDropIntake::WaitUntilWorkersIdle() const
{
    Workers_->WaitUntilIdle();
}

void TDropIntake::Abandon()
{
    PendingDrops_.clear();
    if (Drop_)
        End();
}

// A worker stuck in a read (a drive that stopped answering) is let go after a
// second, and a scratch folder still in use after half a second more stays:
// the window closes within 2 s, and the next start removes what is left.
void TDropIntake::RemoveScratchFolder() noexcept
{
    using namespace std::chrono_literals;
    Workers_->Close(1000ms);
    ScratchFolders_->Close(500ms);
}
