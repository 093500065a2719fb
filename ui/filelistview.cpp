#include "ui/filelistview.h"

#include "ui/handlerguard.h"
#include "ui/utf8text.h"

#include <QCollator>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScopedValueRollback>

#include <algorithm>
#include <numeric>

namespace {

constexpr int ColumnWidths[TFileListModel::ColumnCount] = {200, 200, 200, 150, 100, 150, 80};

} // namespace

TFileListView::TFileListView(QWidget* Parent) : QTreeView(Parent), Model_(new TFileListModel(this))
{
    setModel(Model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setContextMenuPolicy(Qt::CustomContextMenu);

    QHeaderView* Header = header();
    Header->setSectionsClickable(true);
    Header->setSectionsMovable(false);
    Header->setStretchLastSection(false);
    Header->setSortIndicatorShown(false);
    Header->setMinimumSectionSize(50);
    for (int Column = 0; Column < TFileListModel::ColumnCount; ++Column)
        Header->resizeSection(Column, ColumnWidths[Column]);
    setColumnHidden(FullPathColumn, true);
    // Sorting runs the locale's collation on every row: like every bound
    // handler it goes through the error boundary.
    connect(Header, &QHeaderView::sectionClicked, this, Guarded(this, [this](int Column) { ClickHeader(Column); }));

    // The highlight of the selected row shows only while the list has focus.
    QPalette Colours = palette();
    Colours.setColor(QPalette::Inactive, QPalette::Highlight, Colours.color(QPalette::Inactive, QPalette::Base));
    Colours.setColor(QPalette::Inactive, QPalette::HighlightedText, Colours.color(QPalette::Inactive, QPalette::Text));
    setPalette(Colours);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFileListView::OnQtSelectionChanged);
}

const std::string& TFileListView::SubItem(int RowNumber, int SubItem) const
{
    return Row(RowNumber).SubItems[static_cast<std::size_t>(SubItem)];
}

void TFileListView::SetSubItem(int RowNumber, int SubItem, std::string Text)
{
    Model_->SetSubItem(RowNumber, SubItem, std::move(Text));
}

void TFileListView::InvertAllChecks()
{
    Model_->InvertAllChecks();
}

int TFileListView::AppendRow(TFileListRow Row)
{
    std::vector<TFileListRow> Rows;
    Rows.push_back(std::move(Row));
    Model_->AppendRows(std::move(Rows));
    return Count() - 1;
}

void TFileListView::AppendRows(std::vector<TFileListRow> Rows)
{
    Model_->AppendRows(std::move(Rows));
}

int TFileListView::Selected() const
{
    return SelectedRow_.isValid() ? SelectedRow_.row() : -1;
}

void TFileListView::SelectRow(int RowNumber)
{
    if (RowNumber < 0) {
        selectionModel()->clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(Model_->index(RowNumber, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFileListView::MakeSelectedSilently(int RowNumber)
{
    const QScopedValueRollback<bool> Silence(Quiet_, true);
    SelectedRow_ = Model_->index(RowNumber, 0);
    selectionModel()->setCurrentIndex(SelectedRow_, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFileListView::OnQtSelectionChanged()
{
    if (Quiet_)
        return;
    const QModelIndexList Rows = selectionModel()->selectedRows();
    const QPersistentModelIndex Now = Rows.isEmpty() ? QPersistentModelIndex() : QPersistentModelIndex(Rows.first());
    if (Now == SelectedRow_)
        return;
    if (SelectedRow_.isValid()) {
        const int Lost = SelectedRow_.row();
        SelectedRow_ = QPersistentModelIndex();
        emit SelectItem(Lost, false);
    }
    // A handler of the deselection may itself have moved the selection on.
    if (Now.isValid() && !SelectedRow_.isValid() && selectionModel()->isSelected(Now)) {
        SelectedRow_ = Now;
        emit SelectItem(Now.row(), true);
    }
}

void TFileListView::DropSelectionQuietly()
{
    const QScopedValueRollback<bool> Silence(Quiet_, true);
    SelectedRow_ = QPersistentModelIndex();
    selectionModel()->clear();
}

void TFileListView::RemoveRange(int First, int Count)
{
    if (Count <= 0)
        return;
    // Qt's view would make the row after a removed current row current, and
    // so selected; after a deletion no row becomes selected.
    const QModelIndex Current = currentIndex();
    if (Current.isValid() && Current.row() >= First && Current.row() < First + Count) {
        const QScopedValueRollback<bool> Silence(Quiet_, true);
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    Model_->RemoveRowRange(First, Count);
}

void TFileListView::DeleteRow(int RowNumber)
{
    DeleteRowsWhere([RowNumber](int Candidate) { return Candidate == RowNumber; });
}

void TFileListView::DeleteAllRows()
{
    DeleteRowsWhere([](int) { return true; });
}

void TFileListView::DeleteCheckedRows()
{
    DeleteRowsWhere([this](int Candidate) { return Checked(Candidate); });
}

void TFileListView::DeleteRowsWhere(const std::function<bool(int)>& Doomed)
{
    int Last = Count() - 1;
    while (Last >= 0) {
        if (!Doomed(Last)) {
            --Last;
            continue;
        }
        int First = Last;
        while (First > 0 && Doomed(First - 1))
            --First;
        const int SelectedNow = Selected();
        if (SelectedNow >= First && SelectedNow <= Last) {
            // The rows below the selected one go first; the selected row is
            // reported while it and the rows above it still count.
            RemoveRange(SelectedNow + 1, Last - SelectedNow);
            DropSelectionQuietly();
            emit SelectItem(SelectedNow, false);
            Last = std::min(SelectedNow, Count() - 1);
            continue;
        }
        RemoveRange(First, Last - First + 1);
        Last = std::min(First - 1, Count() - 1);
    }
}

void TFileListView::keyPressEvent(QKeyEvent* Event)
{
    // The space bar ticks the row with the focus, whichever cell is current.
    const QModelIndex Current = currentIndex();
    if ((Event->key() == Qt::Key_Space || Event->key() == Qt::Key_Select) && Event->modifiers() == Qt::NoModifier &&
        Current.isValid()) {
        SetChecked(Current.row(), !Checked(Current.row()));
        Event->accept();
        return;
    }
    QTreeView::keyPressEvent(Event);
}

void TFileListView::ClickHeader(int Column)
{
    if (Column == SortColumn_) {
        SortAscending_ = !SortAscending_;
    } else {
        SortColumn_ = Column;
        SortAscending_ = true;
    }
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(Column, SortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    Resort();
}

void TFileListView::Resort()
{
    if (Count() < 2)
        return;
    // The C locale has no collation of its own, and Qt's stand-in for it
    // ignores the case setting; the common root order serves there.
    QLocale Locale;
    if (Locale.language() == QLocale::C)
        Locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator Collator(Locale);
    Collator.setCaseSensitivity(Qt::CaseInsensitive);
    // One key per row: comparing through the collator each time is far slower.
    std::vector<QCollatorSortKey> Keys;
    Keys.reserve(static_cast<std::size_t>(Count()));
    for (int RowNumber = 0; RowNumber < Count(); ++RowNumber) {
        const std::string& Text = Model_->SortText(RowNumber, SortColumn_);
        Keys.push_back(Collator.sortKey(ToQString(Text)));
    }
    std::vector<int> Order(static_cast<std::size_t>(Count()));
    std::iota(Order.begin(), Order.end(), 0);
    const bool Ascending = SortAscending_;
    std::stable_sort(Order.begin(), Order.end(), [&](int Left, int Right) {
        const int Comparison = Keys[static_cast<std::size_t>(Left)].compare(Keys[static_cast<std::size_t>(Right)]);
        return Ascending ? Comparison < 0 : Comparison > 0;
    });
    const QScopedValueRollback<bool> Silence(Quiet_, true);
    Model_->Reorder(Order);
}
