#include "ui/filelistsorter.h"

#include "platform/freedmemory.h"

#include <QLocale>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>

namespace {

// How many texts make a chunk: texts converted in one go into their own
// stretch of the buffer, their ends counted from its start.
constexpr int TextsPerChunk = TSortStrings::TextsPerChunk;
// Runs sorted apart before they are merged: more than two, so that a core
// slower than the other (a virtual machine's may be) gets fewer of them.
constexpr int Runs = 8;
// Each merge of two runs is cut into this many independent pieces, for the
// same reason.
constexpr int PiecesPerMerge = 4;
// Below this many texts one thread sorts them all at once.
constexpr int TextsWorthSharing = 4 * TextsPerChunk;

// Work that both threads take from, each task once: whichever core is free
// takes the next.
class TSharedTasks {
public:
    explicit TSharedTasks(int Count) : Count_(Count) {}
    // The next task nobody took yet; Count() when none is left.
    int Take() { return std::min(Next_.fetch_add(1, std::memory_order_relaxed), Count_); }
    int Count() const { return Count_; }

private:
    std::atomic<int> Next_{0};
    const int Count_;
};

// Runs Work on the caller's thread and Beside at once; returns when both end.
void OnBoth(TSideThread& Beside, const std::function<void()>& Work)
{
    Beside.Run(Work);
    Work();
    Beside.Wait();
}

// One piece of a merge: A and B are sorted, Out receives both, A's first
// where they compare equal.
struct TMergePiece {
    const int* A;
    const int* AEnd;
    const int* B;
    const int* BEnd;
    int* Out;
};

// The collation of sorts, one for each thread, as a collator is not to be
// shared between threads; made once, as making one takes a while.
const QCollator& ThisThreadsCollator()
{
    thread_local const QCollator Collator = [] {
        QCollator Made(SortLocale());
        Made.setCaseSensitivity(Qt::CaseInsensitive);
        return Made;
    }();
    return Collator;
}

// Whether one text goes before another in the sort.
class TCollatedBefore {
public:
    TCollatedBefore(const TSortStrings& Strings, bool Ascending)
        : Collator_(ThisThreadsCollator()), Strings_(Strings), Ascending_(Ascending)
    {
    }
    bool operator()(int Left, int Right) const
    {
        const int Comparison = Collator_.compare(Strings_.Of(Left), Strings_.Of(Right));
        return Ascending_ ? Comparison < 0 : Comparison > 0;
    }

private:
    const QCollator& Collator_;
    const TSortStrings& Strings_;
    bool Ascending_;
};

// Converts texts First to Last - 1 into the buffer from Chunk on.
void ConvertChunk(const TSortTexts& Texts, int First, int Last, char16_t* Chunk, std::vector<std::uint32_t>& Ends)
{
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QChar* const Start = reinterpret_cast<QChar*>(Chunk);
    QChar* End = Start;
    for (int Text = First; Text < Last; ++Text) {
        const std::string_view Bytes = Texts.Text(Text);
        End = Decoder.appendToBuffer(End, QByteArrayView(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
        Ends[static_cast<std::size_t>(Text)] = static_cast<std::uint32_t>(End - Start);
    }
}

} // namespace

void TSortTexts::Reserve(int Count, std::size_t Bytes)
{
    Ends_.reserve(static_cast<std::size_t>(Count));
    if (Bytes > Bytes_.Size()) {
        Platform::TLargeBuffer Larger(Bytes);
        if (Used_ != 0)
            std::memcpy(Larger.Data(), Bytes_.Data(), Used_);
        Bytes_ = std::move(Larger);
    }
}

void TSortTexts::Add(std::string_view Text)
{
    if (Used_ + Text.size() > Bytes_.Size())
        Reserve(Count() + 1, std::max(Used_ + Text.size(), 2 * Bytes_.Size()));
    if (!Text.empty())
        std::memcpy(Bytes_.Data() + Used_, Text.data(), Text.size());
    Used_ += Text.size();
    Ends_.push_back(Used_);
}

QLocale SortLocale()
{
    QLocale Locale;
    if (Locale.language() == QLocale::C)
        Locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return Locale;
}

// The texts are converted and sorted in runs, and the runs merged run with
// run, each stage by two threads that take their tasks from a shared count:
// the machine this runs on has two cores at least, the window's thread is
// idle meanwhile, and the cores need not be as fast as each other.
std::vector<int> CollatedOrder(const TSortTexts& Texts, bool Ascending, const std::function<bool()>& GiveUp,
                               TSideThread& Beside, TSortStrings& Strings)
{
    const int Count = Texts.Count();
    std::atomic<bool> GaveUp{false};
    auto Stop = [&] {
        if (!GaveUp.load(std::memory_order_relaxed) && GiveUp())
            GaveUp = true;
        return GaveUp.load(std::memory_order_relaxed);
    };
    const bool Share = Count >= TextsWorthSharing;
    auto Stage = [&](const std::function<void()>& Work) {
        if (Share)
            OnBoth(Beside, Work);
        else
            Work();
    };

    const int ChunkCount = (Count + TextsPerChunk - 1) / TextsPerChunk;
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    std::size_t Room = 0;
    for (int Text = 0; Text < Count; ++Text) {
        if (Text % TextsPerChunk == 0)
            Strings.ChunkStarts.push_back(Room);
        Room += static_cast<std::size_t>(Decoder.requiredSpace(static_cast<qsizetype>(Texts.Text(Text).size())));
    }
    Strings.Units = Platform::TLargeBuffer(Room * sizeof(char16_t));
    Strings.Ends.resize(static_cast<std::size_t>(Count));

    // Each run is converted and sorted by the same thread at once, while
    // its texts are fresh in that core's cache; runs are whole chunks.
    std::vector<int> Order(static_cast<std::size_t>(Count));
    std::iota(Order.begin(), Order.end(), 0);
    const int RunCount = Share ? Runs : 1;
    std::vector<int> Bounds;
    for (int Run = 0; Run <= RunCount; ++Run)
        Bounds.push_back(std::min(Count, ChunkCount * Run / RunCount * TextsPerChunk));
    TSharedTasks RunTasks(RunCount);
    Stage([&] {
        for (int Run = RunTasks.Take(); Run < RunTasks.Count() && !Stop(); Run = RunTasks.Take()) {
            const int First = Bounds[static_cast<std::size_t>(Run)];
            const int Last = Bounds[static_cast<std::size_t>(Run) + 1];
            for (int Chunk = First / TextsPerChunk; Chunk * TextsPerChunk < Last; ++Chunk)
                ConvertChunk(Texts, Chunk * TextsPerChunk, std::min(Last, (Chunk + 1) * TextsPerChunk),
                             reinterpret_cast<char16_t*>(Strings.Units.Data()) +
                                 Strings.ChunkStarts[static_cast<std::size_t>(Chunk)],
                             Strings.Ends);
            std::stable_sort(Order.begin() + First, Order.begin() + Last, TCollatedBefore(Strings, Ascending));
        }
    });
    if (GaveUp)
        return {};

    // Runs merged two by two until one is left. A piece of a merge ends at
    // one of A's elements and where B's elements stop coming before it:
    // what lies on either side of that cut does in the whole merge too.
    std::vector<int> Merged(Order.size());
    const TCollatedBefore Before(Strings, Ascending);
    while (Bounds.size() > 2 && !GaveUp) {
        std::vector<TMergePiece> Pieces;
        std::vector<int> Kept;
        for (std::size_t Run = 0; Run + 1 < Bounds.size(); Run += 2) {
            Kept.push_back(Bounds[Run]);
            const int* A = Order.data() + Bounds[Run];
            const int* AEnd = Order.data() + Bounds[Run + 1];
            const int* BEnd = Order.data() + (Run + 2 < Bounds.size() ? Bounds[Run + 2] : Bounds[Run + 1]);
            const int* B = AEnd;
            int* Out = Merged.data() + Bounds[Run];
            for (int Piece = 1; Piece <= PiecesPerMerge; ++Piece) {
                const int* ACut = Piece == PiecesPerMerge ? AEnd : A + (AEnd - A) / (PiecesPerMerge - Piece + 1);
                const int* BCut = Piece == PiecesPerMerge || ACut == AEnd
                                      ? BEnd
                                      : std::lower_bound(B, BEnd, *ACut, Before);
                Pieces.push_back({A, ACut, B, BCut, Out});
                Out += (ACut - A) + (BCut - B);
                A = ACut;
                B = BCut;
            }
        }
        Kept.push_back(Bounds.back());
        TSharedTasks PieceTasks(static_cast<int>(Pieces.size()));
        Stage([&] {
            const TCollatedBefore Before(Strings, Ascending);
            for (int Piece = PieceTasks.Take(); Piece < PieceTasks.Count() && !Stop(); Piece = PieceTasks.Take()) {
                const TMergePiece& Cut = Pieces[static_cast<std::size_t>(Piece)];
                std::merge(Cut.A, Cut.AEnd, Cut.B, Cut.BEnd, Cut.Out, Before);
            }
        });
        Order.swap(Merged);
        Bounds = std::move(Kept);
    }
    if (GaveUp || Stop())
        return {};
    return Order;
}

TFileListSorter::TFileListSorter(QObject* Parent, TDone Done)
    : QObject(Parent), Done_(std::move(Done)), Thread_([this] { Work(); })
{
}

TFileListSorter::~TFileListSorter()
{
    {
        const std::lock_guard<std::mutex> Lock(Mutex_);
        Stopping_ = true;
        ++Latest_;
    }
    Changed_.notify_all();
    Thread_.join();
}

void TFileListSorter::Start(TSortTexts Texts, bool Ascending)
{
    {
        const std::lock_guard<std::mutex> Lock(Mutex_);
        Next_ = TJob{std::move(Texts), Ascending, ++Latest_};
    }
    Running_ = true;
    Changed_.notify_all();
}

void TFileListSorter::Cancel()
{
    {
        const std::lock_guard<std::mutex> Lock(Mutex_);
        Next_.reset();
        ++Latest_;
    }
    Running_ = false;
}

bool TFileListSorter::Superseded(std::uint64_t Ticket)
{
    const std::lock_guard<std::mutex> Lock(Mutex_);
    return Ticket != Latest_;
}

void TFileListSorter::Work()
{
    // After a sort its texts' pages go back to the system, or the process
    // would keep them; but only once no sort came for a while: right after a
    // sort the window is busy with the new order.
    bool Freed = false;
    for (;;) {
        TJob Job;
        {
            std::unique_lock<std::mutex> Lock(Mutex_);
            auto Woken = [this] { return Next_.has_value() || Stopping_; };
            if (Freed && !Changed_.wait_for(Lock, Platform::QuietBeforeReturningFreedMemory, Woken)) {
                Lock.unlock();
                Platform::ReturnFreedMemory();
                Freed = false;
                continue;
            }
            Changed_.wait(Lock, Woken);
            if (Stopping_)
                return;
            Job = std::move(*Next_);
            Next_.reset();
        }
        // The texts go after the order is on its way: freeing them takes
        // time the user would wait for.
        TSortStrings Strings;
        Freed = true;
        std::vector<int> NewOrder =
            CollatedOrder(Job.Texts, Job.Ascending, [this, &Job] { return Superseded(Job.Ticket); }, Beside_, Strings);
        if (NewOrder.size() != static_cast<std::size_t>(Job.Texts.Count()))
            continue;
        QMetaObject::invokeMethod(
            this, [this, Ticket = Job.Ticket, NewOrder = std::move(NewOrder)]() mutable { Deliver(Ticket, std::move(NewOrder)); },
            Qt::QueuedConnection);
    }
}

void TFileListSorter::Deliver(std::uint64_t Ticket, std::vector<int> NewOrder)
{
    if (Superseded(Ticket))
        return;
    Running_ = false;
    Done_(std::move(NewOrder));
}
