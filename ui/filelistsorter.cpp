#include "ui/filelistsorter.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <numeric>

namespace {

// How many texts one thread keys between two looks at whether to give up.
constexpr int KeysBetweenLooks = 512;

// Keys and orders the texts First to Last - 1; Order receives their
// positions, sorted.
bool SortRange(const TSortTexts& Texts, int First, int Last, bool Ascending, const std::function<bool()>& GiveUp,
               std::vector<QCollatorSortKey>& Keys, std::vector<int>& Order)
{
    QCollator Collator(SortLocale());
    Collator.setCaseSensitivity(Qt::CaseInsensitive);
    Keys.reserve(static_cast<std::size_t>(Last - First));
    for (int Text = First; Text < Last; ++Text) {
        if ((Text - First) % KeysBetweenLooks == 0 && GiveUp())
            return false;
        const std::size_t Begin = Text == 0 ? 0 : Texts.Ends[static_cast<std::size_t>(Text - 1)];
        const std::size_t End = Texts.Ends[static_cast<std::size_t>(Text)];
        Keys.push_back(Collator.sortKey(
            QString::fromUtf8(Texts.Bytes.data() + Begin, static_cast<qsizetype>(End - Begin))));
    }
    Order.resize(static_cast<std::size_t>(Last - First));
    std::iota(Order.begin(), Order.end(), First);
    std::stable_sort(Order.begin(), Order.end(), [&](int Left, int Right) {
        const int Comparison = Keys[static_cast<std::size_t>(Left - First)].compare(
            Keys[static_cast<std::size_t>(Right - First)]);
        return Ascending ? Comparison < 0 : Comparison > 0;
    });
    return !GiveUp();
}

} // namespace

QLocale SortLocale()
{
    QLocale Locale;
    if (Locale.language() == QLocale::C)
        Locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return Locale;
}

// Two halves keyed and sorted side by side, then merged: the machine this
// runs on has two cores at least, and the window's thread is idle meanwhile.
std::vector<int> CollatedOrder(const TSortTexts& Texts, bool Ascending, const std::function<bool()>& GiveUp)
{
    const int Count = Texts.Count();
    const int Middle = Count / 2;
    std::vector<QCollatorSortKey> LowKeys;
    std::vector<QCollatorSortKey> HighKeys;
    std::vector<int> Low;
    std::vector<int> High;
    bool HighDone = false;
    std::thread Helper([&] { HighDone = SortRange(Texts, Middle, Count, Ascending, GiveUp, HighKeys, High); });
    const bool LowDone = SortRange(Texts, 0, Middle, Ascending, GiveUp, LowKeys, Low);
    Helper.join();
    if (!LowDone || !HighDone)
        return {};
    auto KeyOf = [&](int Text) -> const QCollatorSortKey& {
        return Text < Middle ? LowKeys[static_cast<std::size_t>(Text)]
                             : HighKeys[static_cast<std::size_t>(Text - Middle)];
    };
    std::vector<int> Order(static_cast<std::size_t>(Count));
    // Equal texts: those of the lower half first, as they stood.
    std::merge(Low.begin(), Low.end(), High.begin(), High.end(), Order.begin(), [&](int Right, int Left) {
        const int Comparison = KeyOf(Right).compare(KeyOf(Left));
        return Ascending ? Comparison < 0 : Comparison > 0;
    });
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
    for (;;) {
        TJob Job;
        {
            std::unique_lock<std::mutex> Lock(Mutex_);
            Changed_.wait(Lock, [this] { return Next_.has_value() || Stopping_; });
            if (Stopping_)
                return;
            Job = std::move(*Next_);
            Next_.reset();
        }
        std::vector<int> NewOrder =
            CollatedOrder(Job.Texts, Job.Ascending, [this, &Job] { return Superseded(Job.Ticket); });
        if (NewOrder.size() != Job.Texts.Ends.size())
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
