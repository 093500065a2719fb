/*
 * Times the events delivered on the application's own thread and keeps a span for those that last
 * long enough. notify does the timing and appends to one store shared by the whole program, which
 * TakeSince empties; SetTracing sets the threshold that turns this on. An event sent from within
 * another's handler is part of the outer span, so kept spans do not overlap.
 */
#include "bench/eventtrace.h"

#include <QEvent>
#include <QMetaEnum>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <ctime>

namespace {

std::int64_t ShortestKept = 0;
// 1 while a timed event is being delivered, so that nested ones pass through untimed.
int Depth = 0;
std::vector<TTracingApplication::TEventSpan> Kept;

std::string NameOf(const QObject* Object)
{
    std::string Name = Object->metaObject()->className();
    if (!Object->objectName().isEmpty())
        Name += "(" + Object->objectName().toStdString() + ")";
    return Name;
}

// A timer's event says little; whose timer it is says more.
std::string Describe(const QObject* Receiver, const QEvent* Event)
{
    // The key is null for a type the enum does not name, such as one registered at run time.
    const char* Type = QMetaEnum::fromType<QEvent::Type>().valueToKey(Event->type());
    std::string What = std::string(Type != nullptr ? Type : "Event") + " to " + NameOf(Receiver);
    if (const auto* Timer = qobject_cast<const QTimer*>(Receiver)) {
        What += " every " + std::to_string(Timer->interval()) + " ms";
        if (Receiver->parent() != nullptr)
            What += " of " + NameOf(Receiver->parent());
    }
    return What;
}

} // namespace

TTracingApplication::TTracingApplication(int& ArgumentCount, char** Arguments) : QApplication(ArgumentCount, Arguments)
{
}

void TTracingApplication::SetTracing(double ShortestMilliseconds)
{
    ShortestKept = static_cast<std::int64_t>(ShortestMilliseconds * 1e6);
}

bool TTracingApplication::Tracing()
{
    return ShortestKept > 0;
}

std::int64_t TTracingApplication::NowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t TTracingApplication::ThreadProcessorNanoseconds()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return static_cast<std::int64_t>(Now.tv_sec) * 1000000000 + Now.tv_nsec;
}

std::vector<TTracingApplication::TEventSpan> TTracingApplication::TakeSince(std::int64_t StartNanoseconds)
{
    std::vector<TEventSpan> Taken;
    for (TEventSpan& Span : Kept)
        if (Span.StartNanoseconds >= StartNanoseconds)
            Taken.push_back(std::move(Span));
    // Spans that began too early are dropped here as well, not held for a later call.
    Kept.clear();
    return Taken;
}

bool TTracingApplication::notify(QObject* Receiver, QEvent* Event)
{
    if (ShortestKept <= 0 || Depth > 0 || thread() != QThread::currentThread())
        return QApplication::notify(Receiver, Event);
    const std::int64_t Start = NowNanoseconds();
    const std::int64_t ProcessorStart = ThreadProcessorNanoseconds();
    ++Depth;
    // Put together before delivery, since the handler may delete the receiver.
    std::string What = Describe(Receiver, Event);
    bool Handled = false;
    try {
        Handled = QApplication::notify(Receiver, Event);
    } catch (...) {
        // Left at 1, the count would keep every later event from being timed.
        --Depth;
        throw;
    }
    --Depth;
    const std::int64_t Wall = NowNanoseconds() - Start;
    if (Wall >= ShortestKept)
        Kept.push_back({Start, Wall, ThreadProcessorNanoseconds() - ProcessorStart, std::move(What)});
    return Handled;
}
