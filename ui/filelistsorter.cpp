#include "ui/filelistsorter.h"

#include "platform/freedmemory.h"

#include <QLocale>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <numeric>
#include <string_view>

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

void TSortTexts::Follow(TSortTexts Later)
{
    if (Later_)
        Later_->Follow(std::move(Later));
    else
        Later_ = std::make_unique<TSortTexts>(std::move(Later));
}

void TSortTexts::Join()
{
    if (!Later_)
        return;
    std::unique_ptr<TSortTexts> Later = std::move(Later_);
    Later->Join();
    const int Own = static_cast<int>(Ends_.size());
    Reserve(Own + Later->Count(), Used_ + Later->Used_);
    if (Later->Used_ != 0)
        std::memcpy(Bytes_.Data() + Used_, Later->Bytes_.Data(), Later->Used_);
    for (const std::size_t End : Later->Ends_)
        Ends_.push_back(Used_ + End);
    Used_ += Later->Used_;
}

QLocale SortLocale()
{
    QLocale Locale;
    if (Locale.language() == QLocale::C)
        Locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return Locale;
}

namespace {

// The texts are converted and sorted in runs, and the runs merged run with
// run, each stage by two threads that take their tasks from a shared count:
// the machine this runs on has two cores at least, the window's thread is
// idle meanwhile, and the cores need not be as fast as each other.
std::vector<int> SortedOrder(const TSortTexts& Texts, bool Ascending, const std::function<bool()>& GiveUp,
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
            Beside.RunBoth(Work, Work);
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

// Where each text stands among the texts once each.
struct TDistinctTexts {
    std::vector<int> Of;      // text i is distinct text Of[i]
    std::vector<int> FirstOf; // a distinct text's first place among the texts
};

// Whether so many of the texts are distinct that collating each once saves
// less than finding them costs.
bool MostlyDistinct(std::size_t DistinctCount, std::size_t Count)
{
    return 4 * DistinctCount > 3 * Count;
}

// Each text's first appearance, found through a table of distinct texts
// keyed by their hashes, twice as large as there are texts; nothing when the
// texts are mostly distinct, which the first few thousand tell.
std::optional<TDistinctTexts> RepeatedTexts(const TSortTexts& Texts)
{
    constexpr std::size_t TellingTexts = 4096;
    const auto Count = static_cast<std::size_t>(Texts.Count());
    std::size_t Slots = 16;
    while (Slots < 2 * Count)
        Slots *= 2;
    std::vector<int> Table(Slots, -1);
    TDistinctTexts Distinct;
    Distinct.Of.resize(Count);
    const std::hash<std::string_view> Hash;
    for (std::size_t Text = 0; Text < Count; ++Text) {
        const std::string_view Bytes = Texts.Text(static_cast<int>(Text));
        std::size_t Slot = Hash(Bytes) & (Slots - 1);
        while (Table[Slot] >= 0 && Texts.Text(Distinct.FirstOf[static_cast<std::size_t>(Table[Slot])]) != Bytes)
            Slot = (Slot + 1) & (Slots - 1);
        if (Table[Slot] < 0) {
            Table[Slot] = static_cast<int>(Distinct.FirstOf.size());
            Distinct.FirstOf.push_back(static_cast<int>(Text));
        }
        Distinct.Of[Text] = Table[Slot];
        if ((Text + 1 == TellingTexts || Text + 1 == Count) && MostlyDistinct(Distinct.FirstOf.size(), Text + 1))
            return std::nullopt;
    }
    return Distinct;
}

// The texts in the order of their distinct texts' order, texts that compare
// equal as they stood: those of one distinct text already are, and distinct
// texts that compare equal (a case apart) lie side by side and are merged.
std::vector<int> SpreadOrder(const std::vector<int>& DistinctOrder, const std::vector<int>& Of,
                             const TSortStrings& Strings)
{
    const std::size_t DistinctCount = DistinctOrder.size();
    std::vector<int> Starts(DistinctCount + 1, 0);
    for (const int Distinct : Of)
        ++Starts[static_cast<std::size_t>(Distinct) + 1];
    std::partial_sum(Starts.begin(), Starts.end(), Starts.begin());
    std::vector<int> Members(Of.size());
    std::vector<int> Next(Starts.begin(), Starts.end() - 1);
    for (std::size_t Text = 0; Text < Of.size(); ++Text)
        Members[static_cast<std::size_t>(Next[static_cast<std::size_t>(Of[Text])]++)] = static_cast<int>(Text);

    const QCollator& Collator = ThisThreadsCollator();
    std::vector<int> Order;
    Order.reserve(Of.size());
    for (std::size_t First = 0; First < DistinctCount;) {
        const QStringView Text = Strings.Of(DistinctOrder[First]);
        std::size_t End = First + 1;
        while (End < DistinctCount && Collator.compare(Text, Strings.Of(DistinctOrder[End])) == 0)
            ++End;
        const std::size_t Begin = Order.size();
        for (std::size_t Equal = First; Equal < End; ++Equal) {
            const auto Distinct = static_cast<std::size_t>(DistinctOrder[Equal]);
            Order.insert(Order.end(), Members.begin() + Starts[Distinct], Members.begin() + Starts[Distinct + 1]);
        }
        if (End - First > 1)
            std::sort(Order.begin() + static_cast<std::ptrdiff_t>(Begin), Order.end());
        First = End;
    }
    return Order;
}

} // namespace

// A column often holds the same text many times (a mapper's name, a song
// mapped again): each distinct text is collated once, unless most texts are
// distinct.
std::vector<int> CollatedOrder(const TSortTexts& Texts, bool Ascending, const std::function<bool()>& GiveUp,
                               TSideThread& Beside, TSortStrings& Strings)
{
    const std::optional<TDistinctTexts> Repeated = RepeatedTexts(Texts);
    if (!Repeated)
        return SortedOrder(Texts, Ascending, GiveUp, Beside, Strings);
    const TDistinctTexts& Distinct = *Repeated;
    const std::size_t DistinctCount = Distinct.FirstOf.size();
    TSortTexts Once;
    std::size_t Bytes = 0;
    for (const int First : Distinct.FirstOf)
        Bytes += Texts.Text(First).size();
    Once.Reserve(static_cast<int>(DistinctCount), Bytes);
    for (const int First : Distinct.FirstOf)
        Once.Add(Texts.Text(First));
    const std::vector<int> DistinctOrder = SortedOrder(Once, Ascending, GiveUp, Beside, Strings);
    if (DistinctOrder.size() != DistinctCount || GiveUp())
        return {};
    return SpreadOrder(DistinctOrder, Distinct.Of, Strings);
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
        Job.Texts.Join();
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
