#pragma once

#include "platform/packagereadpool.h"
#include "platform/renamebatch.h"
#include "platform/scratchfolder.h"
#include "util/filelistrow.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TBatchRename;
class TDropIntake;
class TFileListView;

// The program's one window. Its methods are the event handlers and the few
// operations they share; everything the program knows lives in the rows of
// lsFiles and in the four edit boxes.
class TVorskForm final : public QWidget {
    Q_OBJECT
public:
    explicit TVorskForm(QWidget* Parent = nullptr);
    ~TVorskForm() override;

    // Controls, owned by the window.
    QPushButton* btnClearList;
    QPushButton* btnRenameFiles;
    QPushButton* btnRemoveRow;
    QPushButton* btnToggleCheckboxes;
    QPushButton* btnFlipAuthors;
    QLineEdit* edSongName;
    QLineEdit* edSongAuthor;
    QLineEdit* edLevelAuthor;
    QLineEdit* edLevels;
    QLabel* lblSongName;
    QLabel* lblHint;
    QLabel* lblSongAuthor;
    QLabel* lblLevelAuthor;
    QLabel* lblLevels;
    TFileListView* lsFiles;
    QAction* MenuItemRemoveRow;
    QAction* MenuItemToggleCheckbox;
    QAction* menuitemFlipAuthors;
    QMenu* popupFilesMenu;

    // Event handlers.
    void btnClearListClick(QObject* Sender);
    void btnFlipAuthorsClick(QObject* Sender);
    void btnRemoveRowClick(QObject* Sender);
    void btnRenameFilesClick(QObject* Sender);
    void btnToggleCheckboxesClick(QObject* Sender);
    void edChangeEditbox(QObject* Sender);
    void FormCreate(QObject* Sender);
    void FormDropFiles(QObject* Sender, std::vector<std::string> FileNames);
    void FormResize(QObject* Sender);
    void lsFilesSelectItem(QObject* Sender, int Item, bool Selected);
    void menuitemFlipAuthorsClick(QObject* Sender);
    void MenuItemRemoveRowClick(QObject* Sender);
    void MenuItemToggleCheckboxClick(QObject* Sender);
    void popupFilesMenuPopup(QObject* Sender);

    // Ends the workers and removes the scratch folder, waiting for neither
    // more than a bounded time; used as the window closes and when the
    // program must end at once.
    void RemoveScratchFolder() noexcept;

    // Whether a drop is being read or waits its turn. DropsRead() tells when
    // none does any more.
    bool ReadingDrops() const;

    // Whether a batch rename runs; its outcome shows once it is over.
    bool Renaming() const;

signals:
    void DropsRead();

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    // Made on the threads that read the packages: static, so that they
    // cannot reach the window.
    static TFileListRow GetFileSongTitle(const std::string& FileName, Platform::TSongPackage Package);
    static void GenerateNewFileName(TFileListRow& NewItem);
    void GenerateNewFileName(int SelectedItem);
    void SetTextFields();
    void SetButtons();
    // Details: the files not renamed, as NotRenamedDetails tells them.
    void ShowRenameOutcome(const Platform::TRenameBatchResult& Renamed, QString Details);

    void BuildControls();
    void BindEvents();
    void PlaceAnchoredControls();
    void PlaceEditRow();
    void PlaceOnScreen();

    // Where a rename notes its placeholders; shared with the batch's worker,
    // which a drive that stopped answering may keep past the window.
    std::shared_ptr<Platform::TScratchFolder> ScratchFolder_ = std::make_shared<Platform::TScratchFolder>();
    TDropIntake* Intake_;
    TBatchRename* Batch_;
};

// The main window, created at start-up.
extern TVorskForm* VorskForm;
