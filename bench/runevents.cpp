#include "bench/runevents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <stdexcept>

void RunEventsUntil(const std::function<bool()>& Done, int LimitMilliseconds, const std::string& What)
{
    // Done may turn without an event of its own (a worker's flag): the
    // ticks wake the loop to look again.
    QTimer Tick;
    Tick.setTimerType(Qt::PreciseTimer);
    Tick.start(1);
    QElapsedTimer Waited;
    Waited.start();
    while (!Done()) {
        if (Waited.elapsed() > LimitMilliseconds)
            throw std::runtime_error(What + " did not end within " + std::to_string(LimitMilliseconds / 1000) + " s");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
