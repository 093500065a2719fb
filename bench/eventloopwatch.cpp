/*
 * Finds the longest time an event loop was held up by measuring the gaps between firings of a
 * short timer. Start sets the baselines, Fired measures a gap and moves them on, and Stop closes
 * the last gap, so Start has to come first. While events are traced, a gap too far past the
 * interval goes to Explain, which drains the application's store of spans and prints them.
 */
#include "bench/eventloopwatch.h"

#include "bench/eventtrace.h"

#include <algorithm>
#include <cstdio>

namespace {

double ExplainedBlockMilliseconds = 12;

} // namespace

TEventLoopWatch::TEventLoopWatch()
{
    Timer_.setTimerType(Qt::PreciseTimer);
    Timer_.setInterval(IntervalMilliseconds);
    connect(&Timer_, &QTimer::timeout, this, &TEventLoopWatch::Fired);
}

void TEventLoopWatch::SetExplainedBlock(double Milliseconds)
{
    ExplainedBlockMilliseconds = Milliseconds;
}

void TEventLoopWatch::Start()
{
    Longest_ = 0;
    Clock_.start();
    Last_ = Clock_.nsecsElapsed();
    LastSteady_ = TTracingApplication::NowNanoseconds();
    LastProcessor_ = TTracingApplication::ThreadProcessorNanoseconds();
    TTracingApplication::TakeSince(LastSteady_);
    Timer_.start();
}

void TEventLoopWatch::Fired()
{
    const qint64 Now = Clock_.nsecsElapsed();
    Longest_ = std::max(Longest_, Now - Last_);
    if (TTracingApplication::Tracing()) {
        const std::int64_t Processor = TTracingApplication::ThreadProcessorNanoseconds();
        // The limit is held against the excess, not the whole gap: at 12 ms a gap of 13.5 ms stays
        // quiet, one of 15 ms is explained.
        if (static_cast<double>(Now - Last_) / 1e6 - IntervalMilliseconds > ExplainedBlockMilliseconds)
            Explain(Now - Last_, Processor - LastProcessor_);
        else
            TTracingApplication::TakeSince(TTracingApplication::NowNanoseconds());
        // The timer event in progress began before this moment, so the next report leaves it out.
        LastSteady_ = TTracingApplication::NowNanoseconds();
        LastProcessor_ = Processor;
    }
    Last_ = Now;
}

void TEventLoopWatch::Explain(qint64 Waited, std::int64_t Ran) const
{
    // Where it ended tells a block of the drop from the work just after it.
    std::fprintf(stderr,
                 "blocked %.1f ms, ending %.0f ms after the watch began%s, the window's thread ran %.1f ms of it:\n",
                 static_cast<double>(Waited) / 1e6 - IntervalMilliseconds,
                 static_cast<double>(Clock_.nsecsElapsed()) / 1e6, Stopping_ ? " (as it stopped)" : "",
                 static_cast<double>(Ran) / 1e6);
    for (const TTracingApplication::TEventSpan& Span : TTracingApplication::TakeSince(LastSteady_))
        std::fprintf(stderr, "  +%5.1f ms  %5.1f ms (ran %5.1f)  %s\n",
                     static_cast<double>(Span.StartNanoseconds - LastSteady_) / 1e6,
                     static_cast<double>(Span.WallNanoseconds) / 1e6,
                     static_cast<double>(Span.ProcessorNanoseconds) / 1e6, Span.What.c_str());
}

double TEventLoopWatch::Stop()
{
    Stopping_ = true;
    // Counts the gap still open, which the timer had no chance to report.
    Fired();
    Stopping_ = false;
    Timer_.stop();
    // A longest gap of 0.5 ms would give -1.5, hence the floor of 0.
    return std::max(0.0, static_cast<double>(Longest_) / 1e6 - IntervalMilliseconds);
}
