#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>

// How long the event loop of this thread was kept from its events: a timer
// due every interval that notes the longest wait between two firings. A wait
// past the interval is time the loop was busy with something else.
//
// While the application traces its events (--explain-blocks), every wait
// longer than the limit set there is told on standard error with the events
// that filled it and how long the thread itself ran meanwhile.
class TEventLoopWatch final : public QObject {
public:
    static constexpr int IntervalMilliseconds = 2;

    TEventLoopWatch();

    void Start();
    // The longest time the loop was kept busy since Start, in milliseconds.
    double Stop();

    // Waits longer than this are told while events are traced.
    static void SetExplainedBlock(double Milliseconds);

private:
    void Fired();
    void Explain(qint64 Waited, std::int64_t Ran) const;

    bool Stopping_ = false;

    QTimer Timer_;
    QElapsedTimer Clock_;
    qint64 Last_ = 0;
    qint64 Longest_ = 0;
    std::int64_t LastSteady_ = 0;
    std::int64_t LastProcessor_ = 0;
};
