#include "ui/batchrename.h"
#include "ui/dropintake.h"

#include <QProgressBar>
#include <QProgressDialog>
#include <QScreen>
#include <QPushButton>
#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// A batch whose files are renamed one at a time as the test lets them: each
// file names itself, waits for leave, asks Stop first and counts itself done.
struct TGatedWork {
    std::mutex Mutex;
    std::condition_variable Changed;
    int Allowed = 0;
    int Renamed = 0;
    bool Ended = false;

    void Allow(int Files)
    {
        const std::lock_guard<std::mutex> Lock(Mutex);
        Allowed += Files;
        Changed.notify_all();
    }

    bool WaitUntilRenamed(int Files)
    {
        std::unique_lock<std::mutex> Lock(Mutex);
        return Changed.wait_for(Lock, std::chrono::seconds(20), [&] { return Renamed >= Files; });
    }

    static TBatchRename::TWork For(const std::shared_ptr<TGatedWork>& Gate, int Total)
    {
        return [Gate, Total](std::stop_token Stop, TBatchProgress& Progress) {
            Platform::TRenameBatchResult Result;
            for (int File = 0; File < Total; ++File, Progress.FileDone()) {
                Progress.Begin(std::string(1, static_cast<char>('a' + File)) + ".zip");
                if (Stop.stop_requested()) {
                    Result.NotRenamed.push_back({"f" + std::to_string(File), "F", TNotRenamedReason::Canceled, {}});
                    continue;
                }
                std::unique_lock<std::mutex> Lock(Gate->Mutex);
                Gate->Changed.wait(Lock, [&] { return Gate->Allowed > Gate->Renamed; });
                ++Gate->Renamed;
                ++Result.RenameCounter;
                Gate->Changed.notify_all();
            }
            const std::lock_guard<std::mutex> Lock(Gate->Mutex);
            Gate->Ended = true;
            Gate->Changed.notify_all();
            return Result;
        };
    }
};

QProgressDialog* ShownProgress(QWidget& Window)
{
    for (auto* Dialog : Window.findChildren<QProgressDialog*>())
        if (Dialog->isVisible())
            return Dialog;
    return nullptr;
}

// Whether the progress bar on screen is the one its value paints now: the
// dialog's window as the screen holds it, against the bar painted afresh.
bool BarOnScreenIsCurrent(QProgressDialog& Dialog)
{
    auto* Bar = Dialog.findChild<QProgressBar*>();
    if (Bar == nullptr)
        return false;
    const QImage Painted = Bar->grab().toImage();
    const QImage Screen = QGuiApplication::primaryScreen()->grabWindow(Dialog.winId()).toImage();
    const QRect Place(Bar->mapTo(&Dialog, QPoint(0, 0)) * Painted.devicePixelRatio(), Painted.size());
    return Screen.copy(Place).convertToFormat(Painted.format()) == Painted;
}

} // namespace

class TestBatchRename : public QObject {
    Q_OBJECT

private slots:
    void init() { TDropIntake::SetProgressTiming(0, 0); }
    void cleanup() { TDropIntake::SetProgressTiming(500, 40); }

    // The window takes no input while its files are renamed; Cancel on the
    // progress lets the file under way finish and leaves the rest.
    void cancelStopsAfterTheFileUnderWayAndInputWaits()
    {
        QWidget Window;
        auto* Button = new QPushButton(QStringLiteral("Clear List"), &Window);
        int Clicks = 0;
        connect(Button, &QPushButton::clicked, [&] { ++Clicks; });
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));

        TBatchRename Batch(&Window);
        auto Gate = std::make_shared<TGatedWork>();
        std::optional<Platform::TRenameBatchResult> Finished;
        Batch.Start(5, TGatedWork::For(Gate, 5),
                    [&](const Platform::TRenameBatchResult& Result) { Finished = Result; });
        QVERIFY(Batch.Running());

        Gate->Allow(2);
        QVERIFY(Gate->WaitUntilRenamed(2));
        QTest::mouseClick(Button, Qt::LeftButton);
        QCOMPARE(Clicks, 0);

        QTRY_VERIFY(ShownProgress(Window) != nullptr);
        QProgressDialog* Progress = ShownProgress(Window);
        // The file under way, as the worker named it.
        QTRY_COMPARE(Progress->labelText(), QStringLiteral("Renaming files: 2 of 5\nc.zip"));
        auto* Cancel = Progress->findChild<QPushButton*>();
        QVERIFY(Cancel != nullptr);
        QTest::mouseClick(Cancel, Qt::LeftButton);
        // The third file was waiting to go ahead: it finishes, no other does.
        Gate->Allow(3);
        QTRY_VERIFY(Finished.has_value());
        QVERIFY(!Batch.Running());
        QCOMPARE(Finished->RenameCounter, 3);
        QCOMPARE(Finished->NotRenamed.size(), std::size_t(2));
        QCOMPARE(Finished->NotRenamed[0].Reason, TNotRenamedReason::Canceled);
        QVERIFY(ShownProgress(Window) == nullptr);

        QTest::mouseClick(Button, Qt::LeftButton);
        QCOMPARE(Clicks, 1);
    }

    // The bar on screen follows the files done, though it is not painted
    // the moment it moves.
    void theBarOnScreenFollowsTheFilesDone()
    {
        QWidget Window;
        Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window));
        TBatchRename Batch(&Window);
        auto Gate = std::make_shared<TGatedWork>();
        bool Finished = false;
        Batch.Start(5, TGatedWork::For(Gate, 5), [&](const Platform::TRenameBatchResult&) { Finished = true; });
        QTRY_VERIFY(ShownProgress(Window) != nullptr);
        QProgressDialog* Progress = ShownProgress(Window);
        QVERIFY(QTest::qWaitForWindowExposed(Progress));
        auto* Bar = Progress->findChild<QProgressBar*>();
        QVERIFY(Bar != nullptr);
        int Allowed = 0;
        for (int Done : {1, 4}) {
            Gate->Allow(Done - std::exchange(Allowed, Done));
            QTRY_COMPARE(Bar->value(), Done);
            QTRY_VERIFY(BarOnScreenIsCurrent(*Progress));
        }
        Gate->Allow(1);
        QTRY_VERIFY(Finished);
    }

    // Closing waits for the file under way only so long: a worker stuck on a
    // drive that stopped answering is left to end with the program.
    void abandoningDoesNotWaitForAStuckWorker()
    {
        QWidget Window;
        Window.show();
        auto Gate = std::make_shared<TGatedWork>();
        bool Finished = false;
        {
            TBatchRename Batch(&Window);
            Batch.Start(1, TGatedWork::For(Gate, 1),
                        [&](const Platform::TRenameBatchResult&) { Finished = true; });
            Batch.Abandon(50);
            QVERIFY(!Batch.Running());
        }
        QVERIFY(!Finished);
        // Let the worker go, so that it ends within the test.
        Gate->Allow(1);
        std::unique_lock<std::mutex> Lock(Gate->Mutex);
        QVERIFY(Gate->Changed.wait_for(Lock, std::chrono::seconds(20), [&] { return Gate->Ended; }));
    }
};

QTEST_MAIN(TestBatchRename)
#include "test_batchrename.moc"
