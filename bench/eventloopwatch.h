#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// How long the event loop of this thread was kept from its events: a timer
// due every interval that notes the longest wait between two firings. A wait
// past the interval is time the loop was busy with something else.
class TEventLoopWatch final : public QObject {
public:
    static constexpr int IntervalMilliseconds = 2;

    TEventLoopWatch();

    void Start();
    // The longest time the loop was kept busy since Start, in milliseconds.
    double Stop();

private:
    void Fired();

    QTimer Timer_;
    QElapsedTimer Clock_;
    qint64 Last_ = 0;
    qint64 Longest_ = 0;
};
