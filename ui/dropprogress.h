#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <string>

class QProgressBar;
class QProgressDialog;
class QWidget;

// The progress of a drop while its packages are read. It ticks at every
// interval; once the drop has taken longer than the delay, a modal dialog
// says how far reading has come and offers Cancel. It never runs an event
// loop of its own (QProgressDialog::setValue would), so the rows keep coming
// through the window's one loop, and no handler runs inside another.
class TDropProgress final : public QObject {
    Q_OBJECT
public:
    TDropProgress(QWidget* Window, int Total);
    ~TDropProgress() override;

    // Done packages of the drop are read, NextFileName is read next. Shows
    // the dialog when the delay has passed.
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
    QTimer Ticks_;
    QPointer<QProgressDialog> Dialog_;
    QProgressBar* Bar_ = nullptr;
};
