#include "ui/mainunit.h"

#include "platform/archive/songpackagereader.h"
#include "platform/foldersource.h"
#include "platform/renamebatch.h"
#include "ui/droppedfiles.h"
#include "ui/dropprogress.h"
#include "ui/filelistview.h"
#include "ui/handlerguard.h"
#include "ui/messagedialog.h"
#include "ui/utf8text.h"
#include "ui/windowplacement.h"
#include "util/brelt_versioninfo.h"
#include "util/newfilename.h"
#include "util/pathparts.h"
#include "util/renamereport.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>

TVorskForm* VorskForm = nullptr;

namespace {

constexpr int Margin = 8;
constexpr int DesignedClientWidth = 1269;
constexpr int DesignedClientHeight = 545;
constexpr QPoint DesignedPosition(2138, 510);

const char* const TagProperty = "Tag";

// The program's texts break lines with CR LF; Qt's widgets break at LF.
QString DialogText(const std::string& Text)
{
    return ToQString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The first rows of a drop show at once; after that the list catches up now
// and then only: laying it out, painting it and marking the rows that join
// cost far more than making the rows, and in slices of this size each
// catch-up stays short.
constexpr int ListCatchUpMilliseconds = 120;
// The rows made on one tick of a drop at most, so that the window answers
// in between however much is ready.
constexpr std::size_t RowsAtOnce = 1024;
// A drop does not begin inside another handler's dialog; it looks again
// after this long.
constexpr int HandlerRetryMilliseconds = 20;

int WorkerCountSetting = TVorskForm::DefaultWorkerCount();
int ReadAheadSetting = 2048;

std::string NewFileNameOf(const TFileListRow& Row)
{
    return ComposeNewFileName(Row.SubItems[TFileListRow::SongAuthor], Row.SubItems[TFileListRow::SongName],
                              Row.SubItems[TFileListRow::Levels], Row.Caption);
}

} // namespace

static void LoadWindowResources()
{
    // Resources of a static library are registered by hand.
    Q_INIT_RESOURCE(resources);
}

// Qt presents a top-level widget that is not a main window or a dialog as a
// plain pane; screen readers name and announce windows by the frame role.
static QAccessibleInterface* FormAccessibleInterface(const QString& ClassName, QObject* Object)
{
    if (ClassName == QLatin1String(TVorskForm::staticMetaObject.className()) && Object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(Object), QAccessible::Window);
    return nullptr;
}

static void PresentFormAsWindow()
{
    static const bool Installed = [] {
        QAccessible::installFactory(FormAccessibleInterface);
        return true;
    }();
    (void)Installed;
}

TVorskForm::TVorskForm(QWidget* Parent) : QWidget(Parent)
{
    LoadWindowResources();
    PresentFormAsWindow();
    setObjectName(QStringLiteral("VorskForm"));
    setWindowIcon(QIcon(QStringLiteral(":/VorskRenamer.png")));
    setWindowTitle(QStringLiteral("VorskForm"));
    setAcceptDrops(true);
    Workers_ = std::make_unique<Platform::TPackageReadPool>(
        WorkerCountSetting, static_cast<std::size_t>(ReadAheadSetting),
        [Scratch = ScratchFolder_](const std::string& FileName, int Worker) {
            return Platform::ReadSongPackage(FileName, *Scratch, Platform::WorkerScratchFileName(Worker));
        });
    BuildControls();
    BindEvents();
    PlaceOnScreen();
    THandlerGuard::Run(this, [this] { FormCreate(this); });
}

TVorskForm::~TVorskForm()
{
    // Before the scratch folder they read into goes.
    Workers_.reset();
}

// Measured on 2 cores at 10,000 packages: cold, 8 threads keep the disk
// busier than 4 (intake 10 to 15 % faster) and 16 gain nothing more; warm,
// 4 to 16 read alike. At most 8 also bounds what is inflated at once to
// 8 times the info.dat limit.
int TVorskForm::DefaultWorkerCount()
{
    return 8;
}

void TVorskForm::BuildControls()
{
    auto MakeButton = [this](const char* Name, const char* Caption) {
        auto* Button = new QPushButton(QString::fromLatin1(Caption), this);
        Button->setObjectName(QString::fromLatin1(Name));
        Button->setAutoDefault(false);
        return Button;
    };
    btnClearList = MakeButton("btnClearList", "Clear List");
    btnToggleCheckboxes = MakeButton("btnToggleCheckboxes", "Toggle Checkbox");
    btnRemoveRow = MakeButton("btnRemoveRow", "Remove Row");
    btnFlipAuthors = MakeButton("btnFlipAuthors", "Flip Song/Level Author");
    btnRenameFiles = MakeButton("btnRenameFiles", "Rename Checked Files");

    auto MakeLabel = [this](const char* Name, const char* Caption) {
        auto* Label = new QLabel(QString::fromLatin1(Caption), this);
        Label->setObjectName(QString::fromLatin1(Name));
        return Label;
    };
    lblSongName = MakeLabel("lblSongName", "SongName:");
    lblSongAuthor = MakeLabel("lblSongAuthor", "SongAuthor:");
    lblLevelAuthor = MakeLabel("lblLevelAuthor", "LevelAuthor:");
    lblLevels = MakeLabel("lblLevels", "Levels:");
    lblHint = MakeLabel("lblHint", "Drag and Drop Files on this form to analyze files");
    lblHint->setAlignment(Qt::AlignCenter);

    auto MakeEditBox = [this](const char* Name, int Tag, QLabel* Label) {
        auto* Box = new QLineEdit(QString::fromLatin1(Name), this);
        Box->setObjectName(QString::fromLatin1(Name));
        // Qt cuts texts at 32,767 characters by default, and the cut text
        // would be written back into the row.
        Box->setMaxLength(std::numeric_limits<int>::max());
        Box->setProperty(TagProperty, Tag);
        // A file dropped on a box is read like one dropped on the list.
        Box->setAcceptDrops(false);
        // The label names the box for screen readers.
        Label->setBuddy(Box);
        return Box;
    };
    edSongName = MakeEditBox("edSongName", TFileListRow::SongName, lblSongName);
    edSongAuthor = MakeEditBox("edSongAuthor", TFileListRow::SongAuthor, lblSongAuthor);
    edLevelAuthor = MakeEditBox("edLevelAuthor", TFileListRow::LevelAuthor, lblLevelAuthor);
    edLevels = MakeEditBox("edLevels", TFileListRow::Levels, lblLevels);

    lsFiles = new TFileListView(this);
    lsFiles->setObjectName(QStringLiteral("lsFiles"));
    lsFiles->setAccessibleName(QStringLiteral("Song packages"));

    popupFilesMenu = new QMenu(this);
    popupFilesMenu->setObjectName(QStringLiteral("popupFilesMenu"));
    menuitemFlipAuthors = popupFilesMenu->addAction(QStringLiteral("Flip Song Author and Level Author"));
    menuitemFlipAuthors->setObjectName(QStringLiteral("menuitemFlipAuthors"));
    MenuItemRemoveRow = popupFilesMenu->addAction(QStringLiteral("Remove Row"));
    MenuItemRemoveRow->setObjectName(QStringLiteral("MenuItemRemoveRow"));
    MenuItemToggleCheckbox = popupFilesMenu->addAction(QStringLiteral("Toggle Checkbox"));
    MenuItemToggleCheckbox->setObjectName(QStringLiteral("MenuItemToggleCheckbox"));

    QWidget::setTabOrder(btnRenameFiles, btnRemoveRow);
    QWidget::setTabOrder(btnRemoveRow, btnClearList);
    QWidget::setTabOrder(btnClearList, edSongName);
    QWidget::setTabOrder(edSongName, edSongAuthor);
    QWidget::setTabOrder(edSongAuthor, edLevelAuthor);
    QWidget::setTabOrder(edLevelAuthor, edLevels);
    QWidget::setTabOrder(edLevels, btnToggleCheckboxes);
    QWidget::setTabOrder(btnToggleCheckboxes, btnFlipAuthors);
}

void TVorskForm::BindEvents()
{
    auto BindClick = [this](QPushButton* Button, void (TVorskForm::*Handler)(QObject*)) {
        connect(Button, &QPushButton::clicked, this, Guarded(this, [this, Button, Handler] { (this->*Handler)(Button); }));
    };
    BindClick(btnRenameFiles, &TVorskForm::btnRenameFilesClick);
    BindClick(btnRemoveRow, &TVorskForm::btnRemoveRowClick);
    BindClick(btnClearList, &TVorskForm::btnClearListClick);
    BindClick(btnToggleCheckboxes, &TVorskForm::btnToggleCheckboxesClick);
    BindClick(btnFlipAuthors, &TVorskForm::btnFlipAuthorsClick);

    for (QLineEdit* Box : {edSongName, edSongAuthor, edLevelAuthor, edLevels})
        connect(Box, &QLineEdit::textChanged, this, Guarded(this, [this, Box] { edChangeEditbox(Box); }));

    connect(lsFiles, &TFileListView::SelectItem, this,
            Guarded(this, [this](int Item, bool Selected) { lsFilesSelectItem(lsFiles, Item, Selected); }));
    connect(lsFiles, &QWidget::customContextMenuRequested, this, Guarded(this, [this](const QPoint& Position) {
                popupFilesMenu->popup(lsFiles->viewport()->mapToGlobal(Position));
            }));

    connect(popupFilesMenu, &QMenu::aboutToShow, this, Guarded(this, [this] { popupFilesMenuPopup(popupFilesMenu); }));
    auto BindMenuItem = [this](QAction* Item, void (TVorskForm::*Handler)(QObject*)) {
        connect(Item, &QAction::triggered, this, Guarded(this, [this, Item, Handler] { (this->*Handler)(Item); }));
    };
    BindMenuItem(menuitemFlipAuthors, &TVorskForm::menuitemFlipAuthorsClick);
    BindMenuItem(MenuItemRemoveRow, &TVorskForm::MenuItemRemoveRowClick);
    BindMenuItem(MenuItemToggleCheckbox, &TVorskForm::MenuItemToggleCheckboxClick);
}

void TVorskForm::PlaceOnScreen()
{
    resize(DesignedClientWidth, DesignedClientHeight);
    const QScreen* Primary = QGuiApplication::primaryScreen();
    if (Primary == nullptr)
        return;
    QList<QRect> AvailableAreas;
    for (const QScreen* Screen : QGuiApplication::screens())
        AvailableAreas.push_back(Screen->availableGeometry());
    // The window manager draws the frame only once the window is shown; until
    // then a frame of the usual desktops' size is assumed, so that a window
    // that would touch a screen's edge opens centred instead.
    const QMargins KnownFrame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    const QMargins Frame = KnownFrame.isNull() ? QMargins(8, 40, 8, 8) : KnownFrame;
    const TWindowPlacement Placement =
        PlaceWindow(DesignedPosition, QSize(DesignedClientWidth, DesignedClientHeight), Frame, AvailableAreas,
                    Primary->availableGeometry());
    resize(Placement.ClientSize);
    move(Placement.FramePosition);
}

// ---- Start-up and layout ---------------------------------------------------

void TVorskForm::FormCreate(QObject* Sender)
{
    setWindowTitle(ToQString(GetWindowAppCaption(2020, std::string(), true, true)));
    FormResize(Sender);
    SetTextFields();
    SetButtons();
}

void TVorskForm::FormResize(QObject*)
{
    const int Width = (width() - 16) / 4;
    edSongName->resize(std::max(Width, 0), edSongName->height());
    const int BoxWidth = edSongName->width();
    for (QLineEdit* Box : {edSongAuthor, edLevelAuthor, edLevels})
        Box->resize(BoxWidth, Box->height());
}

void TVorskForm::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    PlaceAnchoredControls();
    THandlerGuard::Run(this, [this] { FormResize(this); });
    PlaceEditRow();
}

// The controls below the list keep to the bottom edge, the rename button to
// the right edge, and the list takes the rest.
void TVorskForm::PlaceAnchoredControls()
{
    const int ClientWidth = width();
    const int ClientHeight = height();
    const int ButtonHeight = btnClearList->sizeHint().height();
    const int ButtonTop = ClientHeight - Margin - ButtonHeight;

    int Left = Margin;
    for (QPushButton* Button : {btnClearList, btnToggleCheckboxes, btnRemoveRow, btnFlipAuthors}) {
        Button->setGeometry(Left, ButtonTop, Button->sizeHint().width(), ButtonHeight);
        Left += Button->width() + Margin;
    }
    const int RenameWidth = btnRenameFiles->sizeHint().width();
    btnRenameFiles->setGeometry(ClientWidth - Margin - RenameWidth, ButtonTop, RenameWidth, ButtonHeight);
    const int HintHeight = lblHint->sizeHint().height();
    lblHint->setGeometry(Left, ButtonTop + (ButtonHeight - HintHeight) / 2,
                         std::max(btnRenameFiles->x() - Margin - Left, 0), HintHeight);

    const int EditHeight = edSongName->sizeHint().height();
    const int EditTop = ButtonTop - Margin - EditHeight;
    for (QLineEdit* Box : {edSongName, edSongAuthor, edLevelAuthor, edLevels})
        Box->setGeometry(Box->x(), EditTop, Box->width(), EditHeight);
    const int LabelHeight = lblSongName->sizeHint().height();
    const int LabelTop = EditTop - LabelHeight;
    for (QLabel* Label : {lblSongName, lblSongAuthor, lblLevelAuthor, lblLevels})
        Label->setGeometry(Label->x(), LabelTop, Label->sizeHint().width(), LabelHeight);

    lsFiles->setGeometry(Margin, Margin, std::max(ClientWidth - 2 * Margin, 0),
                         std::max(LabelTop - 2 * Margin, 0));
}

// Each edit box starts where the one before it ends; each label sits on its box.
void TVorskForm::PlaceEditRow()
{
    int Left = Margin;
    const std::pair<QLineEdit*, QLabel*> Row[] = {
        {edSongName, lblSongName}, {edSongAuthor, lblSongAuthor}, {edLevelAuthor, lblLevelAuthor}, {edLevels, lblLevels}};
    for (const auto& [Box, Label] : Row) {
        Box->move(Left, Box->y());
        Label->move(Left, Label->y());
        Left += Box->width();
    }
}

// ---- Dropped files -----------------------------------------------------------

// Asking for the paths fetches the whole list from the drag source, which for
// a large selection in a file manager is slow; once on entering is enough,
// Qt keeps the answer for the moves over the window.
void TVorskForm::dragEnterEvent(QDragEnterEvent* Event)
{
    if (!DroppedFilePaths(Event->mimeData()->urls()).empty())
        Event->acceptProposedAction();
}

void TVorskForm::dropEvent(QDropEvent* Event)
{
    std::vector<std::string> FileNames = DroppedFilePaths(Event->mimeData()->urls());
    if (FileNames.empty())
        return;
    Event->acceptProposedAction();
    // The drag source waits until the drop returns; reading the packages
    // after it has let go keeps the desktop responsive.
    PendingDrops_.push_back(std::move(FileNames));
    AskForPendingDrops();
}

void TVorskForm::AskForPendingDrops()
{
    if (PendingDropsAsked_)
        return;
    PendingDropsAsked_ = true;
    QMetaObject::invokeMethod(this, &TVorskForm::ReadPendingDrops, Qt::QueuedConnection);
}

// Drops are read one at a time, each to its end; one that arrives meanwhile
// waits its turn.
void TVorskForm::ReadPendingDrops()
{
    PendingDropsAsked_ = false;
    if (Drop_)
        return; // its end asks again
    if (THandlerGuard::Running()) {
        // Not inside another handler's dialog: after it.
        QTimer::singleShot(HandlerRetryMilliseconds, this, &TVorskForm::AskForPendingDrops);
        return;
    }
    if (PendingDrops_.empty()) {
        emit DropsRead();
        return;
    }
    const std::vector<std::string> FileNames = std::move(PendingDrops_.front());
    PendingDrops_.pop_front();
    THandlerGuard::Run(this, [&] { FormDropFiles(this, FileNames); });
    if (!Drop_)
        AskForPendingDrops();
}

bool TVorskForm::ReadingDrops() const
{
    return Drop_.has_value() || !PendingDrops_.empty();
}

void TVorskForm::SetProgressTiming(int DelayMilliseconds, int IntervalMilliseconds)
{
    TDropProgress::SetTiming(DelayMilliseconds, IntervalMilliseconds);
}

void TVorskForm::SetReadingWorkers(int WorkerCount, int ReadAhead)
{
    WorkerCountSetting = WorkerCount;
    ReadAheadSetting = ReadAhead;
}

int TVorskForm::ReadingWorkerCount()
{
    return WorkerCountSetting;
}

int TVorskForm::ReadingReadAhead()
{
    return ReadAheadSetting;
}

// Hands the paths to the workers and returns. The rows follow in the order of
// FileNames as the workers deliver (ShowReadPackages); the drop ends with the
// last one.
void TVorskForm::FormDropFiles(QObject*, const std::vector<std::string>& FileNames)
{
    if (FileNames.empty()) {
        SetButtons();
        return;
    }
    const int Total = static_cast<int>(FileNames.size());
    lsFiles->ReserveRows(lsFiles->Count() + Total);
    // Files on disk may have changed since the rows already listed were
    // marked: they and the rows to come are marked against the folders as
    // they are now.
    lsFiles->RefreshRenameMarks();
    Drop_.emplace();
    Drop_->FileNames = FileNames;
    Progress_ = new TDropProgress(this, Total);
    connect(Progress_, &TDropProgress::Tick, this, &TVorskForm::ShowReadPackages);
    connect(Progress_, &TDropProgress::Canceled, this, Guarded(this, [this] { CancelDrop(); }));
    try {
        // The window's thread looks for results on its own ticks: no call
        // into the toolkit from a worker.
        Workers_->Start(FileNames);
    } catch (...) {
        EndDrop();
        throw;
    }
}

// On every tick of a drop, what the workers have read becomes rows; the list
// and the progress dialog catch up now and then.
void TVorskForm::ShowReadPackages()
{
    if (!Drop_ || THandlerGuard::Running())
        return; // not inside another handler's dialog: on a later tick
    THandlerGuard::Run(this, [this] {
        TurnReadPackagesIntoRows(RowsAtOnce);
        if (!Drop_)
            return;
        if (!Drop_->RowsShown || Drop_->SinceRowsShown.elapsed() >= ListCatchUpMilliseconds)
            ShowReadRows();
        Progress_->Show(static_cast<int>(Drop_->Done), Drop_->FileNames[Drop_->Done]);
    });
}

// Makes the rows of the packages read, in drop order from the first one not
// done yet, MaxCount at most; the drop ends after its last package, or at the
// first that failed.
void TVorskForm::TurnReadPackagesIntoRows(std::size_t MaxCount)
{
    std::vector<Platform::TPackageRead> Ready = Workers_->TakeReady(MaxCount);
    try {
        for (Platform::TPackageRead& Read : Ready) {
            if (Read.Error)
                std::rethrow_exception(Read.Error);
            GetFileSongTitle(Drop_->FileNames[Drop_->Done], std::move(Read.Info));
            ++Drop_->Done;
        }
    } catch (...) {
        // The rows of the packages before the failing one stay.
        ShowReadRows();
        EndDrop();
        throw;
    }
    if (Drop_->Done == Drop_->FileNames.size())
        CompleteDrop();
}

// Keeps the rows read so far, in drop order up to the first package not read
// yet; what the workers are reading now is dropped.
void TVorskForm::CancelDrop()
{
    if (!Drop_)
        return;
    Workers_->Stop();
    TurnReadPackagesIntoRows(SIZE_MAX);
    if (!Drop_)
        return; // the last package was read after all
    CompleteDrop();
}

// The drop's last row shows; then the command state catches up.
void TVorskForm::CompleteDrop()
{
    ShowReadRows();
    EndDrop();
    SetButtons();
}

void TVorskForm::EndDrop()
{
    Workers_->Stop();
    if (Progress_ != nullptr) {
        // This may run inside the progress object's own signal.
        Progress_->Finish();
        Progress_->deleteLater();
        Progress_ = nullptr;
    }
    Drop_.reset();
    AskForPendingDrops();
}

// One model change for all rows read since the last one: appending row by
// row would have the list lay itself out again for each.
void TVorskForm::ShowReadRows()
{
    if (!Drop_ || Drop_->Rows.empty())
        return;
    std::vector<TFileListRow> Rows = std::move(Drop_->Rows);
    Drop_->Rows.clear();
    Drop_->RowsShown = true;
    Drop_->SinceRowsShown.start();
    lsFiles->AppendRows(std::move(Rows));
}

// Turns what a worker read from one package into a row; a file that is no
// song package gives none.
void TVorskForm::GetFileSongTitle(const std::string& FileName, std::optional<TSongInfo> Info)
{
    if (!Info)
        return;
    TFileListRow NewItem;
    NewItem.Caption = FileNamePart(FileName);
    NewItem.SubItems[TFileListRow::SongName] = std::move(Info->SongName);
    NewItem.SubItems[TFileListRow::SongAuthor] = std::move(Info->SongAuthor);
    NewItem.SubItems[TFileListRow::LevelAuthor] = std::move(Info->LevelAuthor);
    NewItem.SubItems[TFileListRow::Levels] = std::move(Info->Levels);
    NewItem.SubItems[TFileListRow::FullPath] = FileName;
    GenerateNewFileName(NewItem);
    Drop_->Rows.push_back(std::move(NewItem));
}

// Closing the window gives up a drop under way: its workers stop, and the
// scratch folder goes now rather than when the program ends.
void TVorskForm::closeEvent(QCloseEvent* Event)
{
    PendingDrops_.clear();
    if (Drop_)
        EndDrop();
    RemoveScratchFolder();
    QWidget::closeEvent(Event);
}

// A worker stuck in a read (a drive that stopped answering) is let go after a
// second, and a scratch folder still in use after half a second more stays:
// the window closes within 2 s, and the next start removes what is left.
void TVorskForm::RemoveScratchFolder() noexcept
{
    Workers_->Close(std::chrono::milliseconds(1000));
    ScratchFolder_->Close(std::chrono::milliseconds(500));
}

// ---- Names and fields --------------------------------------------------------

void TVorskForm::GenerateNewFileName(int SelectedItem)
{
    if (SelectedItem < 0)
        return;
    lsFiles->SetSubItem(SelectedItem, TFileListRow::NewFileName, NewFileNameOf(lsFiles->Row(SelectedItem)));
}

void TVorskForm::GenerateNewFileName(TFileListRow& NewItem)
{
    NewItem.SubItems[TFileListRow::NewFileName] = NewFileNameOf(NewItem);
}

void TVorskForm::SetTextFields()
{
    // Each assignment may run edChangeEditbox at once, which may change the
    // selection's cells, so the selected row is looked up for every box.
    for (QLineEdit* Box : {edSongName, edSongAuthor, edLevelAuthor, edLevels}) {
        const int Selected = lsFiles->Selected();
        const QString Value =
            Selected >= 0 ? ToQString(lsFiles->SubItem(Selected, Box->property(TagProperty).toInt())) : QString();
        // setText puts the caret at the end, drops the selection and the undo
        // history even for the text the box already holds: the box being
        // typed in would lose the user's place at every keystroke.
        if (Box->text() != Value)
            Box->setText(Value);
    }
    edSongName->setEnabled(lsFiles->Selected() >= 0);
    for (QLineEdit* Box : {edSongAuthor, edLevelAuthor, edLevels})
        Box->setEnabled(edSongName->isEnabled());
}

void TVorskForm::edChangeEditbox(QObject* Sender)
{
    auto* Box = qobject_cast<QLineEdit*>(Sender);
    if (lsFiles->Selected() < 0 || Box == nullptr)
        return;
    const int SubItem = Box->property(TagProperty).toInt();
    // A cell read from a damaged info.dat may hold bytes that are no UTF-8;
    // the box shows them as U+FFFD. Writing back what the box already shows
    // would replace them, so an unchanged text leaves the cell as it is.
    if (ToQString(lsFiles->SubItem(lsFiles->Selected(), SubItem)) != Box->text())
        lsFiles->SetSubItem(lsFiles->Selected(), SubItem, ToUtf8(Box->text()));
    SetTextFields();
    GenerateNewFileName(lsFiles->Selected());
}

void TVorskForm::menuitemFlipAuthorsClick(QObject*)
{
    const int Selected = lsFiles->Selected();
    if (Selected < 0)
        return;
    std::string TmpAuthor = lsFiles->SubItem(Selected, TFileListRow::SongAuthor);
    lsFiles->SetSubItem(Selected, TFileListRow::SongAuthor, lsFiles->SubItem(Selected, TFileListRow::LevelAuthor));
    lsFiles->SetSubItem(Selected, TFileListRow::LevelAuthor, std::move(TmpAuthor));
    GenerateNewFileName(Selected);
}

void TVorskForm::btnFlipAuthorsClick(QObject* Sender)
{
    menuitemFlipAuthorsClick(Sender);
}

// ---- Rename --------------------------------------------------------------------

void TVorskForm::btnRenameFilesClick(QObject*)
{
    std::vector<Platform::TRenameRequest> CheckedRows;
    const std::int32_t RowCount = lsFiles->Count();
    for (std::int32_t Counter = 0; Counter < RowCount; ++Counter) {
        if (!lsFiles->Checked(Counter))
            continue;
        const TFileListRow& Row = lsFiles->Row(Counter);
        CheckedRows.push_back(
            {Row.Caption, Row.SubItems[TFileListRow::FullPath], Row.SubItems[TFileListRow::NewFileName]});
    }

    TMessageDialogRequest Request;
    Request.Title = ToQString(std::string(RenameDialogTitle));
    if (CheckedRows.empty()) {
        Request.Icon = QMessageBox::Information;
        Request.Text = DialogText(NothingCheckedMessage());
        Request.Buttons = QMessageBox::Ok;
        Request.DefaultButton = QMessageBox::Ok;
        TMessageDialog::Show(this, Request);
        return;
    }
    Platform::TSystemFolderSource Folders;
    const Platform::TRenameBatchResult Renamed = Platform::RenameFiles(CheckedRows, Folders);
    // The rows that stay show what a rename would meet now.
    lsFiles->RefreshRenameMarks();
    Request.Icon = QMessageBox::Question;
    Request.Text = DialogText(RenameCountMessage(Renamed.RenameCounter));
    Request.Details = DialogText(NotRenamedDetails(Renamed.NotRenamed));
    Request.Buttons = QMessageBox::Yes | QMessageBox::No;
    Request.DefaultButton = QMessageBox::Yes;
    Request.EscapeButton = QMessageBox::No;
    if (TMessageDialog::Show(this, Request) != QMessageBox::Yes)
        return;
    lsFiles->DeleteCheckedRows();
}

// ---- Command state and list commands ----------------------------------------

void TVorskForm::SetButtons()
{
    std::int32_t Counter = 0;
    if (lsFiles->Selected() < 0) {
        for (Counter = 0; Counter < lsFiles->Count(); ++Counter) {
            if (lsFiles->IsRowSelected(Counter)) {
                lsFiles->MakeSelectedSilently(Counter);
                break;
            }
        }
    }
    btnRemoveRow->setEnabled(lsFiles->Selected() >= 0);
    bool SomethingChecked = false;
    for (Counter = 0; Counter < lsFiles->Count(); ++Counter) {
        if (lsFiles->Checked(Counter)) {
            SomethingChecked = true;
            break;
        }
    }
    btnRenameFiles->setEnabled(SomethingChecked);
    btnClearList->setEnabled(lsFiles->Count() > 0);
    btnToggleCheckboxes->setEnabled(lsFiles->Count() > 0);
    btnFlipAuthors->setEnabled(lsFiles->Selected() >= 0);
}

void TVorskForm::lsFilesSelectItem(QObject*, int, bool)
{
    SetButtons();
    SetTextFields();
}

void TVorskForm::popupFilesMenuPopup(QObject*)
{
    menuitemFlipAuthors->setEnabled(lsFiles->Selected() >= 0);
}

void TVorskForm::btnClearListClick(QObject*)
{
    lsFiles->DeleteAllRows();
    SetButtons();
}

void TVorskForm::btnRemoveRowClick(QObject*)
{
    const int Selected = lsFiles->Selected();
    if (Selected >= 0)
        lsFiles->DeleteRow(Selected);
    SetButtons();
}

void TVorskForm::MenuItemRemoveRowClick(QObject* Sender)
{
    btnRemoveRowClick(Sender);
}

void TVorskForm::btnToggleCheckboxesClick(QObject*)
{
    lsFiles->InvertAllChecks();
}

void TVorskForm::MenuItemToggleCheckboxClick(QObject*)
{
    const int Selected = lsFiles->Selected();
    if (Selected >= 0)
        lsFiles->SetChecked(Selected, !lsFiles->Checked(Selected));
}
