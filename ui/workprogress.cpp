#include "ui/workprogress.h"

#include "ui/clippedprogressbar.h"
#include "ui/utf8text.h"
#include "util/pathparts.h"

#include <QProgressBar>
#include <QProgressDialog>

#include <utility>

namespace {

int ProgressDelay = 500;
int ProgressInterval = 40;
// Short enough that rows follow the workers closely; each tick costs the
// window's thread a few microseconds when nothing is ready.
constexpr int TickMilliseconds = 4;

QString ProgressText(const QString& Doing, int Done, int Total, const std::string& FileName)
{
    return QStringLiteral("%1: %2 of %3\n%4")
        .arg(Doing)
        .arg(Done)
        .arg(Total)
        .arg(ToQString(FileNamePart(FileName)));
}

// QProgressBar::setValue paints the bar at once, inside the handler that
// moved it; with its updates held for the moment of the change, the bar is
// painted with the rest of the dialog in an event of its own.
void SetBarValue(QProgressBar& Bar, int Value)
{
    if (Bar.value() == Value)
        return;
    Bar.setUpdatesEnabled(false);
    Bar.setValue(Value);
    Bar.setUpdatesEnabled(true);
}

} // namespace

TWorkProgress::TWorkProgress(QWidget* Window, int Total, QString Doing)
    : QObject(Window), Window_(Window), Total_(Total), Doing_(std::move(Doing))
{
    Elapsed_.start();
    Ticks_.setInterval(TickMilliseconds);
    connect(&Ticks_, &QTimer::timeout, this, &TWorkProgress::Tick);
    Ticks_.start();
}

TWorkProgress::~TWorkProgress()
{
    Finish();
}

void TWorkProgress::Show(int Done, const std::string& NextFileName)
{
    if (!Dialog_) {
        if (Elapsed_.elapsed() < ProgressDelay)
            return;
        Dialog_ = new QProgressDialog(Window_);
        Dialog_->setWindowTitle(QStringLiteral("VorskRenamer"));
        Dialog_->setWindowModality(Qt::ApplicationModal);
        Dialog_->setCancelButtonText(QStringLiteral("Cancel"));
        // The bar is set directly: the dialog's own setValue runs the event loop.
        Bar_ = new TClippedProgressBar;
        Dialog_->setBar(Bar_);
        Dialog_->setRange(0, Total_);
        Dialog_->setAutoReset(false);
        Dialog_->setAutoClose(false);
        Dialog_->setMinimumWidth(480);
        // Escape rejects the dialog; while it is not yet the active window
        // that hides it without a word of canceled.
        connect(Dialog_.data(), &QProgressDialog::canceled, this, &TWorkProgress::Canceled);
        connect(Dialog_.data(), &QDialog::rejected, this, &TWorkProgress::Canceled);
        Dialog_->setLabelText(ProgressText(Doing_, Done, Total_, NextFileName));
        Bar_->setValue(Done);
        Dialog_->show();
        SinceShown_.start();
        return;
    }
    if (SinceShown_.elapsed() < ProgressInterval)
        return;
    SinceShown_.start();
    Dialog_->setLabelText(ProgressText(Doing_, Done, Total_, NextFileName));
    SetBarValue(*Bar_, Done);
}

void TWorkProgress::Finish()
{
    Ticks_.stop();
    if (Dialog_) {
        // Finish may run inside the dialog's own signal (Cancel).
        Dialog_->disconnect(this);
        Dialog_->hide();
        Dialog_->deleteLater();
        Dialog_.clear();
        Bar_ = nullptr;
    }
}

void TWorkProgress::SetTiming(int DelayMilliseconds, int IntervalMilliseconds)
{
    ProgressDelay = DelayMilliseconds;
    ProgressInterval = IntervalMilliseconds;
}
