#pragma once

#include "platform/packagereadpool.h"
#include "platform/scratchfolderset.h"
#include "util/filelistrow.h"

#include <QElapsedTimer>
#include <QObject>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;
class TWorkProgress;

// The course of every drop, from the moment the files land on the window to
// the last row shown: drops wait their turn, each is read by the workers,
// what they read becomes rows in drop order on the window's own ticks, the
// list catches up now and then, a long drop shows its progress and can be
// cancelled, and a failure ends the drop with the rows before it kept. The
// window decides what a drop means (its drop handler) and what a package
// read becomes (a row or none); this class decides when.
class TDropIntake final : public QObject {
    Q_OBJECT
public:
    struct TWindowSide {
        // The window's drop handler, run when the drop's turn comes; it
        // calls Begin, or ends the drop at once without.
        std::function<void(std::vector<std::string> FileNames)> DropFiles;
        // The row of a song package. It is made on the reading threads, as
        // soon as the package is read, so it must touch nothing of the window.
        Platform::TPackageReadPool::TRowMaker RowOf;
        // The rows made since the last call join the list, in one change.
        std::function<void(std::vector<std::unique_ptr<TFileListRow>> Rows)> ShowRows;
        // The drop's last row is shown (also after Cancel).
        std::function<void()> DropCompleted;
    };

    // Window is the parent of the progress dialog and of error dialogs. The
    // packages pass through scratch folders of the intake's own, one for
    // each worker.
    TDropIntake(QWidget* Window, TWindowSide WindowSide);
    ~TDropIntake() override;

    // Files dropped on the window: read once the drops before them are.
    void Enqueue(std::vector<std::string> FileNames);

    // Called by the drop handler: the workers begin on FileNames.
    void Begin(std::vector<std::string> FileNames);

    // Whether a drop is being read or waits its turn.
    bool Reading() const;

    // Whether no worker is reading a package now, and a wait until none is
    // (for tests: what a worker reads after that cannot come any more).
    bool WorkersIdle() const;
    void WaitUntilWorkersIdle() const;

    // Gives up the drop under way and those waiting (the window closes).
    void Abandon();

    // Ends the workers and removes their scratch folders, waiting for neither
    // more than a bounded time: a worker stuck in a read is left behind.
    void RemoveScratchFolder() noexcept;

    // How long a drop reads before it shows its progress dialog, and how
    // often the dialog is brought up to date.
    static void SetProgressTiming(int DelayMilliseconds, int IntervalMilliseconds);
    // How many threads read dropped packages, and how many packages they may
    // read ahead of the rows shown; for intakes made afterwards.
    static void SetReadingWorkers(int WorkerCount, int ReadAhead);
    static int ReadingWorkerCount();
    static int ReadingReadAhead();
    static int DefaultWorkerCount();

signals:
    // No drop is read and none waits.
    void DropsRead();

private:
    void AskForPendingDrops();
    void ReadPendingDrops();
    void ShowReadPackages();
    void TurnReadPackagesIntoRows(std::size_t MaxCount);
    void Cancel();
    void Complete();
    void End();
    void ShowReadRows();

    // The drop being read.
    struct TDrop {
        // Shared with the workers: a drop of 100,000 paths is not copied.
        std::shared_ptr<const std::vector<std::string>> FileNames;
        // Packages whose row is made, or that gave none, from the first on.
        std::size_t Done = 0;
        // Rows made that the list does not show yet.
        std::vector<std::unique_ptr<TFileListRow>> Rows;
        bool RowsShown = false;
        QElapsedTimer SinceRowsShown;
    };

    QWidget* Window_;
    TWindowSide WindowSide_;
    // Shared with the workers' reader: a worker stuck in a read may outlive
    // the window.
    std::shared_ptr<Platform::TScratchFolderSet> ScratchFolders_;
    // After the scratch folder: the workers go first.
    std::unique_ptr<Platform::TPackageReadPool> Workers_;
    std::deque<std::vector<std::string>> PendingDrops_;
    bool PendingDropsAsked_ = false;
    std::optional<TDrop> Drop_;
    TWorkProgress* Progress_ = nullptr;
};
