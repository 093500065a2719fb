#include "platform/localtimezone.h"
#include "platform/scratchfolder.h"
#include "ui/handlerguard.h"
#include "ui/mainunit.h"

#include <QApplication>

#ifndef _WIN32
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int TerminationPipe[2] = {-1, -1};

void NoteTermination(int)
{
    const char Byte = 1;
    [[maybe_unused]] const ssize_t Written = ::write(TerminationPipe[1], &Byte, 1);
}

// A logout or kill asks the program to end with a signal; ending through the
// event loop lets the window go and take its scratch folder with it.
void QuitOnTerminationSignals(QApplication& Application)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, TerminationPipe) != 0)
        return;
    auto* Notifier = new QSocketNotifier(TerminationPipe[0], QSocketNotifier::Read, &Application);
    QObject::connect(Notifier, &QSocketNotifier::activated, &Application, [] { QApplication::exit(0); });
    struct sigaction Action {};
    Action.sa_handler = NoteTermination;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    for (const int Signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(Signal, &Action, nullptr);
}

} // namespace
#endif

int main(int argc, char* argv[])
{
    Platform::KeepLocalTimeZoneLoaded();
    QApplication Application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VorskRenamer"));
#ifndef _WIN32
    QuitOnTerminationSignals(Application);
#endif

    // Before this run makes its own: what runs that died left behind.
    Platform::RemoveAbandonedScratchFolders();
    TVorskForm Form;
    VorskForm = &Form;
    THandlerGuard::SetCleanupBeforeExit([&Form] { Form.RemoveScratchFolder(); });
    Form.show();
    QApplication::exec();
    return 0;
}
