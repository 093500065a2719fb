#include "ui/filelistview.h"

#include "ui/filelistrowdelegate.h"
#include "ui/filelistsorter.h"
#include "ui/handlerguard.h"
#include "ui/keptscrollbar.h"

#include <QAccessible>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <numeric>

namespace {

constexpr int ColumnWidths[TFileListModel::ColumnCount] = {200, 200, 200, 150, 100, 150, 80};

// Up to this many runs of rows go one model change each; more go in one
// reset, since each change moves every row below it.
constexpr std::size_t RunsRemovedOneByOne = 16;

} // namespace

TFileListView::TFileListView(QWidget* Parent)
    : QTableView(Parent), Model_(new TFileListModel(this)), Delegate_(new TFileListRowDelegate(this)),
      Sorter_(new TFileListSorter(this, [this](std::vector<int> NewOrder) { ApplySort(std::move(NewOrder)); }))
{
    setModel(Model_);
    setItemDelegate(Delegate_);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBar(new TKeptScrollBar(Qt::Horizontal, this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBar(new TKeptScrollBar(Qt::Vertical, this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setContextMenuPolicy(Qt::CustomContextMenu);

    // Rows of one height, set here: the header then never asks a row for
    // its size, and its cost per row stays a few bytes.
    QHeaderView* Rows = verticalHeader();
    Rows->hide();
    Rows->setSectionResizeMode(QHeaderView::Fixed);
    FitRowHeight();

    QHeaderView* Header = horizontalHeader();
    Header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Header->setHighlightSections(false);
    Header->setSectionsClickable(true);
    Header->setSectionsMovable(false);
    Header->setStretchLastSection(false);
    Header->setSortIndicatorShown(false);
    Header->setMinimumSectionSize(50);
    for (int Column = 0; Column < TFileListModel::ColumnCount; ++Column)
        Header->resizeSection(Column, ColumnWidths[Column]);
    setColumnHidden(FullPathColumn, true);
    // Sorting copies a column's texts: like every bound handler it goes
    // through the error boundary.
    connect(Header, &QHeaderView::sectionClicked, this, Guarded(this, [this](int Column) { ClickHeader(Column); }));

    // The highlight of the selected row shows only while the list has focus.
    QPalette Colours = palette();
    Colours.setColor(QPalette::Inactive, QPalette::Highlight, Colours.color(QPalette::Inactive, QPalette::Base));
    Colours.setColor(QPalette::Inactive, QPalette::HighlightedText, Colours.color(QPalette::Inactive, QPalette::Text));
    setPalette(Colours);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFileListView::OnQtSelectionChanged);
    connect(Model_, &QAbstractItemModel::layoutChanged, this, &TFileListView::ForgetAccessibleCells);
    connect(Model_, &QAbstractItemModel::rowsRemoved, this, &TFileListView::ForgetAccessibleCells);
    connect(Model_, &QAbstractItemModel::modelReset, this, &TFileListView::ForgetAccessibleCells);
}

// A table offers screen readers one object per cell it was asked for, kept
// by position; once rows move or go, those would read other rows' cells. Qt
// renews them only while it knows a screen reader listens, so the list does
// it itself.
void TFileListView::ForgetAccessibleCells()
{
    QAccessibleInterface* Table = QAccessible::queryAccessibleInterface(this);
    if (Table == nullptr || Table->tableInterface() == nullptr)
        return;
    QAccessibleTableModelChangeEvent Reset(this, QAccessibleTableModelChangeEvent::ModelReset);
    Table->tableInterface()->modelChange(&Reset);
}

TFileListView::~TFileListView() = default;

void TFileListView::FitRowHeight()
{
    const int Height = Delegate_->RowHeight();
    verticalHeader()->setMinimumSectionSize(Height);
    verticalHeader()->setDefaultSectionSize(Height);
}

void TFileListView::changeEvent(QEvent* Event)
{
    QTableView::changeEvent(Event);
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange)
        FitRowHeight();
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
    AppendRows(std::move(Rows));
    return Count() - 1;
}

void TFileListView::AppendRows(std::vector<TFileListRow> Rows)
{
    std::vector<std::unique_ptr<TFileListRow>> Held;
    Held.reserve(Rows.size());
    for (TFileListRow& Row : Rows)
        Held.push_back(std::make_unique<TFileListRow>(std::move(Row)));
    AppendRows(std::move(Held));
}

void TFileListView::AppendRows(std::vector<std::unique_ptr<TFileListRow>> Rows)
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

// Runs are given from the last to the first.
void TFileListView::RemoveRuns(const std::vector<std::pair<int, int>>& Runs)
{
    if (Runs.empty())
        return;
    // A sort under way orders the rows it began with: those deleted now
    // leave it, and it begins again once the deletion is over.
    if (Sorter_->Running()) {
        for (const auto& [First, Count] : Runs)
            SortedRows_ -= std::max(0, std::min(First + Count, SortedRows_) - First);
        Sorter_->Cancel();
        SortStale_ = true;
    }
    const QModelIndex Current = currentIndex();
    auto Removed = [&](int RowNumber) {
        return std::any_of(Runs.begin(), Runs.end(), [RowNumber](const std::pair<int, int>& Run) {
            return RowNumber >= Run.first && RowNumber < Run.first + Run.second;
        });
    };
    if (Runs.size() > RunsRemovedOneByOne) {
        // The reset forgets the selection and the current row: the rows
        // that stay get them back, quietly.
        const int KeptSelected = Selected();
        const int KeptCurrent = Current.isValid() && !Removed(Current.row()) ? Current.row() : -1;
        auto Above = [&](int RowNumber) {
            int Gone = 0;
            for (const auto& [First, Count] : Runs)
                Gone += std::max(0, std::min(First + Count, RowNumber) - First);
            return RowNumber - Gone;
        };
        const int ScrolledTo = verticalScrollBar()->value();
        const QScopedValueRollback<bool> Silence(Quiet_, true);
        Model_->RemoveRunsAtOnce(Runs);
        if (KeptCurrent >= 0)
            selectionModel()->setCurrentIndex(Model_->index(Above(KeptCurrent), Current.column()),
                                              QItemSelectionModel::NoUpdate);
        SelectedRow_ = QPersistentModelIndex();
        if (KeptSelected >= 0) {
            SelectedRow_ = Model_->index(Above(KeptSelected), 0);
            selectionModel()->select(SelectedRow_, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        verticalScrollBar()->setValue(ScrolledTo);
        return;
    }
    for (const auto& [First, Count] : Runs) {
        // Qt's view would make the row after a removed current row current,
        // and so selected; after a deletion no row becomes selected.
        const QModelIndex Now = currentIndex();
        if (Now.isValid() && Now.row() >= First && Now.row() < First + Count) {
            const QScopedValueRollback<bool> Silence(Quiet_, true);
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
        Model_->RemoveRowRange(First, Count);
    }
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
    // The runs below the selected row go first; the selected row is reported
    // while it and the rows above it still count; then they go.
    auto RunsOf = [&Doomed](int First, int Last) {
        std::vector<std::pair<int, int>> Runs;
        for (int RowNumber = Last; RowNumber >= First;) {
            if (!Doomed(RowNumber)) {
                --RowNumber;
                continue;
            }
            int Start = RowNumber;
            while (Start > First && Doomed(Start - 1))
                --Start;
            Runs.emplace_back(Start, RowNumber - Start + 1);
            RowNumber = Start - 1;
        }
        return Runs;
    };
    const int SelectedNow = Selected();
    if (SelectedNow >= 0 && Doomed(SelectedNow)) {
        RemoveRuns(RunsOf(SelectedNow + 1, Count() - 1));
        DropSelectionQuietly();
        emit SelectItem(SelectedNow, false);
        // The handler may have changed the list.
        RemoveRuns(RunsOf(0, std::min(SelectedNow, Count() - 1)));
    } else {
        RemoveRuns(RunsOf(0, Count() - 1));
    }
    if (SortStale_) {
        SortStale_ = false;
        StartSort();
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
    QTableView::keyPressEvent(Event);
}

// The keys move from row to row as in a list: Home and End go to the first
// and the last row, Left and Right scroll sideways.
QModelIndex TFileListView::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers)
{
    switch (Action) {
    case MoveHome:
    case MoveEnd:
        return QTableView::moveCursor(Action, Modifiers | Qt::ControlModifier);
    case MoveLeft:
    case MoveRight: {
        QScrollBar* Bar = horizontalScrollBar();
        Bar->setValue(Bar->value() + (Action == MoveLeft ? -Bar->singleStep() : Bar->singleStep()));
        return currentIndex();
    }
    default:
        return QTableView::moveCursor(Action, Modifiers);
    }
}

bool TFileListView::viewportEvent(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        Delegate_->SetHoveredRow(indexAt(static_cast<QHoverEvent*>(Event)->position().toPoint()).row());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        Delegate_->SetHoveredRow(-1);
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(Event);
}

// The focus frame goes round the whole row with the focus.
void TFileListView::paintEvent(QPaintEvent* Event)
{
    QTableView::paintEvent(Event);
    const QModelIndex Current = currentIndex();
    if (!hasFocus() || !Current.isValid())
        return;
    QStyleOptionFocusRect Frame;
    Frame.initFrom(this);
    Frame.state |= QStyle::State_KeyboardFocusChange;
    const bool Highlighted = selectionModel()->isRowSelected(Current.row(), QModelIndex());
    Frame.backgroundColor = palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled,
                                            Highlighted ? QPalette::Highlight : QPalette::Window);
    const QHeaderView* Header = horizontalHeader();
    Frame.rect = QRect(-Header->offset(), rowViewportPosition(Current.row()), Header->length(),
                       rowHeight(Current.row()));
    QPainter Painter(viewport());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &Frame, &Painter, this);
}

// Qt repaints the cell that gains or loses the focus; the frame goes round
// the whole row.
void TFileListView::currentChanged(const QModelIndex& Current, const QModelIndex& Previous)
{
    QTableView::currentChanged(Current, Previous);
    viewport()->update();
}

void TFileListView::focusInEvent(QFocusEvent* Event)
{
    QTableView::focusInEvent(Event);
    viewport()->update();
}

void TFileListView::focusOutEvent(QFocusEvent* Event)
{
    QTableView::focusOutEvent(Event);
    viewport()->update();
}

void TFileListView::ClickHeader(int Column)
{
    if (Column == SortColumn_) {
        SortAscending_ = !SortAscending_;
    } else {
        SortColumn_ = Column;
        SortAscending_ = true;
    }
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(Column, SortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    SortedRows_ = Count();
    StartSort();
}

bool TFileListView::Sorting() const
{
    return Sorter_->Running();
}

void TFileListView::StartSort()
{
    if (SortedRows_ < 2) {
        Sorter_->Cancel();
        return;
    }
    Sorter_->Start(Model_->SortTexts(SortColumn_, SortedRows_, Gatherer_), SortAscending_);
}

void TFileListView::ApplySort(std::vector<int> NewOrder)
{
    // The rows that joined after the sort began stay below, in their order.
    const int Sorted = static_cast<int>(NewOrder.size());
    NewOrder.resize(static_cast<std::size_t>(Count()));
    std::iota(NewOrder.begin() + Sorted, NewOrder.end(), Sorted);
    const QScopedValueRollback<bool> Silence(Quiet_, true);
    THandlerGuard::Run(this, [&] { Model_->Reorder(NewOrder); });
}
