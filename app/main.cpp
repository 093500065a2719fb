#include "handlerguard.h"
#include "mainunit.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[])
{
#ifndef _WIN32
    // With TZ unset, the C library re-reads the zone file for every time it
    // converts, and the archive reader converts one per archive member.
    if (std::getenv("TZ") == nullptr)
        setenv("TZ", ":/etc/localtime", 1);
#endif
    QApplication Application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VorskRenamer"));

    TVorskForm Form;
    VorskForm = &Form;
    THandlerGuard::SetCleanupBeforeExit([&Form] { Form.RemoveScratchFolder(); });
    Form.show();
    QApplication::exec();
    return 0;
}
