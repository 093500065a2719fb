#include "util/renamemarks.h"

#include <algorithm>

TRenameMarks::TEntry TRenameMarks::MakeEntry(const TFileListRow& Row, std::uint64_t Order)
{
    TEntry Entry{Order, {}, {}};
    Entry.Check = CheckRename(Row.SubItems[TFileListRow::FullPath], Row.SubItems[TFileListRow::NewFileName], Folders_,
                              &Entry.GroupKey);
    return Entry;
}

std::size_t TRenameMarks::IndexOf(std::uint64_t Order) const
{
    const auto Found = std::lower_bound(Entries_.begin(), Entries_.end(), Order,
                                        [](const TEntry& Entry, std::uint64_t Wanted) { return Entry.Order < Wanted; });
    return static_cast<std::size_t>(Found - Entries_.begin());
}

std::vector<int> TRenameMarks::RowsOf(std::vector<std::uint64_t>& Orders) const
{
    std::sort(Orders.begin(), Orders.end());
    Orders.erase(std::unique(Orders.begin(), Orders.end()), Orders.end());
    std::vector<int> Rows;
    Rows.reserve(Orders.size());
    for (const std::uint64_t Order : Orders) {
        const std::size_t Index = IndexOf(Order);
        if (Index < Entries_.size() && Entries_[Index].Order == Order)
            Rows.push_back(static_cast<int>(Index));
    }
    return Rows;
}

// Puts the row in the group of the file it proposes; the row that was first
// until now loses the file when this one stands higher.
void TRenameMarks::Join(std::size_t Index, std::vector<std::uint64_t>& Changed)
{
    TEntry& Entry = Entries_[Index];
    if (Entry.GroupKey.empty())
        return;
    std::vector<std::uint64_t>& Members = Groups_[Entry.GroupKey];
    const auto Place = std::lower_bound(Members.begin(), Members.end(), Entry.Order);
    const bool First = Place == Members.begin();
    if (First && !Members.empty()) {
        Entries_[IndexOf(Members.front())].Check.Problem = TRenameProblem::TakenByEarlierRow;
        Changed.push_back(Members.front());
    }
    Members.insert(Place, Entry.Order);
    Entry.Check.Problem = First ? TRenameProblem::None : TRenameProblem::TakenByEarlierRow;
}

// Takes the row out of its group; the next row gets the file when this one was first.
void TRenameMarks::Leave(std::size_t Index, std::vector<std::uint64_t>& Changed)
{
    const TEntry& Entry = Entries_[Index];
    if (Entry.GroupKey.empty())
        return;
    const auto Group = Groups_.find(Entry.GroupKey);
    if (Group == Groups_.end())
        return;
    std::vector<std::uint64_t>& Members = Group->second;
    const auto Place = std::lower_bound(Members.begin(), Members.end(), Entry.Order);
    if (Place == Members.end() || *Place != Entry.Order)
        return;
    const bool WasFirst = Place == Members.begin();
    Members.erase(Place);
    if (Members.empty()) {
        Groups_.erase(Group);
        return;
    }
    if (WasFirst) {
        Entries_[IndexOf(Members.front())].Check.Problem = TRenameProblem::None;
        Changed.push_back(Members.front());
    }
}

std::vector<int> TRenameMarks::Append(const std::vector<TFileListRow>& Rows, int First)
{
    std::vector<std::uint64_t> Changed;
    // Grown as push_back grows it: reserving the exact size on every append
    // of a few rows would copy every entry each time.
    if (Rows.size() > Entries_.capacity())
        Entries_.reserve(std::max(Rows.size(), 2 * Entries_.capacity()));
    for (std::size_t Row = static_cast<std::size_t>(First); Row < Rows.size(); ++Row) {
        Entries_.push_back(MakeEntry(Rows[Row], NextOrder_++));
        Join(Entries_.size() - 1, Changed);
    }
    return RowsOf(Changed);
}

std::vector<int> TRenameMarks::Change(const std::vector<TFileListRow>& Rows, int Row)
{
    const auto Index = static_cast<std::size_t>(Row);
    std::vector<std::uint64_t> Changed{Entries_[Index].Order};
    Leave(Index, Changed);
    Entries_[Index] = MakeEntry(Rows[Index], Entries_[Index].Order);
    Join(Index, Changed);
    return RowsOf(Changed);
}

std::vector<int> TRenameMarks::Remove(int First, int Count)
{
    std::vector<std::uint64_t> Changed;
    const auto Begin = static_cast<std::size_t>(First);
    const auto End = Begin + static_cast<std::size_t>(Count);
    for (std::size_t Index = Begin; Index < End; ++Index)
        Leave(Index, Changed);
    Entries_.erase(Entries_.begin() + static_cast<std::ptrdiff_t>(Begin),
                   Entries_.begin() + static_cast<std::ptrdiff_t>(End));
    return RowsOf(Changed);
}

void TRenameMarks::Reorder(const std::vector<int>& NewOrder)
{
    std::vector<TEntry> Reordered;
    Reordered.reserve(Entries_.size());
    for (const int OldRow : NewOrder)
        Reordered.push_back(std::move(Entries_[static_cast<std::size_t>(OldRow)]));
    Entries_ = std::move(Reordered);
    Groups_.clear();
    NextOrder_ = 0;
    // A row's own check does not depend on the order; which row of a group
    // comes first does.
    for (TEntry& Entry : Entries_) {
        Entry.Order = NextOrder_++;
        if (Entry.GroupKey.empty())
            continue;
        std::vector<std::uint64_t>& Members = Groups_[Entry.GroupKey];
        Entry.Check.Problem = Members.empty() ? TRenameProblem::None : TRenameProblem::TakenByEarlierRow;
        Members.push_back(Entry.Order);
    }
}

void TRenameMarks::Rebuild(const std::vector<TFileListRow>& Rows)
{
    Entries_.clear();
    Groups_.clear();
    NextOrder_ = 0;
    Append(Rows, 0);
}

void TRenameMarks::Refresh(const std::vector<TFileListRow>& Rows)
{
    Folders_.Forget();
    Rebuild(Rows);
}
