#pragma once

#include "platform/renamebatch.h"
#include "ui/batchprogress.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

class QWidget;
class TWorkProgress;

// The course of a batch rename from the click: its plan is made on the
// window's thread a slice at a time, then the renames run on a worker, so
// that the window keeps painting and answering screen readers; the user's
// clicks and keys meanwhile go nowhere, as under a modal dialog; a batch that
// takes longer than a moment shows its progress and can be cancelled, the
// file under way finishing and the later ones left alone. When the batch is
// over the window learns what it did.
class TBatchRename final : public QObject {
    Q_OBJECT
public:
    // What the worker does: the renames of the plan, each file first asking
    // Stop, naming itself to Progress as it begins and counting itself done.
    using TWork = std::function<Platform::TRenameBatchResult(std::stop_token Stop, TBatchProgress& Progress)>;
    using TFinished = std::function<void(const Platform::TRenameBatchResult& Result)>;
    // Makes a slice of the plan, a few milliseconds' worth; nothing while
    // more is left, the number of files once the plan is complete.
    using TPlan = std::function<std::optional<std::size_t>()>;

    // Window is the parent of the progress dialog, and the window whose
    // input waits while a batch runs.
    explicit TBatchRename(QWidget* Window);
    ~TBatchRename() override;

    // Begins the batch: Plan runs from the event loop until the plan is
    // complete, then Work on the worker. Finished runs on the window's thread
    // once the batch is over, through the handler guard.
    void Start(TPlan Plan, TWork Work, TFinished Finished);
    // The same with a plan already made, of Total files.
    void Start(std::size_t Total, TWork Work, TFinished Finished);

    bool Running() const;

    // Asks the batch to stop after the file under way.
    void Cancel();

    // Gives up the batch as the window closes: asks it to stop and waits for
    // the file under way, but no longer than Patience; a worker stuck in a
    // call that does not return is left to end with the program.
    void Abandon(int PatienceMilliseconds);

private:
    struct TRun;

    void PlanSome();
    void BeginRenames(std::size_t Total);
    void Poll();
    void Finish();
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    QWidget* Window_;
    std::shared_ptr<TRun> Run_;
    // While the plan is made.
    TPlan Plan_;
    TWork Work_;
    QTimer PlanSlices_;
    TWorkProgress* Progress_ = nullptr;
};
