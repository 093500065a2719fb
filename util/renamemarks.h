#pragma once

#include "util/filelistrow.h"
#include "util/renameplan.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Whether each row of the list can be renamed as it stands, with today's
// ticks, kept in step with every change of the list, so that every problem
// shows before Rename. Rows that propose the same file form a group; a row
// loses the file to a ticked row higher in the list, as the rename would
// have it. A change touches only the rows whose mark it changes.
class TRenameMarks {
public:
    explicit TRenameMarks(TFolderSource& Folders) : Folders_(Folders) {}

    // Each operation mirrors one change of the list and returns the numbers
    // (after the change) of the rows whose mark changed.

    // Rows[First] onwards were appended.
    std::vector<int> Append(const std::vector<TFileListRow>& Rows, int First);
    // The new name or the fields of Rows[Row] changed.
    std::vector<int> Change(const std::vector<TFileListRow>& Rows, int Row);
    // The tick of a row changed.
    std::vector<int> SetChecked(int Row, bool Checked);
    // Every row's tick was inverted.
    void InvertAllChecks();
    // Count rows from First were removed.
    std::vector<int> Remove(int First, int Count);
    // The rows were put in a new order: NewOrder holds the old row numbers in
    // their new display order.
    void Reorder(const std::vector<int>& NewOrder);
    // Every row is checked anew, against the folders as last read.
    void Rebuild(const std::vector<TFileListRow>& Rows);
    // Every folder is read anew and every row checked again: after a drop
    // or a rename, when files on disk may have changed.
    void Refresh(const std::vector<TFileListRow>& Rows);

    const TRenameCheck& Mark(int Row) const { return Entries_[static_cast<std::size_t>(Row)].Check; }
    int Count() const { return static_cast<int>(Entries_.size()); }

private:
    struct TEntry {
        std::uint64_t Order; // rises in display order; stays so when rows go
        bool Checked;
        std::string GroupKey; // empty when the row cannot go ahead on its own
        TRenameCheck Check;
    };
    // The rows that can go ahead and propose one file, in display order, and
    // those of them that are ticked.
    struct TGroup {
        std::vector<std::uint64_t> Members;
        std::vector<std::uint64_t> Ticked;
    };

    TEntry MakeEntry(const TFileListRow& Row, std::uint64_t Order);
    void Join(std::size_t Index, std::vector<std::uint64_t>& Changed);
    void Leave(std::size_t Index, std::vector<std::uint64_t>& Changed);
    void MarkMembers(const TGroup& Group, std::uint64_t After, std::uint64_t UpTo, TRenameProblem Problem,
                     std::vector<std::uint64_t>& Changed);
    void Regroup();
    std::size_t IndexOf(std::uint64_t Order) const;
    std::vector<int> RowsOf(std::vector<std::uint64_t>& Orders) const;

    TFolderSource& Folders_;
    std::vector<TEntry> Entries_;
    std::unordered_map<std::string, TGroup> Groups_;
    std::uint64_t NextOrder_ = 0;
};
