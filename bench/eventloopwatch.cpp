#include "bench/eventloopwatch.h"

#include <algorithm>

TEventLoopWatch::TEventLoopWatch()
{
    Timer_.setTimerType(Qt::PreciseTimer);
    Timer_.setInterval(IntervalMilliseconds);
    connect(&Timer_, &QTimer::timeout, this, &TEventLoopWatch::Fired);
}

void TEventLoopWatch::Start()
{
    Longest_ = 0;
    Clock_.start();
    Last_ = Clock_.nsecsElapsed();
    Timer_.start();
}

void TEventLoopWatch::Fired()
{
    const qint64 Now = Clock_.nsecsElapsed();
    Longest_ = std::max(Longest_, Now - Last_);
    Last_ = Now;
}

double TEventLoopWatch::Stop()
{
    Fired();
    Timer_.stop();
    return std::max(0.0, static_cast<double>(Longest_) / 1e6 - IntervalMilliseconds);
}
