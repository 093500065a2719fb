#include "util/renamemarks.h"

#include "util/reorderinplace.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint32_t NoGroup = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t NoneTicked = std::numeric_limits<std::uint32_t>::max();
// Up to this many rows removed at once leave their groups one by one; more
// are taken out of every group in one pass.
constexpr int RowsRemovedOneByOne = 16;

static_assert(static_cast<int>(TRenameProblem::TakenByEarlierRow) <= std::numeric_limits<std::uint8_t>::max());
static_assert((NameHidesFile | SongNameEmpty | SongAuthorEmpty) <= std::numeric_limits<std::uint8_t>::max());

std::uint32_t FirstTicked(const TSortedOrders& Ticked)
{
    return Ticked.Empty() ? NoneTicked : Ticked.Front();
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

// What few checks tell besides their problem and notices.
struct TRenameMarks::TDetails {
    TNameFault Fault;
    TNamingRules Rules;
    std::string ExistingName;
    std::size_t Length = 0;
};

// The rows that can go ahead and propose one file, in display order, and
// those of them that are ticked.
struct TRenameMarks::TGroup {
    TSortedOrders Members;
    TSortedOrders Ticked;
};

TRenameMarks::TRenameMarks(TFolderSource& Folders, TReady Ready) : Folders_(Folders), Ready_(std::move(Ready)) {}

TRenameMarks::~TRenameMarks() = default;

TRenameMarks::TEntry TRenameMarks::MakeEntry(const TFileListRow& Row, std::uint32_t Order, std::string& GroupKey)
{
    TRenameCheck Check = CheckRename(Row.SubItems[TFileListRow::FullPath], Row.SubItems[TFileListRow::NewFileName],
                                     Folders_, &GroupKey, Row.Identity);
    Check.Notices |= FieldNotices(Row);
    TEntry Entry{Order,
                 NoGroup,
                 Generation_,
                 static_cast<std::uint8_t>(Check.Problem),
                 static_cast<std::uint8_t>(Check.Notices),
                 Row.Checked,
                 nullptr};
    if (Check.Fault || Check.Rules != TNamingRules{} || !Check.ExistingName.empty() || Check.Length != 0)
        Entry.Details = std::make_unique<TDetails>(
            TDetails{std::move(Check.Fault), std::move(Check.Rules), std::move(Check.ExistingName), Check.Length});
    return Entry;
}

void TRenameMarks::Reserve(std::size_t Rows)
{
    Entries_.reserve(Rows);
    // A group has one row at least.
    Groups_.reserve(Rows);
    GroupKeys_.Reserve(Rows);
}

TRenameCheck TRenameMarks::Mark(int Row) const
{
    const TEntry& Entry = Entries_[static_cast<std::size_t>(Row)];
    TRenameCheck Check;
    Check.Problem = static_cast<TRenameProblem>(Entry.Problem);
    Check.Notices = Entry.Notices;
    if (Entry.Details) {
        Check.Fault = Entry.Details->Fault;
        Check.Rules = Entry.Details->Rules;
        Check.ExistingName = Entry.Details->ExistingName;
        Check.Length = Entry.Details->Length;
    }
    return Check;
}

std::uint32_t TRenameMarks::GroupOf(std::string Key)
{
    const std::uint32_t Group = GroupKeys_.Add(std::move(Key));
    if (Group >= Groups_.size())
        Groups_.resize(Group + 1);
    return Group;
}

// The group has no member left; its number goes to the next new group.
void TRenameMarks::Release(std::uint32_t Group)
{
    GroupKeys_.Remove(Group);
    Groups_[Group].Members.Clear();
    Groups_[Group].Ticked.Clear();
}

std::size_t TRenameMarks::IndexOf(std::uint32_t Order) const
{
    const auto Found = std::lower_bound(Entries_.begin(), Entries_.end(), Order,
                                        [](const TEntry& Entry, std::uint32_t Wanted) { return Entry.Order < Wanted; });
    return static_cast<std::size_t>(Found - Entries_.begin());
}

std::vector<int> TRenameMarks::RowsOf(std::vector<std::uint32_t>& Orders) const
{
    std::sort(Orders.begin(), Orders.end());
    Orders.erase(std::unique(Orders.begin(), Orders.end()), Orders.end());
    std::vector<int> Rows;
    Rows.reserve(Orders.size());
    for (const std::uint32_t Order : Orders) {
        const std::size_t Index = IndexOf(Order);
        if (Index < Entries_.size() && Entries_[Index].Order == Order)
            Rows.push_back(static_cast<int>(Index));
    }
    return Rows;
}

// Gives Problem to the members after the order After, up to UpTo included.
void TRenameMarks::MarkMembers(const TGroup& Group, std::uint32_t After, std::uint32_t UpTo, TRenameProblem Problem,
                               std::vector<std::uint32_t>& Changed)
{
    auto Member = std::upper_bound(Group.Members.Begin(), Group.Members.End(), After);
    for (; Member != Group.Members.End() && *Member <= UpTo; ++Member) {
        Entries_[IndexOf(*Member)].Problem = static_cast<std::uint8_t>(Problem);
        Changed.push_back(*Member);
    }
}

// Puts the row in the group of the file it proposes. A row below a ticked
// member loses the file; a ticked row above the first ticked one takes it
// from the members between.
void TRenameMarks::Join(std::size_t Index, std::vector<std::uint32_t>& Changed)
{
    TEntry& Entry = Entries_[Index];
    if (Entry.Group == NoGroup)
        return;
    TGroup& Group = Groups_[Entry.Group];
    const std::uint32_t Order = Entry.Order;
    const std::uint32_t FirstBefore = FirstTicked(Group.Ticked);
    if (Entry.Checked)
        Group.Ticked.Insert(Order);
    const std::uint32_t FirstNow = FirstTicked(Group.Ticked);
    if (FirstNow < FirstBefore)
        MarkMembers(Group, FirstNow, FirstBefore, TRenameProblem::TakenByEarlierRow, Changed);
    Group.Members.Insert(Order);
    Entries_[Index].Problem = static_cast<std::uint8_t>(Order > FirstNow ? TRenameProblem::TakenByEarlierRow
                                                                          : TRenameProblem::None);
}

// Takes the row out of its group; when it was the first ticked one, the
// members up to the next ticked one get their file back.
void TRenameMarks::Leave(std::size_t Index, std::vector<std::uint32_t>& Changed)
{
    const TEntry& Entry = Entries_[Index];
    if (Entry.Group == NoGroup)
        return;
    TGroup& Group = Groups_[Entry.Group];
    const std::uint32_t FirstBefore = FirstTicked(Group.Ticked);
    Group.Members.Erase(Entry.Order);
    Group.Ticked.Erase(Entry.Order);
    if (Group.Members.Empty()) {
        Release(Entry.Group);
        return;
    }
    const std::uint32_t FirstNow = FirstTicked(Group.Ticked);
    if (FirstNow > FirstBefore)
        MarkMembers(Group, FirstBefore, FirstNow, TRenameProblem::None, Changed);
}

// Builds the members of every group anew from the rows in display order,
// and each row's place in its group. The rows are sorted by group first, so
// that each group is visited once and in the order of its number: visiting
// the groups in display order would jump through memory for each row.
void TRenameMarks::Regroup()
{
    const std::size_t GroupCount = Groups_.size();
    std::vector<std::uint32_t> Start(GroupCount + 1, 0);
    for (const TEntry& Entry : Entries_)
        if (Entry.Group != NoGroup)
            ++Start[Entry.Group + 1];
    for (std::size_t Group = 0; Group < GroupCount; ++Group)
        Start[Group + 1] += Start[Group];
    std::vector<std::uint32_t> Next(Start.begin(), Start.end() - 1);
    // Each member's order, with its tick in the lowest bit.
    std::vector<std::uint64_t> Members(Start[GroupCount]);
    for (const TEntry& Entry : Entries_)
        if (Entry.Group != NoGroup)
            Members[Next[Entry.Group]++] = (std::uint64_t{Entry.Order} << 1) | (Entry.Checked ? 1 : 0);
    std::vector<std::uint32_t>& FirstTickedOf = Next;
    for (std::size_t Number = 0; Number < GroupCount; ++Number) {
        TGroup& Group = Groups_[Number];
        Group.Members.Clear();
        Group.Ticked.Clear();
        for (std::uint32_t Member = Start[Number]; Member < Start[Number + 1]; ++Member) {
            const auto Order = static_cast<std::uint32_t>(Members[Member] >> 1);
            Group.Members.Append(Order);
            if ((Members[Member] & 1) != 0)
                Group.Ticked.Append(Order);
        }
        FirstTickedOf[Number] = FirstTicked(Group.Ticked);
    }
    for (TEntry& Entry : Entries_)
        if (Entry.Group != NoGroup)
            Entry.Problem = static_cast<std::uint8_t>(Entry.Order > FirstTickedOf[Entry.Group]
                                                          ? TRenameProblem::TakenByEarlierRow
                                                          : TRenameProblem::None);
}

// Orders from 0 again, once the next one would not fit.
void TRenameMarks::Renumber()
{
    NextOrder_ = 0;
    for (TEntry& Entry : Entries_)
        Entry.Order = NextOrder_++;
    Regroup();
}

std::vector<int> TRenameMarks::Append(const std::vector<TFileListRow>& Rows, int First)
{
    std::vector<std::uint32_t> Changed;
    for (std::size_t Row = static_cast<std::size_t>(First); Row < Rows.size(); ++Row) {
        if (NextOrder_ == std::numeric_limits<std::uint32_t>::max())
            Renumber();
        if (!IsReady(Rows[Row])) {
            PushDue(Rows[Row]);
            continue;
        }
        const bool WasCurrent = !Outdated();
        std::string Key;
        Entries_.push_back(MakeEntry(Rows[Row], NextOrder_++, Key));
        if (!Key.empty())
            Entries_.back().Group = GroupOf(std::move(Key));
        Join(Entries_.size() - 1, Changed);
        if (WasCurrent)
            Cursor_ = Entries_.size();
    }
    return RowsOf(Changed);
}

void TRenameMarks::AppendDue(const std::vector<TFileListRow>& Rows, int First)
{
    for (std::size_t Row = static_cast<std::size_t>(First); Row < Rows.size(); ++Row)
        AppendDue(Rows[Row]);
}

void TRenameMarks::AppendDue(const TFileListRow& Row)
{
    if (NextOrder_ == std::numeric_limits<std::uint32_t>::max())
        Renumber();
    PushDue(Row);
}

// A row with no mark and no group yet, due for its check.
void TRenameMarks::PushDue(const TFileListRow& Row)
{
    if (!Outdated())
        Cursor_ = Entries_.size();
    Entries_.push_back(TEntry{NextOrder_++, NoGroup, Generation_ - 1, 0, NoNotice, Row.Checked, nullptr});
}

// The row is checked again once its folder is ready; until then it keeps
// its mark and its place in its group.
void TRenameMarks::LeaveDue(std::size_t Index)
{
    Entries_[Index].Generation = Generation_ - 1;
    Cursor_ = std::min(Cursor_, Index);
}

// Checks the row anew; a row that stays in its group at its place keeps it.
void TRenameMarks::Update(std::size_t Index, const TFileListRow& Row, std::vector<std::uint32_t>& Changed)
{
    TEntry& Old = Entries_[Index];
    std::string Key;
    TEntry New = MakeEntry(Row, Old.Order, Key);
    if (Old.Group != NoGroup && !Key.empty() && GroupKeys_.Key(Old.Group) == Key && Old.Checked == New.Checked) {
        New.Group = Old.Group;
        New.Problem = Old.Problem;
        Old = std::move(New);
        return;
    }
    Leave(Index, Changed);
    if (!Key.empty())
        New.Group = GroupOf(std::move(Key));
    Entries_[Index] = std::move(New);
    Join(Index, Changed);
}

std::vector<int> TRenameMarks::Change(const std::vector<TFileListRow>& Rows, int Row)
{
    return Change(Rows[static_cast<std::size_t>(Row)], Row);
}

std::vector<int> TRenameMarks::Change(const TFileListRow& NewRow, int Row)
{
    const auto Index = static_cast<std::size_t>(Row);
    if (!IsReady(NewRow)) {
        LeaveDue(Index);
        return {};
    }
    std::vector<std::uint32_t> Changed{Entries_[Index].Order};
    Update(Index, NewRow, Changed);
    return RowsOf(Changed);
}

// A row's own mark stays: ticked, it comes first among the ticked rows or
// stays below the first; unticked, no ticked row above it changes.
std::vector<int> TRenameMarks::SetChecked(int Row, bool Checked)
{
    TEntry& Entry = Entries_[static_cast<std::size_t>(Row)];
    if (Entry.Checked == Checked)
        return {};
    Entry.Checked = Checked;
    if (Entry.Group == NoGroup)
        return {};
    std::vector<std::uint32_t> Changed;
    TGroup& Group = Groups_[Entry.Group];
    const std::uint32_t FirstBefore = FirstTicked(Group.Ticked);
    if (Checked)
        Group.Ticked.Insert(Entry.Order);
    else
        Group.Ticked.Erase(Entry.Order);
    const std::uint32_t FirstNow = FirstTicked(Group.Ticked);
    if (FirstNow < FirstBefore)
        MarkMembers(Group, FirstNow, FirstBefore, TRenameProblem::TakenByEarlierRow, Changed);
    else if (FirstNow > FirstBefore)
        MarkMembers(Group, FirstBefore, FirstNow, TRenameProblem::None, Changed);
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
    if (Count > RowsRemovedOneByOne) {
        std::vector<bool> Doomed(Entries_.size(), false);
        std::fill(Doomed.begin() + First, Doomed.begin() + First + Count, true);
        return RemoveWhere(Doomed);
    }
    std::vector<std::uint32_t> Changed;
    const auto Begin = static_cast<std::size_t>(First);
    const auto End = Begin + static_cast<std::size_t>(Count);
    for (std::size_t Index = Begin; Index < End; ++Index)
        Leave(Index, Changed);
    Entries_.erase(Entries_.begin() + static_cast<std::ptrdiff_t>(Begin),
                   Entries_.begin() + static_cast<std::ptrdiff_t>(End));
    if (Cursor_ > Begin)
        Cursor_ = Cursor_ >= End ? Cursor_ - static_cast<std::size_t>(Count) : Begin;
    return RowsOf(Changed);
}

std::vector<int> TRenameMarks::RemoveWhere(const std::vector<bool>& Doomed)
{
    // The doomed members of each group, in display order: counted by group
    // first, then placed.
    const std::size_t GroupCount = Groups_.size();
    std::vector<std::uint32_t> Start(GroupCount + 1, 0);
    for (std::size_t Index = 0; Index < Entries_.size(); ++Index)
        if (Doomed[Index] && Entries_[Index].Group != NoGroup)
            ++Start[Entries_[Index].Group + 1];
    for (std::size_t Group = 0; Group < GroupCount; ++Group)
        Start[Group + 1] += Start[Group];
    std::vector<std::uint32_t> Gone(Start[GroupCount]);
    {
        std::vector<std::uint32_t> Next(Start.begin(), Start.end() - 1);
        for (std::size_t Index = 0; Index < Entries_.size(); ++Index)
            if (Doomed[Index] && Entries_[Index].Group != NoGroup)
                Gone[Next[Entries_[Index].Group]++] = Entries_[Index].Order;
    }

    const bool WasCurrent = !Outdated();
    std::size_t Kept = 0;
    std::size_t KeptAboveCursor = 0;
    for (std::size_t Index = 0; Index < Entries_.size(); ++Index) {
        if (Doomed[Index])
            continue;
        if (Index < Cursor_)
            ++KeptAboveCursor;
        if (Kept != Index)
            Entries_[Kept] = std::move(Entries_[Index]);
        ++Kept;
    }
    Entries_.erase(Entries_.begin() + static_cast<std::ptrdiff_t>(Kept), Entries_.end());
    Cursor_ = WasCurrent ? Kept : KeptAboveCursor;

    std::vector<std::uint32_t> Changed;
    std::vector<std::uint32_t> Released;
    for (std::uint32_t Number = 0; Number < GroupCount; ++Number) {
        if (Start[Number] == Start[Number + 1])
            continue;
        TGroup& Group = Groups_[Number];
        const std::uint32_t FirstBefore = FirstTicked(Group.Ticked);
        Group.Members.EraseAll(Gone.data() + Start[Number], Gone.data() + Start[Number + 1]);
        Group.Ticked.EraseAll(Gone.data() + Start[Number], Gone.data() + Start[Number + 1]);
        if (Group.Members.Empty()) {
            Group.Ticked.Clear();
            Released.push_back(Number);
            continue;
        }
        const std::uint32_t FirstNow = FirstTicked(Group.Ticked);
        if (FirstNow > FirstBefore)
            MarkMembers(Group, FirstBefore, FirstNow, TRenameProblem::None, Changed);
    }
    GroupKeys_.Remove(Released);
    return RowsOf(Changed);
}

void TRenameMarks::Reorder(const std::vector<int>& NewOrder)
{
    ReorderInPlace(Entries_, NewOrder);
    // The rows still due are now anywhere in the list.
    if (Outdated())
        Cursor_ = 0;
    // A row's own check does not depend on the order; which ticked row of a
    // group comes first does.
    Renumber();
}

void TRenameMarks::Rebuild(const std::vector<TFileListRow>& Rows)
{
    Entries_.clear();
    Groups_.clear();
    GroupKeys_.Clear();
    NextOrder_ = 0;
    Cursor_ = 0;
    Append(Rows, 0);
}

void TRenameMarks::Refresh(const std::vector<TFileListRow>& Rows)
{
    Refresh([&Rows](int Row) -> const TFileListRow& { return Rows[static_cast<std::size_t>(Row)]; });
}

void TRenameMarks::Refresh(const TRowOf& RowOf)
{
    Folders_.Forget();
    Outdate();
    while (Outdated())
        Recheck(RowOf, Count(), false);
}

void TRenameMarks::Outdate()
{
    ++Generation_;
    Cursor_ = 0;
}

std::vector<int> TRenameMarks::RecheckSome(const TRowOf& RowOf, int MaxRows)
{
    return Recheck(RowOf, MaxRows, true);
}

std::vector<int> TRenameMarks::Recheck(const TRowOf& RowOf, int MaxRows, bool WaitForReady)
{
    std::vector<std::uint32_t> Changed;
    Waiting_ = false;
    for (int Checked = 0; Checked < MaxRows && Cursor_ < Entries_.size();) {
        const std::size_t Index = Cursor_;
        if (Entries_[Index].Generation == Generation_) {
            ++Cursor_;
            continue;
        }
        const TFileListRow& Row = RowOf(static_cast<int>(Index));
        if (WaitForReady && !IsReady(Row)) {
            Waiting_ = true;
            break;
        }
        ++Cursor_;
        ++Checked;
        const TRenameCheck Before = Mark(static_cast<int>(Index));
        Update(Index, Row, Changed);
        if (Mark(static_cast<int>(Index)) != Before)
            Changed.push_back(Entries_[Index].Order);
    }
    return RowsOf(Changed);
}
