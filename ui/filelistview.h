#pragma once

#include "ui/filelistmodel.h"

#include <QPersistentModelIndex>
#include <QTableView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QHeaderView;
class TFileListRowDelegate;
class TFileListSorter;

// The file list as the window works with it. Qt's own view reports a move of
// the selection from row A to row B as one change with B already selected,
// and on deleting the selected row selects the next one. This layer keeps the
// selection itself and reports one SelectItem per row whose selected state
// changes: A with false while no row is selected, then B with true; once for
// a deleted selected row while it still counts, after which no row is
// selected. Checkbox changes and re-sorts report nothing.
//
// A table of rows of one fixed height: adding rows costs the same however
// many the list already shows, where a tree lays out every row again.
class TFileListView final : public QTableView {
    Q_OBJECT
public:
    static constexpr int FullPathColumn = TFileListModel::ColumnCount - 1;

    explicit TFileListView(QWidget* Parent = nullptr);
    ~TFileListView() override;

    QHeaderView* header() const { return horizontalHeader(); }

    int Count() const { return Model_->Count(); }
    const TFileListRow& Row(int RowNumber) const { return Model_->Row(RowNumber); }
    const std::string& SubItem(int RowNumber, int SubItem) const;
    void SetSubItem(int RowNumber, int SubItem, std::string Text);
    bool Checked(int RowNumber) const { return Model_->Checked(RowNumber); }
    void SetChecked(int RowNumber, bool Checked) { Model_->SetChecked(RowNumber, Checked); }
    // Changes whenever rows leave the list: rows held by pointer since an
    // earlier value may be gone.
    std::uint64_t Removals() const { return Model_->Removals(); }
    // Inverts every row's check mark in one model change.
    void InvertAllChecks();

    // Appends at the end; the list is never re-sorted by adding. Returns the
    // new row's number.
    int AppendRow(TFileListRow Row);
    // Appends the rows at the end in one change.
    void AppendRows(std::vector<TFileListRow> Rows);
    // The same for rows made elsewhere (by the threads that read a drop),
    // which the list takes as they are.
    void AppendRows(std::vector<std::unique_ptr<TFileListRow>> Rows);
    void ReserveRows(int Total) { Model_->ReserveRows(Total); }

    // Reads the rows' folders anew and marks every row again.
    void RefreshRenameMarks() { Model_->RefreshRenameMarks(); }
    // Whether every row shows the mark of the folders as last read.
    bool RenameMarksSettled() const { return Model_->RenameMarksSettled(); }

    // The selected row, or -1.
    int Selected() const;
    bool IsRowSelected(int RowNumber) const { return RowNumber >= 0 && RowNumber == Selected(); }
    // Selects a row (or none with -1), reporting the changes.
    void SelectRow(int RowNumber);
    // Makes a row the selection without reporting it.
    void MakeSelectedSilently(int RowNumber);

    void DeleteRow(int RowNumber);
    // Deletes every row, as if one at a time from the last.
    void DeleteAllRows();
    // Deletes the checked rows, as if one at a time from the last.
    void DeleteCheckedRows();

    // A click on a column header: the first click on the sort column flips
    // the direction; another column becomes the sort column, ascending. The
    // arrow shows at once; the rows move when their order is worked out,
    // off the window's thread (Sorting() until then). Rows that join the
    // list meanwhile stay below them.
    void ClickHeader(int Column);
    int SortColumn() const { return SortColumn_; }
    bool SortAscending() const { return SortAscending_; }
    bool Sorting() const;

signals:
    void SelectItem(int RowNumber, bool Selected);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    void paintEvent(QPaintEvent* Event) override;
    bool viewportEvent(QEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    void OnQtSelectionChanged();
    void StartSort();
    void ApplySort(std::vector<int> NewOrder);
    // Deletes the rows that Doomed marks, from the last to the first, in
    // contiguous runs; the selected row is reported at its turn.
    void DeleteRowsWhere(const std::function<bool(int)>& Doomed);
    void RemoveRuns(const std::vector<std::pair<int, int>>& Runs);
    void DropSelectionQuietly();
    void FitRowHeight();
    void ForgetAccessibleCells();

    TFileListModel* Model_;
    TFileListRowDelegate* Delegate_;
    TFileListSorter* Sorter_;
    // Gathers half of a long column's texts for a sort beside the window's
    // thread.
    TSideThread Gatherer_;
    QPersistentModelIndex SelectedRow_;
    bool Quiet_ = false;
    int SortColumn_ = 0;
    bool SortAscending_ = true;
    // The rows the sort under way orders: those that were in the list when
    // it began, less those deleted since.
    int SortedRows_ = 0;
    bool SortStale_ = false;
};
