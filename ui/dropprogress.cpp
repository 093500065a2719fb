#include "ui/dropprogress.h"

#include "ui/utf8text.h"
#include "util/pathparts.h"

#include <QProgressBar>
#include <QProgressDialog>

namespace {

int ProgressDelay = 500;
int ProgressInterval = 40;
// Short enough that rows follow the workers closely; each tick costs the
// window's thread a few microseconds when nothing is ready.
constexpr int TickMilliseconds = 4;

QString DropProgressText(int Done, int Total, const std::string& FileName)
{
    return QStringLiteral("Reading song packages: %1 of %2\n%3")
        .arg(Done)
        .arg(Total)
        .arg(ToQString(FileNamePart(FileName)));
}

} // namespace

TDropProgress::TDropProgress(QWidget* Window, int Total) : QObject(Window), Window_(Window), Total_(Total)
{
    Elapsed_.start();
    Ticks_.setInterval(TickMilliseconds);
    connect(&Ticks_, &QTimer::timeout, this, &TDropProgress::Tick);
    Ticks_.start();
}

TDropProgress::~TDropProgress()
{
    Finish();
}

void TDropProgress::Show(int Done, const std::string& NextFileName)
{
    if (!Dialog_) {
        if (Elapsed_.elapsed() < ProgressDelay)
            return;
        Dialog_ = new QProgressDialog(Window_);
        Dialog_->setWindowTitle(QStringLiteral("VorskRenamer"));
        Dialog_->setWindowModality(Qt::ApplicationModal);
        Dialog_->setCancelButtonText(QStringLiteral("Cancel"));
        // The bar is set directly: the dialog's own setValue runs the event loop.
        Bar_ = new QProgressBar;
        Dialog_->setBar(Bar_);
        Dialog_->setRange(0, Total_);
        Dialog_->setAutoReset(false);
        Dialog_->setAutoClose(false);
        Dialog_->setMinimumWidth(480);
        // Escape rejects the dialog; while it is not yet the active window
        // that hides it without a word of canceled.
        connect(Dialog_.data(), &QProgressDialog::canceled, this, &TDropProgress::Canceled);
        connect(Dialog_.data(), &QDialog::rejected, this, &TDropProgress::Canceled);
        Dialog_->setLabelText(DropProgressText(Done, Total_, NextFileName));
        Bar_->setValue(Done);
        Dialog_->show();
        SinceShown_.start();
        return;
    }
    if (SinceShown_.elapsed() < ProgressInterval)
        return;
    SinceShown_.start();
    Dialog_->setLabelText(DropProgressText(Done, Total_, NextFileName));
    Bar_->setValue(Done);
}

void TDropProgress::Finish()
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

void TDropProgress::SetTiming(int DelayMilliseconds, int IntervalMilliseconds)
{
    ProgressDelay = DelayMilliseconds;
    ProgressInterval = IntervalMilliseconds;
}
