#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <string>

class QProgressBar;
class QProgressDialog;
class QWidget;

// The rhythm of a drop while its packages are read: a tick every few
// milliseconds, on which the window takes what the workers have read, and,
// once the drop has taken longer than the delay, a modal dialog that says how
// far reading has come and offers Cancel. It never runs an event loop of its
// own (QProgressDialog::setValue would), so no handler runs inside another.
class TDropProgress final : public QObject {
    Q_OBJECT
public:
    TDropProgress(QWidget* Window, int Total);
    ~TDropProgress() override;

    // Done packages of the drop are read, NextFileName is read next. Shows
    // the dialog once the delay has passed, and brings it up to date at most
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
    QElapsedTimer Elapsed_;
    QElapsedTimer SinceShown_;
    QTimer Ticks_;
    QPointer<QProgressDialog> Dialog_;
    QProgressBar* Bar_ = nullptr;
};
