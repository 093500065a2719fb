#pragma once

#include <QApplication>

#include <cstdint>
#include <string>
#include <vector>

// What kept the event loop busy: the benchmark's application times every
// event it hands out on the window's thread, so that a long block can be
// told apart into the events that made it (a paint, a tick of the intake, a
// slice of the marks) and the time the thread did not run at all.
class TTracingApplication final : public QApplication {
public:
    struct TEventSpan {
        std::int64_t StartNanoseconds; // steady clock
        std::int64_t WallNanoseconds;
        std::int64_t ProcessorNanoseconds; // of this thread
        std::string What;
    };

    TTracingApplication(int& ArgumentCount, char** Arguments);

    // Events shorter than this are not kept; 0 keeps none at all.
    static void SetTracing(double ShortestMilliseconds);
    static bool Tracing();
    // The events kept that began at or after StartNanoseconds; they are
    // forgotten.
    static std::vector<TEventSpan> TakeSince(std::int64_t StartNanoseconds);
    static std::int64_t NowNanoseconds();
    static std::int64_t ThreadProcessorNanoseconds();

    bool notify(QObject* Receiver, QEvent* Event) override;
};
