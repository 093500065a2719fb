#include "util/renamemarks.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint64_t NoneTicked = std::numeric_limits<std::uint64_t>::max();

std::uint64_t FirstTicked(const std::vector<std::uint64_t>& Ticked)
{
    return Ticked.empty() ? NoneTicked : Ticked.front();
}

void InsertSorted(std::vector<std::uint64_t>& Orders, std::uint64_t Order)
{
    Orders.insert(std::lower_bound(Orders.begin(), Orders.end(), Order), Order);
}

void EraseSorted(std::vector<std::uint64_t>& Orders, std::uint64_t Order)
{
    const auto Place = std::lower_bound(Orders.begin(), Orders.end(), Order);
    if (Place != Orders.end() && *Place == Order)
        Orders.erase(Place);
}

// A name without the song's name or author still renames, but the user
// should see what it lacks.
unsigned FieldNotices(const TFileListRow& Row)
{
    unsigned Notices = NoNotice;
    if (Row.SubItems[TFileListRow::SongName].empty())
        Notices |= SongNameEmpty;
    if (Row.SubItems[TFileListRow::SongAuthor].empty())
        Notices |= SongAuthorEmpty;
    return Notices;
}

} // namespace

TRenameMarks::TEntry TRenameMarks::MakeEntry(const TFileListRow& Row, std::uint64_t Order)
{
    TEntry Entry{Order, Row.Checked, {}, {}};
    Entry.Check = CheckRename(Row.SubItems[TFileListRow::FullPath], Row.SubItems[TFileListRow::NewFileName], Folders_,
                              &Entry.GroupKey, Row.Identity);
    Entry.Check.Notices |= FieldNotices(Row);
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

// Gives Problem to the members after the order After, up to UpTo included.
void TRenameMarks::MarkMembers(const TGroup& Group, std::uint64_t After, std::uint64_t UpTo, TRenameProblem Problem,
                               std::vector<std::uint64_t>& Changed)
{
    auto Member = std::upper_bound(Group.Members.begin(), Group.Members.end(), After);
    for (; Member != Group.Members.end() && *Member <= UpTo; ++Member) {
        Entries_[IndexOf(*Member)].Check.Problem = Problem;
        Changed.push_back(*Member);
    }
}

// Puts the row in the group of the file it proposes. A row below a ticked
// member loses the file; a ticked row above the first ticked one takes it
// from the members between.
void TRenameMarks::Join(std::size_t Index, std::vector<std::uint64_t>& Changed)
{
    TEntry& Entry = Entries_[Index];
    if (Entry.GroupKey.empty())
        return;
    TGroup& Group = Groups_[Entry.GroupKey];
    const std::uint64_t Order = Entry.Order;
    const std::uint64_t FirstBefore = FirstTicked(Group.Ticked);
    if (Entry.Checked)
        InsertSorted(Group.Ticked, Order);
    const std::uint64_t FirstNow = FirstTicked(Group.Ticked);
    if (FirstNow < FirstBefore)
        MarkMembers(Group, FirstNow, FirstBefore, TRenameProblem::TakenByEarlierRow, Changed);
    InsertSorted(Group.Members, Order);
    Entries_[Index].Check.Problem = Order > FirstNow ? TRenameProblem::TakenByEarlierRow : TRenameProblem::None;
}

// Takes the row out of its group; when it was the first ticked one, the
// members up to the next ticked one get their file back.
void TRenameMarks::Leave(std::size_t Index, std::vector<std::uint64_t>& Changed)
{
    const TEntry& Entry = Entries_[Index];
    if (Entry.GroupKey.empty())
        return;
    const auto Found = Groups_.find(Entry.GroupKey);
    if (Found == Groups_.end())
        return;
    TGroup& Group = Found->second;
    const std::uint64_t FirstBefore = FirstTicked(Group.Ticked);
    EraseSorted(Group.Members, Entry.Order);
    EraseSorted(Group.Ticked, Entry.Order);
    if (Group.Members.empty()) {
        Groups_.erase(Found);
        return;
    }
    const std::uint64_t FirstNow = FirstTicked(Group.Ticked);
    if (FirstNow > FirstBefore)
        MarkMembers(Group, FirstBefore, FirstNow, TRenameProblem::None, Changed);
}

// Builds every group anew from the rows in display order.
void TRenameMarks::Regroup()
{
    Groups_.clear();
    for (TEntry& Entry : Entries_) {
        if (Entry.GroupKey.empty())
            continue;
        TGroup& Group = Groups_[Entry.GroupKey];
        Entry.Check.Problem = Group.Ticked.empty() ? TRenameProblem::None : TRenameProblem::TakenByEarlierRow;
        Group.Members.push_back(Entry.Order);
        if (Entry.Checked)
            Group.Ticked.push_back(Entry.Order);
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

std::vector<int> TRenameMarks::SetChecked(int Row, bool Checked)
{
    const auto Index = static_cast<std::size_t>(Row);
    if (Entries_[Index].Checked == Checked)
        return {};
    std::vector<std::uint64_t> Changed;
    Leave(Index, Changed);
    Entries_[Index].Checked = Checked;
    Join(Index, Changed);
    return RowsOf(Changed);
}

void TRenameMarks::InvertAllChecks()
{
    for (TEntry& Entry : Entries_)
        Entry.Checked = !Entry.Checked;
    Regroup();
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
    NextOrder_ = 0;
    for (TEntry& Entry : Entries_)
        Entry.Order = NextOrder_++;
    // A row's own check does not depend on the order; which ticked row of a
    // group comes first does.
    Regroup();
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
