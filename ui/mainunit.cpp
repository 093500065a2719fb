#include "ui/mainunit.h"

#include "platform/fileerror.h"
#include "platform/foldersource.h"
#include "platform/freedmemory.h"
#include "platform/placeholderrecord.h"
#include "platform/versiondata/ownversionresource.h"
#include "platform/renamebatch.h"
#include "ui/droppedfiles.h"
#include "ui/batchrename.h"
#include "ui/checkedrowsplan.h"
#include "ui/dropintake.h"
#include "ui/filelistview.h"
#include "ui/handlerguard.h"
#include "ui/messagedialog.h"
#include "ui/utf8text.h"
#include "ui/windowplacement.h"
#include "util/brelt_versioninfo.h"
#include "util/newfilename.h"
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

// The files not renamed as the dialog names them. The list of a batch of
// 100,000 files takes tens of megabytes: it goes once the text is made, and
// a long one's pages back to the system.
QString NotRenamedDialogDetails(std::vector<TNotRenamed> Files)
{
    constexpr std::size_t ListWorthReturning = 16384;
    QString Details = DialogText(NotRenamedDetails(Files, DialogNotRenamedLines));
    const bool Long = Files.size() >= ListWorthReturning;
    Files = {};
    if (Long)
        Platform::ReturnFreedMemory();
    return Details;
}

// How long a closing window waits for the file being renamed; with what the
// intake waits for its workers and the scratch folder (1.5 s at most), the
// window is gone within 2 s whatever drive has stopped answering.
constexpr int ClosePatienceMilliseconds = 400;

// Well inside a frame, with a paint beside it.
constexpr std::chrono::milliseconds PlanSliceMilliseconds{4};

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
    // The caption's details come from the program's own version resource.
    SetVersionResourceSource(OwnVersionResource);
    BuildControls();
    Intake_ = new TDropIntake(
        this, {[this](std::vector<std::string> FileNames) { FormDropFiles(this, std::move(FileNames)); },
               &TVorskForm::GetFileSongTitle,
               [this](std::vector<std::unique_ptr<TFileListRow>> Rows) { lsFiles->AppendRows(std::move(Rows)); },
               [this] { SetButtons(); }});
    connect(Intake_, &TDropIntake::DropsRead, this, &TVorskForm::DropsRead);
    Batch_ = new TBatchRename(this);
    BindEvents();
    PlaceOnScreen();
    THandlerGuard::Run(this, [this] { FormCreate(this); });
}

TVorskForm::~TVorskForm() = default;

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
    Intake_->Enqueue(std::move(FileNames));
}

bool TVorskForm::ReadingDrops() const
{
    return Intake_->Reading();
}

// Hands the paths to the intake and returns; the rows follow in the order of
// FileNames (GetFileSongTitle), and the command state once the last is shown.
void TVorskForm::FormDropFiles(QObject*, std::vector<std::string> FileNames)
{
    if (FileNames.empty()) {
        SetButtons();
        return;
    }
    lsFiles->ReserveRows(lsFiles->Count() + static_cast<int>(FileNames.size()));
    // Files on disk may have changed since the rows already listed were
    // marked: they and the rows to come are marked against the folders as
    // they are now.
    lsFiles->RefreshRenameMarks();
    Intake_->Begin(std::move(FileNames));
}

// Turns what a worker read from one song package into its row; files that
// are no song package give none before this.
TFileListRow TVorskForm::GetFileSongTitle(const std::string& FileName, Platform::TSongPackage Package)
{
    TFileListRow NewItem = FileListRowOf(FileName, std::move(Package.Info), Package.Identity);
    GenerateNewFileName(NewItem);
    return NewItem;
}

// Closing the window gives up a drop under way: its workers stop, and the
// scratch folder goes now rather than when the program ends.
void TVorskForm::closeEvent(QCloseEvent* Event)
{
    // The file being renamed finishes, unless its drive stopped answering.
    Batch_->Abandon(ClosePatienceMilliseconds);
    Intake_->Abandon();
    RemoveScratchFolder();
    QWidget::closeEvent(Event);
}

void TVorskForm::RemoveScratchFolder() noexcept
{
    using namespace std::chrono_literals;
    Intake_->RemoveScratchFolder();
    // The renames' own, for the notes of their placeholders.
    ScratchFolder_->Close(500ms);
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

// The plan is the checked rows as they stand at the click, copied from the
// event loop a slice at a time while the window takes no input. The renames
// run on a worker; the outcome is shown once they are over.
void TVorskForm::btnRenameFilesClick(QObject*)
{
    auto CheckedRows = std::make_shared<TCheckedRowsPlan>(*lsFiles);
    if (CheckedRows->Empty()) {
        TMessageDialogRequest Request;
        Request.Title = ToQString(std::string(RenameDialogTitle));
        Request.Icon = QMessageBox::Information;
        Request.Text = DialogText(NothingCheckedMessage());
        Request.Buttons = QMessageBox::Ok;
        Request.DefaultButton = QMessageBox::Ok;
        TMessageDialog::Show(this, Request);
        return;
    }
    // The worker writes the details too, from a list that can name 100,000
    // files.
    auto Details = std::make_shared<QString>();
    // The worker owns what it works on: a closing window may leave it behind.
    Batch_->Start(
        [CheckedRows] { return CheckedRows->CopySome(PlanSliceMilliseconds); },
        [CheckedRows, Scratch = ScratchFolder_, Details](std::stop_token Stop, TBatchProgress& Progress) {
            std::vector<Platform::TRenameRequest> Requests = CheckedRows->Take();
            Platform::TRenameBatchResult Renamed;
            {
                Platform::TSystemFolderSource Folders;
                // Where a drive needs placeholders, each is noted here first,
                // so that the next start finds one a death left behind.
                std::string RecordPath;
                try {
                    RecordPath = Scratch->FilePath(Platform::PlaceholderRecordName);
                } catch (const TFileError&) {
                    // No scratch folder: the renames go ahead without notes.
                }
                Platform::TPlaceholderRecord Record(RecordPath);
                Renamed = Platform::RenameFiles(
                    std::move(Requests), Folders,
                    [&Record](const std::string& Source, const std::string& Target) {
                        return Platform::RenameFileNoReplace(Source, Target, Record);
                    },
                    {std::move(Stop), [&Progress] { Progress.FileDone(); },
                     [&Progress](const std::string& FileName) { Progress.Begin(FileName); }});
            }
            // For 100,000 files the requests, the folders read and the list
            // of files not renamed each take tens of megabytes: they are not
            // held at once.
            *Details = NotRenamedDialogDetails(std::exchange(Renamed.NotRenamed, {}));
            return Renamed;
        },
        [this, Details](const Platform::TRenameBatchResult& Renamed) {
            ShowRenameOutcome(Renamed, std::move(*Details));
        });
}

bool TVorskForm::Renaming() const
{
    return Batch_->Running();
}

// What the batch did, and on Yes the checked rows go.
void TVorskForm::ShowRenameOutcome(const Platform::TRenameBatchResult& Renamed, QString Details)
{
    // The rows that stay show what a rename would meet now.
    lsFiles->RefreshRenameMarks();
    TMessageDialogRequest Request;
    Request.Title = ToQString(std::string(RenameDialogTitle));
    Request.Icon = QMessageBox::Question;
    Request.Text = DialogText(RenameCountMessage(Renamed.RenameCounter));
    Request.Details = std::move(Details);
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
