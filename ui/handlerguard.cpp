/*
 * Runs event handlers so that no exception leaves them. Run notes an escaping error, lets the
 * catch block end, then shows the dialog; Abort, a second error meanwhile or a dialog that fails
 * leads to the cleanup and then the exit function. The state is plain variables without a lock, so
 * it belongs to the window's thread.
 */
#include "ui/handlerguard.h"

#include "ui/messagedialog.h"
#include "ui/utf8text.h"
#include "util/errordialogtext.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdlib>
#include <exception>
#include <string>

namespace {

bool ShowingError = false;
// A count, not a flag, because handlers nest: one that opens a dialog makes it 1, a click handled
// there 2, then 1 again.
int HandlersRunning = 0;

std::function<void(int)>& ImmediateExit()
{
    static std::function<void(int)> Exit = [](int Code) { std::_Exit(Code); };
    return Exit;
}

std::function<void()>& CleanupBeforeExit()
{
    static std::function<void()> Cleanup;
    return Cleanup;
}

void EndProgramNow()
{
    // Empty until set, and calling an empty std::function throws.
    if (CleanupBeforeExit())
        CleanupBeforeExit()();
    ImmediateExit()(0);
}

QString ExecutableName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void ShowError(QWidget* DialogParent, const std::string& Message)
{
    if (ShowingError) {
        EndProgramNow();
        // Reached only if a replaced exit function returns; the flag stays set for the dialog
        // still open.
        return;
    }
    ShowingError = true;
    TMessageDialogRequest Request;
    Request.Icon = QMessageBox::Critical;
    Request.Title = ExecutableName();
    Request.Text = ToQString(ErrorDialogText(Message));
    Request.Buttons = QMessageBox::Ok | QMessageBox::Abort;
    Request.DefaultButton = QMessageBox::Ok;
    Request.EscapeButton = QMessageBox::Ok;
    QMessageBox::StandardButton Answer = QMessageBox::Ok;
    try {
        Answer = TMessageDialog::Show(DialogParent, Request);
    } catch (...) {
        EndProgramNow();
    }
    ShowingError = false;
    if (Answer == QMessageBox::Abort)
        EndProgramNow();
}

} // namespace

void THandlerGuard::Run(QWidget* DialogParent, const std::function<void()>& Handler) noexcept
{
    // Counts down when Run returns, so Running() also holds while the error dialog is open.
    struct TRunning {
        TRunning() { ++HandlersRunning; }
        ~TRunning() { --HandlersRunning; }
    } Running;
    // The dialog runs its own event loop, so it is shown after the catch
    // block has ended, not from inside it.
    bool Failed = false;
    std::string Message;
    try {
        Handler();
    } catch (const std::exception& Error) {
        Failed = true;
        // Copying the text can itself throw, which would end the program in this noexcept
        // function; the dialog then gets an empty message.
        try {
            Message = Error.what();
        } catch (...) {
        }
    } catch (...) {
        Failed = true;
    }
    if (Failed)
        ShowError(DialogParent, Message);
}

bool THandlerGuard::Running()
{
    return HandlersRunning > 0;
}

void THandlerGuard::SetImmediateExit(std::function<void(int)> Exit)
{
    ImmediateExit() = std::move(Exit);
}

void THandlerGuard::SetCleanupBeforeExit(std::function<void()> Cleanup)
{
    CleanupBeforeExit() = std::move(Cleanup);
}
