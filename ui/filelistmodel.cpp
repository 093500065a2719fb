#include "ui/filelistmodel.h"

#include "platform/folderreader.h"
#include "platform/foldersource.h"
#include "ui/utf8text.h"
#include "util/pathparts.h"
#include "util/reorderinplace.h"
#include "util/renamereport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QStyle>

#include <algorithm>

namespace {

// Asks for the memory at Address ahead of its use: rows made on the reading
// threads lie all over memory, and a scan waits for each one in turn.
void Prefetch(const void* Address)
{
#if defined(__GNUC__)
    __builtin_prefetch(Address);
#else
    (void)Address;
#endif
}

const char* const ColumnCaptions[TFileListModel::ColumnCount] = {
    "Filename", "New Filename", "SongName", "SongAuthor", "LevelAuthor", "Levels", "fullfilenameholder",
};

const QList<int> MarkRoles = {Qt::DecorationRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole};

// Rows are checked from the event loop in slices of about this long, well
// inside a frame.
constexpr qint64 SettleSliceMilliseconds = 4;
constexpr int RowsCheckedAtOnce = 64;
// Up to this many persistent indexes look for their row's new place after a
// sort one by one, each in a pass over the new order.
constexpr qsizetype PersistentIndexesFoundOneByOne = 8;
// How often the marks look for a folder still being read.
constexpr int FolderPollMilliseconds = 5;

QIcon MarkIcon(TMarkSeverity Severity)
{
    return QApplication::style()->standardIcon(Severity == TMarkSeverity::Warning ? QStyle::SP_MessageBoxWarning
                                                                                  : QStyle::SP_MessageBoxInformation);
}

// The style looks an icon up in the icon theme on the disk and decodes it
// every time; the list asks for one per marked cell it paints, and a screen
// reader for one per cell it reads.
const QIcon& CachedMarkIcon(TMarkSeverity Severity, QIcon& Information, QIcon& Warning)
{
    QIcon& Icon = Severity == TMarkSeverity::Warning ? Warning : Information;
    if (Icon.isNull())
        Icon = MarkIcon(Severity);
    return Icon;
}

} // namespace

TFileListModel::TFileListModel(QObject* Parent)
    : QAbstractTableModel(Parent), Folders_(std::make_unique<Platform::TSystemFolderSource>()),
      FolderReader_(std::make_unique<Platform::TFolderReader>()), Marks_(NewMarks())
{
    Settler_.setSingleShot(true);
    connect(&Settler_, &QTimer::timeout, this, &TFileListModel::SettleRenameMarks);
}

TFileListModel::~TFileListModel() = default;

int TFileListModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : Count();
}

int TFileListModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : ColumnCount;
}

const std::string& TFileListModel::SortText(int RowNumber, int Column) const
{
    const TFileListRow& Row = this->Row(RowNumber);
    return Column == 0 ? Row.Caption : Row.SubItems[static_cast<std::size_t>(Column - 1)];
}

// A list of tens of thousands of rows is gathered in two halves at once, the
// window's thread waiting for the other: copying 100,000 names took the
// window up to 18 ms on one thread, most of it the first touch of the
// buffer's fresh pages, which each thread now pays for its own half only.
TSortTexts TFileListModel::SortTexts(int Column, int RowCount, TSideThread& Beside) const
{
    constexpr int RowsWorthTwoThreads = 16384;
    if (RowCount < RowsWorthTwoThreads)
        return GatherSortTexts(Column, 0, RowCount);
    const int Half = RowCount / 2;
    // The rows stay as they are meanwhile: this thread, the only one that
    // changes them, waits for the other.
    TSortTexts Texts;
    TSortTexts Later;
    Beside.RunBoth([&] { Later = GatherSortTexts(Column, Half, RowCount); },
                   [&] { Texts = GatherSortTexts(Column, 0, Half); });
    Texts.Follow(std::move(Later));
    return Texts;
}

TSortTexts TFileListModel::GatherSortTexts(int Column, int First, int Last) const
{
    // One pass over rows that lie all over memory, each fetched a few rows
    // ahead of its copy. The room is a guess that pages never written to
    // make cheap; a longer column moves the texts once or twice.
    constexpr std::size_t GuessedBytesPerText = 256;
    constexpr int FetchAhead = 8;
    TSortTexts Texts;
    Texts.Reserve(Last - First, static_cast<std::size_t>(Last - First) * GuessedBytesPerText);
    for (int RowNumber = First; RowNumber < Last; ++RowNumber) {
        if (RowNumber + FetchAhead < Last)
            Prefetch(&SortText(RowNumber + FetchAhead, Column));
        if (RowNumber + FetchAhead / 2 < Last)
            Prefetch(SortText(RowNumber + FetchAhead / 2, Column).data());
        Texts.Add(SortText(RowNumber, Column));
    }
    return Texts;
}

QVariant TFileListModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || Index.row() >= Count())
        return {};
    if (Index.column() == NewFileNameColumn &&
        (Role == Qt::DecorationRole || Role == Qt::ToolTipRole || Role == Qt::AccessibleDescriptionRole)) {
        const TRenameCheck& Mark = Marks_->Mark(Index.row());
        if (const TMarkSeverity Severity = MarkSeverity(Mark); Severity != TMarkSeverity::None) {
            if (Role == Qt::DecorationRole)
                return CachedMarkIcon(Severity, InformationIcon_, WarningIcon_);
            return ToQString(RenameMarkText(Mark));
        }
        if (Role != Qt::ToolTipRole)
            return {};
    }
    if (Role == Qt::DisplayRole || Role == Qt::ToolTipRole) {
        const std::string& Text = SortText(Index.row(), Index.column());
        return ToQString(Text);
    }
    if (Role == Qt::CheckStateRole && Index.column() == 0)
        return Row(Index.row()).Checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool TFileListModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    if (!Index.isValid() || Index.column() != 0 || Role != Qt::CheckStateRole)
        return false;
    SetChecked(Index.row(), Value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags Flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (Index.column() == 0)
        Flags |= Qt::ItemIsUserCheckable;
    return Flags;
}

QVariant TFileListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= ColumnCount)
        return {};
    if (Role == Qt::DisplayRole)
        return QString::fromLatin1(ColumnCaptions[Section]);
    // A new sort column starts ascending when the header flips it itself.
    if (Role == Qt::InitialSortOrderRole)
        return Qt::AscendingOrder;
    return {};
}

void TFileListModel::AppendRows(TRows NewRows)
{
    if (NewRows.empty())
        return;
    // Rows join in batches while a drop is read: the window paints them.
    Freeing_.PutOffReturningPages();
    const int First = Count();
    beginInsertRows(QModelIndex(), First, First + static_cast<int>(NewRows.size()) - 1);
    for (std::unique_ptr<TFileListRow>& Row : NewRows) {
        Marks_->AppendDue(*Row);
        Rows_.push_back(std::move(Row));
    }
    endInsertRows();
    SettleRenameMarksSoon();
}

void TFileListModel::ReserveRows(int Total)
{
    // Growing by at least half keeps many small drops from moving every row each time.
    const auto Needed = static_cast<std::size_t>(Total);
    if (Needed > Rows_.capacity()) {
        const std::size_t Room = std::max(Needed, Rows_.capacity() + Rows_.capacity() / 2);
        Rows_.reserve(Room);
        Marks_->Reserve(Room);
    }
}

void TFileListModel::SetSubItem(int RowNumber, int SubItem, std::string Text)
{
    TFileListRow& Row = *Rows_[static_cast<std::size_t>(RowNumber)];
    std::string& Cell = Row.SubItems[static_cast<std::size_t>(SubItem)];
    if (Cell == Text)
        return;
    Cell = std::move(Text);
    const QModelIndex Changed = index(RowNumber, SubItem + 1);
    emit dataChanged(Changed, Changed, {Qt::DisplayRole, Qt::ToolTipRole});
    // The new name follows every change of the song's name and author, so
    // its change brings the whole mark up to date.
    if (SubItem == TFileListRow::NewFileName) {
        ShowRenameMarks(Marks_->Change(Row, RowNumber));
        SettleRenameMarksSoon();
    }
}

void TFileListModel::SetChecked(int RowNumber, bool Checked)
{
    bool& Flag = Rows_[static_cast<std::size_t>(RowNumber)]->Checked;
    if (Flag == Checked)
        return;
    Flag = Checked;
    const QModelIndex Changed = index(RowNumber, 0);
    emit dataChanged(Changed, Changed, {Qt::CheckStateRole});
    // A ticked row higher in the list takes its file from the rows below it.
    ShowRenameMarks(Marks_->SetChecked(RowNumber, Checked));
}

void TFileListModel::InvertAllChecks()
{
    if (Rows_.empty())
        return;
    for (const std::unique_ptr<TFileListRow>& Row : Rows_)
        Row->Checked = !Row->Checked;
    Marks_->InvertAllChecks();
    emit dataChanged(index(0, 0), index(Count() - 1, 0), {Qt::CheckStateRole});
    emit dataChanged(index(0, NewFileNameColumn), index(Count() - 1, NewFileNameColumn), MarkRoles);
}

// The rows that Doomed marks leave the list, the others keeping their order,
// and are freed on the freeing thread. Only the smaller side is copied: a new
// vector for 100,000 pointers costs the window's thread hundreds of page
// faults, so when most rows go the whole old vector goes with them.
template <class TDoomed>
void TFileListModel::DropRows(TDoomed Doomed, std::size_t DoomedCount)
{
    if (DoomedCount * 2 > Rows_.size()) {
        TRows Kept;
        Kept.reserve(Rows_.size() - DoomedCount);
        for (std::size_t RowNumber = 0; RowNumber < Rows_.size(); ++RowNumber)
            if (!Doomed(RowNumber))
                Kept.push_back(std::move(Rows_[RowNumber]));
        Freeing_.Free(std::exchange(Rows_, std::move(Kept)));
        return;
    }
    TRows Gone;
    Gone.reserve(DoomedCount);
    std::size_t Kept = 0;
    for (std::size_t RowNumber = 0; RowNumber < Rows_.size(); ++RowNumber) {
        if (Doomed(RowNumber))
            Gone.push_back(std::move(Rows_[RowNumber]));
        else
            Rows_[Kept++] = std::move(Rows_[RowNumber]);
    }
    Rows_.resize(Kept);
    Freeing_.Free(std::move(Gone));
}

void TFileListModel::RemoveRowRange(int First, int Count)
{
    if (Count <= 0)
        return;
    beginRemoveRows(QModelIndex(), First, First + Count - 1);
    ++Removals_;
    std::vector<int> Changed;
    if (Count == this->Count()) {
        Freeing_.Free(std::exchange(Rows_, {}));
        // A list emptied starts with marks of its own: taking 100,000 rows out
        // of the old ones one by one takes longer than freeing them.
        Freeing_.Free(std::exchange(Marks_, NewMarks()));
    } else {
        const auto Begin = static_cast<std::size_t>(First);
        const auto End = Begin + static_cast<std::size_t>(Count);
        DropRows([Begin, End](std::size_t RowNumber) { return RowNumber >= Begin && RowNumber < End; },
                 static_cast<std::size_t>(Count));
        Changed = Marks_->Remove(First, Count);
    }
    endRemoveRows();
    ShowRenameMarks(Changed);
}

void TFileListModel::RemoveRunsAtOnce(const std::vector<std::pair<int, int>>& Runs)
{
    if (Runs.empty())
        return;
    beginResetModel();
    ++Removals_;
    std::vector<bool> Doomed(Rows_.size(), false);
    std::size_t DoomedCount = 0;
    for (const auto& [First, Count] : Runs) {
        std::fill(Doomed.begin() + First, Doomed.begin() + First + Count, true);
        DoomedCount += static_cast<std::size_t>(Count);
    }
    DropRows([&Doomed](std::size_t RowNumber) { return Doomed[RowNumber]; }, DoomedCount);
    // The marks of the rows that stay change where a removed row held their
    // name; the reset shows every row anew anyway.
    Marks_->RemoveWhere(Doomed);
    endResetModel();
}

void TFileListModel::Reorder(const std::vector<int>& NewOrder)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    ReorderInPlace(Rows_, NewOrder);
    Marks_->Reorder(NewOrder);
    // The view keeps a handful of persistent indexes (the current row, the
    // selection): each finds its row's new place in one pass. Many (the
    // cells a screen reader has read) share a map of every row's new place.
    const QModelIndexList Before = persistentIndexList();
    QModelIndexList After;
    After.reserve(Before.size());
    std::vector<int> NewRowOf;
    if (Before.size() > PersistentIndexesFoundOneByOne) {
        NewRowOf.resize(NewOrder.size());
        for (std::size_t NewRow = 0; NewRow < NewOrder.size(); ++NewRow)
            NewRowOf[static_cast<std::size_t>(NewOrder[NewRow])] = static_cast<int>(NewRow);
    }
    for (const QModelIndex& Old : Before) {
        const int NewRow = !NewRowOf.empty()
                               ? NewRowOf[static_cast<std::size_t>(Old.row())]
                               : static_cast<int>(std::find(NewOrder.begin(), NewOrder.end(), Old.row()) -
                                                  NewOrder.begin());
        After.push_back(index(NewRow, Old.column()));
    }
    changePersistentIndexList(Before, After);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::unique_ptr<TRenameMarks> TFileListModel::NewMarks()
{
    return std::make_unique<TRenameMarks>(*Folders_, [this](const TFileListRow& Row) { return FolderReady(Row); });
}

bool TFileListModel::FolderReady(const TFileListRow& Row)
{
    std::string Folder = FolderPart(Row.SubItems[TFileListRow::FullPath]);
    if (Folders_->Has(Folder))
        return true;
    if (FoldersAsked_.insert(Folder).second)
        FolderReader_->Request(std::move(Folder));
    return false;
}

void TFileListModel::RefreshRenameMarks()
{
    Freeing_.Free(Folders_->TakeAll());
    FolderReader_->Discard();
    FoldersAsked_.clear();
    Marks_->Outdate();
    SettleRenameMarksSoon();
}

void TFileListModel::SettleRenameMarksSoon()
{
    if (Marks_->Outdated() && !Settler_.isActive())
        Settler_.start(0);
}

// Installs the folders read so far, then checks the rows that are due for a
// slice of time; comes back while any is left.
void TFileListModel::SettleRenameMarks()
{
    for (auto& [Folder, State] : FolderReader_->TakeRead()) {
        FoldersAsked_.erase(Folder);
        Folders_->Install(Folder, std::move(State));
    }
    const TRenameMarks::TRowOf RowOf = [this](int RowNumber) -> const TFileListRow& { return Row(RowNumber); };
    QElapsedTimer Slice;
    Slice.start();
    while (Marks_->Outdated() && Slice.elapsed() < SettleSliceMilliseconds) {
        ShowRenameMarks(Marks_->RecheckSome(RowOf, RowsCheckedAtOnce));
        if (Marks_->WaitingForFolders())
            break;
    }
    if (Marks_->Outdated())
        Settler_.start(Marks_->WaitingForFolders() ? FolderPollMilliseconds : 0);
}

void TFileListModel::ShowRenameMarks(const std::vector<int>& RowNumbers)
{
    for (const int RowNumber : RowNumbers) {
        const QModelIndex Changed = index(RowNumber, NewFileNameColumn);
        emit dataChanged(Changed, Changed, MarkRoles);
    }
}
