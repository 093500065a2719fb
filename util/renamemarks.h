#pragma once

#include "util/filelistrow.h"
#include "util/keynumbers.h"
#include "util/renameplan.h"
#include "util/sortedorders.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Whether each row of the list can be renamed as it stands, with today's
// ticks, kept in step with every change of the list, so that every problem
// shows before Rename. Rows that propose the same file form a group; a row
// loses the file to a ticked row higher in the list, as the rename would
// have it. A change touches only the rows whose mark it changes.
//
// Folders read anew can be caught up with a few rows at a time (Outdate,
// then RecheckSome until nothing is Outdated): a row keeps the mark it had
// until its turn comes, and every change of the list in between is marked
// against the folders as the source gives them then.
//
// Where folders are read elsewhere (on a thread of their own), Ready tells
// whether the source can answer for a row without reading the disk. A row
// it cannot answer for yet is left due, keeping the mark it had (none, when
// new), until RecheckSome finds it ready.
class TRenameMarks {
public:
    // The list's rows by their number in display order.
    using TRowOf = std::function<const TFileListRow&(int Row)>;
    using TReady = std::function<bool(const TFileListRow& Row)>;

    // Without Ready, the source reads what it lacks when asked.
    explicit TRenameMarks(TFolderSource& Folders, TReady Ready = {});
    ~TRenameMarks();
    TRenameMarks(const TRenameMarks&) = delete;
    TRenameMarks& operator=(const TRenameMarks&) = delete;

    // Makes room for this many rows in all: growing by doubling moves every
    // group and key, which at tens of thousands of rows takes longer than a
    // frame.
    void Reserve(std::size_t Rows);

    // Each operation mirrors one change of the list and returns the numbers
    // (after the change) of the rows whose mark changed.

    // Rows[First] onwards were appended.
    std::vector<int> Append(const std::vector<TFileListRow>& Rows, int First);
    // Rows[First] onwards were appended, to be checked by RecheckSome: a
    // whole batch of a drop checked at once would keep the window from its
    // events too long. Until then they have no mark.
    void AppendDue(const std::vector<TFileListRow>& Rows, int First);
    // Row was appended, to be checked by RecheckSome.
    void AppendDue(const TFileListRow& Row);
    // The new name or the fields of Rows[Row] changed.
    std::vector<int> Change(const std::vector<TFileListRow>& Rows, int Row);
    // The new name or the fields of row Row changed; NewRow is the row now.
    std::vector<int> Change(const TFileListRow& NewRow, int Row);
    // The tick of a row changed.
    std::vector<int> SetChecked(int Row, bool Checked);
    // Every row's tick was inverted.
    void InvertAllChecks();
    // Count rows from First were removed.
    std::vector<int> Remove(int First, int Count);
    // The rows whose flag is set in Doomed (one flag per row) were removed,
    // all at once.
    std::vector<int> RemoveWhere(const std::vector<bool>& Doomed);
    // The rows were put in a new order: NewOrder holds the old row numbers in
    // their new display order.
    void Reorder(const std::vector<int>& NewOrder);
    // Every row is checked anew, against the folders as last read.
    void Rebuild(const std::vector<TFileListRow>& Rows);
    // Every folder is read anew and every row checked again, whether Ready
    // or not: after a drop or a rename, when files on disk may have changed.
    void Refresh(const std::vector<TFileListRow>& Rows);
    void Refresh(const TRowOf& RowOf);

    // The folder source now gives other states than those the rows were
    // checked against: every row is due for a check again.
    void Outdate();
    // Whether a row is still due since the last Outdate.
    bool Outdated() const { return Cursor_ < Entries_.size(); }
    // Checks up to MaxRows of the rows that are due, from the top of the
    // list down; stops at the first due row that is not Ready.
    std::vector<int> RecheckSome(const TRowOf& RowOf, int MaxRows);
    // Whether the last RecheckSome stopped at a row that was not Ready.
    bool WaitingForFolders() const { return Waiting_; }

    TRenameCheck Mark(int Row) const;
    // The tick of a row, as the changes above left it: read here, a scan of
    // every row's tick stays in one array.
    bool Checked(int Row) const { return Entries_[static_cast<std::size_t>(Row)].Checked; }
    int Count() const { return static_cast<int>(Entries_.size()); }

private:
    struct TDetails;
    struct TGroup;
    struct TEntry {
        std::uint32_t Order;      // rises in display order; stays so when rows go
        std::uint32_t Group;      // NoGroup when the row cannot go ahead on its own
        std::uint32_t Generation; // of the folder states the row was checked against
        std::uint8_t Problem;     // TRenameProblem
        std::uint8_t Notices;     // TRenameNotice flags
        bool Checked;
        std::unique_ptr<TDetails> Details; // the rare rest of the check
    };

    TEntry MakeEntry(const TFileListRow& Row, std::uint32_t Order, std::string& GroupKey);
    bool IsReady(const TFileListRow& Row) const { return !Ready_ || Ready_(Row); }
    void LeaveDue(std::size_t Index);
    void PushDue(const TFileListRow& Row);
    std::vector<int> Recheck(const TRowOf& RowOf, int MaxRows, bool WaitForReady);
    void Update(std::size_t Index, const TFileListRow& Row, std::vector<std::uint32_t>& Changed);
    std::uint32_t GroupOf(std::string Key);
    void Release(std::uint32_t Group);
    void Join(std::size_t Index, std::vector<std::uint32_t>& Changed);
    void Leave(std::size_t Index, std::vector<std::uint32_t>& Changed);
    void MarkMembers(const TGroup& Group, std::uint32_t After, std::uint32_t UpTo, TRenameProblem Problem,
                     std::vector<std::uint32_t>& Changed);
    void Regroup();
    void Renumber();
    std::size_t IndexOf(std::uint32_t Order) const;
    std::vector<int> RowsOf(std::vector<std::uint32_t>& Orders) const;

    TFolderSource& Folders_;
    TReady Ready_;
    bool Waiting_ = false;
    std::vector<TEntry> Entries_;
    // Groups by the number of their key; the numbers of groups that went
    // are handed out again.
    TKeyNumbers GroupKeys_;
    std::vector<TGroup> Groups_;
    std::uint32_t NextOrder_ = 0;
    std::uint32_t Generation_ = 0;
    // The rows above it are checked against the folder states of Generation_.
    std::size_t Cursor_ = 0;
};
