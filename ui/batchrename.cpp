#include "ui/batchrename.h"

#include "ui/handlerguard.h"
#include "ui/workprogress.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

// What the worker and the window share. The worker holds it too, so that a
// worker left behind by a closing window never touches what is gone.
struct TBatchRename::TRun {
    std::stop_source Stop;
    TBatchProgress Progress;
    TFinished Finished;

    std::mutex Mutex;
    std::condition_variable OverNow;
    bool Over = false;
    Platform::TRenameBatchResult Result;
    std::thread Worker;
};

TBatchRename::TBatchRename(QWidget* Window) : QObject(Window), Window_(Window)
{
    connect(&PlanSlices_, &QTimer::timeout, this, &TBatchRename::PlanSome);
}

TBatchRename::~TBatchRename()
{
    if (Run_)
        Abandon(0);
}

void TBatchRename::Start(std::size_t Total, TWork Work, TFinished Finished)
{
    Start([Total] { return std::optional<std::size_t>(Total); }, std::move(Work), std::move(Finished));
}

// From the click the window's input waits, also while the plan is made.
void TBatchRename::Start(TPlan Plan, TWork Work, TFinished Finished)
{
    auto Run = std::make_shared<TRun>();
    Run->Finished = std::move(Finished);
    Run_ = std::move(Run);
    qApp->installEventFilter(this);
    Plan_ = std::move(Plan);
    Work_ = std::move(Work);
    PlanSome();
    if (Plan_)
        PlanSlices_.start(0);
}

void TBatchRename::PlanSome()
{
    // Not inside another handler's dialog: on a later pass.
    if (!Run_ || !Plan_ || THandlerGuard::Running())
        return;
    std::optional<std::size_t> Total;
    bool Failed = true;
    THandlerGuard::Run(Window_, [&] {
        Total = Plan_();
        Failed = false;
    });
    if (Failed) {
        // The error has been shown; nothing was renamed.
        Abandon(0);
        return;
    }
    if (Total)
        BeginRenames(*Total);
}

void TBatchRename::BeginRenames(std::size_t Total)
{
    PlanSlices_.stop();
    Plan_ = nullptr;
    const std::shared_ptr<TRun> Run = Run_;
    Run->Worker = std::thread([Run, Work = std::exchange(Work_, nullptr)] {
        Platform::TRenameBatchResult Result = Work(Run->Stop.get_token(), Run->Progress);
        const std::lock_guard<std::mutex> Lock(Run->Mutex);
        Run->Result = std::move(Result);
        Run->Over = true;
        Run->OverNow.notify_all();
    });
    Progress_ = new TWorkProgress(Window_, static_cast<int>(Total), QStringLiteral("Renaming files"));
    connect(Progress_, &TWorkProgress::Tick, this, &TBatchRename::Poll);
    connect(Progress_, &TWorkProgress::Canceled, this, &TBatchRename::Cancel);
}

bool TBatchRename::Running() const
{
    return Run_ != nullptr;
}

void TBatchRename::Cancel()
{
    if (Run_)
        Run_->Stop.request_stop();
}

void TBatchRename::Poll()
{
    if (!Run_)
        return;
    bool Over = false;
    {
        const std::lock_guard<std::mutex> Lock(Run_->Mutex);
        Over = Run_->Over;
    }
    // Finishing lets the run go, its mutex with it: not while holding it.
    if (Over) {
        Finish();
        return;
    }
    Progress_->Show(static_cast<int>(Run_->Progress.Done()), Run_->Progress.FileName());
}

void TBatchRename::Finish()
{
    const std::shared_ptr<TRun> Run = std::move(Run_);
    Run->Worker.join();
    qApp->removeEventFilter(this);
    Progress_->Finish();
    Progress_->deleteLater();
    Progress_ = nullptr;
    THandlerGuard::Run(Window_, [&] { Run->Finished(Run->Result); });
}

void TBatchRename::Abandon(int PatienceMilliseconds)
{
    if (!Run_)
        return;
    const std::shared_ptr<TRun> Run = std::move(Run_);
    if (!Run->Worker.joinable()) {
        // The plan was being made: no file was touched.
        PlanSlices_.stop();
        Plan_ = nullptr;
        Work_ = nullptr;
        qApp->removeEventFilter(this);
        return;
    }
    Run->Stop.request_stop();
    bool Over = false;
    {
        std::unique_lock<std::mutex> Lock(Run->Mutex);
        Over = Run->OverNow.wait_for(Lock, std::chrono::milliseconds(PatienceMilliseconds),
                                     [&] { return Run->Over; });
    }
    if (Over)
        Run->Worker.join();
    else
        Run->Worker.detach();
    qApp->removeEventFilter(this);
    if (Progress_ != nullptr) {
        Progress_->Finish();
        Progress_->deleteLater();
        Progress_ = nullptr;
    }
}

// The user's input to the window waits for the batch, as it would behind a
// modal dialog; painting, screen readers and the progress dialog go on.
// Escape asks the batch to stop, as Cancel does.
bool TBatchRename::eventFilter(QObject* Watched, QEvent* Event)
{
    auto* Widget = qobject_cast<QWidget*>(Watched);
    if (Widget == nullptr || Widget->window() != Window_)
        return false;
    switch (Event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape)
            Cancel();
        return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}
