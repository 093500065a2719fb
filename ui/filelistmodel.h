#pragma once

#include "ui/filelistsorter.h"
#include "ui/freeingthread.h"
#include "util/filelistrow.h"
#include "util/renamemarks.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Platform {
class TFolderReader;
class TSystemFolderSource;
} // namespace Platform

// The rows of the file list. Column 0 shows the caption and the checkbox,
// column c >= 1 shows sub-item c - 1; the last column holds the full path and
// is hidden by the view. The "New Filename" cell of a row whose rename cannot
// go ahead, or whose name the user should look at, carries a warning or an
// information icon, and the reason as its tooltip and as its accessible
// description. The marks follow every change of a row, its tick included.
//
// The folders the marks look at are read on a thread of their own, and rows
// are checked against them a slice at a time from the event loop: a folder
// of 100,000 names takes longer to read than a frame. A row whose folder is
// still being read keeps the mark it had (none, when new) meanwhile.
class TFileListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 1 + TFileListRow::SubItemCount;
    static constexpr int NewFileNameColumn = 1 + TFileListRow::NewFileName;

    explicit TFileListModel(QObject* Parent = nullptr);
    ~TFileListModel() override;

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

    int Count() const { return static_cast<int>(Rows_.size()); }
    const TFileListRow& Row(int RowNumber) const { return *Rows_[static_cast<std::size_t>(RowNumber)]; }
    // The row's tick, without reaching for the row: the rows of a drop lie
    // all over memory, and commands scan every row's tick.
    bool Checked(int RowNumber) const { return Marks_->Checked(RowNumber); }

    // Each row held on its own: a sort or a removal moves pointers, not rows
    // of seven texts each.
    using TRows = std::vector<std::unique_ptr<TFileListRow>>;

    // Appends at the end; never re-sorts.
    void AppendRows(TRows NewRows);
    // Makes room for this many rows in all, so that appending moves none of
    // them nor of their marks.
    void ReserveRows(int Total);
    void SetSubItem(int RowNumber, int SubItem, std::string Text);
    void SetChecked(int RowNumber, bool Checked);
    void InvertAllChecks();
    // Counts the removals of rows so far: rows held by pointer since an
    // earlier count may be gone.
    std::uint64_t Removals() const { return Removals_; }
    // Removes rows First to First + Count - 1 in one change; their texts are
    // freed on another thread.
    void RemoveRowRange(int First, int Count);
    // Removes many runs of rows (First, Count), given from the last to the
    // first, in one reset of the model: a removal per run would move the
    // rows below it each time. Selection and persistent indexes are lost.
    void RemoveRunsAtOnce(const std::vector<std::pair<int, int>>& Runs);

    // Puts the rows in the order given by NewOrder (old row numbers, in their
    // new display order); persistent indexes follow their rows.
    void Reorder(const std::vector<int>& NewOrder);

    // The text a column sorts by: the caption for column 0, else its sub-item.
    const std::string& SortText(int RowNumber, int Column) const;
    // The sort texts of a column for the first RowCount rows, gathered on
    // this thread and Beside at once.
    TSortTexts SortTexts(int Column, int RowCount, TSideThread& Beside) const;

    // Reads the rows' folders anew and checks every row again: files on disk
    // may have changed (after a drop, after a rename).
    void RefreshRenameMarks();
    // Whether every row's mark is up to date with the folders as last read.
    bool RenameMarksSettled() const { return !Marks_->Outdated(); }

private:
    TSortTexts GatherSortTexts(int Column, int First, int Last) const;

    std::unique_ptr<TRenameMarks> NewMarks();
    template <class TDoomed>
    void DropRows(TDoomed Doomed, std::size_t DoomedCount);
    // Whether the folder of the row has been read; asks for it when not.
    bool FolderReady(const TFileListRow& Row);
    void SettleRenameMarksSoon();
    void SettleRenameMarks();
    void ShowRenameMarks(const std::vector<int>& RowNumbers);

    std::unique_ptr<Platform::TSystemFolderSource> Folders_;
    std::unique_ptr<Platform::TFolderReader> FolderReader_;
    // Folders asked of the reader and not installed yet.
    std::unordered_set<std::string> FoldersAsked_;
    QTimer Settler_;
    // Rows and marks taken out of the list are freed here, off the window's
    // thread; the marks it may still hold refer to Folders_.
    TFreeingThread Freeing_;
    TRows Rows_;
    std::unique_ptr<TRenameMarks> Marks_;
    std::uint64_t Removals_ = 0;
    mutable QIcon InformationIcon_;
    mutable QIcon WarningIcon_;
};
