#pragma once

#include "platform/largebuffer.h"
#include "ui/sidethread.h"

#include <QCollator>
#include <QObject>
#include <QStringView>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The texts of one column in one piece: copying them is all a sort costs the
// window's thread.
class TSortTexts {
public:
    // Room for texts of this many bytes in all, taken at once: a buffer of
    // 100,000 texts fills far faster when its pages come from the system in
    // one piece.
    void Reserve(int Count, std::size_t Bytes);
    void Add(std::string_view Text);

    // Later's texts follow these once joined: texts gathered on two threads
    // at once are put together by the thread that sorts them, not by the
    // window's, so that no text is copied twice there.
    void Follow(TSortTexts Later);
    void Join();

    int Count() const { return static_cast<int>(Ends_.size()) + (Later_ ? Later_->Count() : 0); }
    // After Join.
    std::string_view Text(int Index) const
    {
        const std::size_t Begin = Index == 0 ? 0 : Ends_[static_cast<std::size_t>(Index - 1)];
        return {reinterpret_cast<const char*>(Bytes_.Data()) + Begin, Ends_[static_cast<std::size_t>(Index)] - Begin};
    }

private:
    Platform::TLargeBuffer Bytes_;
    std::size_t Used_ = 0;
    std::vector<std::size_t> Ends_; // text i ends before Ends_[i]; it starts where text i - 1 ends
    std::unique_ptr<TSortTexts> Later_;
};

// The order of texts by the collation of the user's locale, case ignored,
// worked out on threads of its own: collating 100,000 texts takes this
// machine far longer than a frame. Done receives, on the thread that
// owns the sorter, the positions of the texts in their new order; texts that
// compare equal keep their order. A new Start supersedes the sort under way.
class TFileListSorter final : public QObject {
public:
    using TDone = std::function<void(std::vector<int> NewOrder)>;

    TFileListSorter(QObject* Parent, TDone Done);
    ~TFileListSorter() override;

    void Start(TSortTexts Texts, bool Ascending);
    // Forgets the sort under way; Done is not called for it.
    void Cancel();
    bool Running() const { return Running_; }

private:
    struct TJob {
        TSortTexts Texts;
        bool Ascending;
        std::uint64_t Ticket;
    };

    void Work();
    void Deliver(std::uint64_t Ticket, std::vector<int> NewOrder);
    bool Superseded(std::uint64_t Ticket);

    TDone Done_;
    bool Running_ = false;
    std::mutex Mutex_;
    std::condition_variable Changed_;
    std::optional<TJob> Next_;
    std::uint64_t Latest_ = 0;
    bool Stopping_ = false;
    TSideThread Beside_;
    std::thread Thread_;
};

// The collation that sorts the list: the user's locale, case ignored. The C
// locale has no collation of its own, and Qt's stand-in for it ignores the
// case setting; the common root order serves there.
class QLocale;
QLocale SortLocale();

// The texts of a sort in UTF-16 (each once where they repeat), as the
// collation compares them, in one buffer; kept by the caller so that it can
// free them once the order is on its way. Comparing the texts themselves beats collation keys here: a key
// costs the whole text, while a comparison stops at the first difference and
// steps over a shared start without collating it.
struct TSortStrings {
    // Texts converted together, by one thread at a time.
    static constexpr int TextsPerChunk = 1024;
    Platform::TLargeBuffer Units;
    std::vector<std::size_t> ChunkStarts; // in units from the buffer's start
    std::vector<std::uint32_t> Ends;      // text i ends this many units after its chunk's start

    QStringView Of(int Text) const
    {
        const char16_t* const Chunk = reinterpret_cast<const char16_t*>(Units.Data()) +
                                      ChunkStarts[static_cast<std::size_t>(Text / TextsPerChunk)];
        const std::uint32_t Begin = Text % TextsPerChunk == 0 ? 0 : Ends[static_cast<std::size_t>(Text - 1)];
        return QStringView(Chunk + Begin, static_cast<qsizetype>(Ends[static_cast<std::size_t>(Text)] - Begin));
    }
};

// The positions of the texts in their new order, worked out on the caller's
// thread and Beside; gives up, with an empty order, as soon as GiveUp says so.
std::vector<int> CollatedOrder(const TSortTexts& Texts, bool Ascending, const std::function<bool()>& GiveUp,
                               TSideThread& Beside, TSortStrings& Strings);
