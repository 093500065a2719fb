#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <string>

class QProgressBar;
class QProgressDialog;
class QWidget;

// The rhythm of work done by workers for the window (a drop's packages
// read, a batch of files renamed): a tick every few milliseconds, on which
// the window takes what the workers have done, and, once the work has taken
// longer than the delay, a modal dialog that says how far it has come and
// offers Cancel. It never runs an event loop of its own
// (QProgressDialog::setValue would), so no handler runs inside another.
class TWorkProgress final : public QObject {
    Q_OBJECT
public:
    // Doing names the work in the dialog ("Reading song packages").
    TWorkProgress(QWidget* Window, int Total, QString Doing);
    ~TWorkProgress() override;

    // Done items are done, NextFileName is the one under way. Shows the
    // dialog once the delay has passed, and brings it up to date at most
    // once an interval.
    void Show(int Done, const std::string& NextFileName);

    // Ticks no more, and closes the dialog.
    void Finish();

    static void SetTiming(int DelayMilliseconds, int IntervalMilliseconds);

signals:
    void Tick();
    void Canceled();

private:
    QWidget* Window_;
    int Total_;
    QString Doing_;
    QElapsedTimer Elapsed_;
    QElapsedTimer SinceShown_;
    QTimer Ticks_;
    QPointer<QProgressDialog> Dialog_;
    QProgressBar* Bar_ = nullptr;
};
