#pragma once

#include "filelistrow.h"
#include "scratchfolder.h"

#include <QWidget>

#include <deque>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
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
    void FormDropFiles(QObject* Sender, const std::vector<std::string>& FileNames);
    void FormResize(QObject* Sender);
    void lsFilesSelectItem(QObject* Sender, int Item, bool Selected);
    void menuitemFlipAuthorsClick(QObject* Sender);
    void MenuItemRemoveRowClick(QObject* Sender);
    void MenuItemToggleCheckboxClick(QObject* Sender);
    void popupFilesMenuPopup(QObject* Sender);

    // Removes the scratch folder now; used when the program must end at once.
    void RemoveScratchFolder() noexcept;

    // How long a drop reads before it shows its progress dialog, and how
    // often the dialog is brought up to date.
    static void SetProgressTiming(int DelayMilliseconds, int IntervalMilliseconds);

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void GetFileSongTitle(const std::string& FileName);
    void GenerateNewFileName(int SelectedItem);
    void GenerateNewFileName(TFileListRow& NewItem);
    void SetTextFields();
    void SetButtons();

    void BuildControls();
    void BindEvents();
    void PlaceAnchoredControls();
    void PlaceEditRow();
    void PlaceOnScreen();
    void ReadPendingDrops();
    void ReadDroppedFiles(const std::vector<std::string>& FileNames);
    void ShowReadRows();

    Platform::TScratchFolder ScratchFolder_;
    std::deque<std::vector<std::string>> PendingDrops_;
    // Rows read by the drop under way that the list does not show yet.
    std::vector<TFileListRow> ReadRows_;
    bool ReadingDrops_ = false;
};

// The main window, created at start-up.
extern TVorskForm* VorskForm;
