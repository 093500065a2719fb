#pragma once

#include "platform/packagereadpool.h"
#include "platform/scratchfolder.h"
#include "util/filelistrow.h"
#include "util/songinfo.h"

#include <QElapsedTimer>
#include <QWidget>

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TDropProgress;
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

    // Ends the workers and removes the scratch folder, waiting for neither
    // more than a bounded time; used as the window closes and when the
    // program must end at once.
    void RemoveScratchFolder() noexcept;

    // Whether a drop is being read or waits its turn. DropsRead() tells when
    // none does any more.
    bool ReadingDrops() const;

    // How long a drop reads before it shows its progress dialog, and how
    // often the dialog is brought up to date.
    static void SetProgressTiming(int DelayMilliseconds, int IntervalMilliseconds);
    // How many threads read dropped packages, and how many packages they may
    // read ahead of the rows shown; for windows made afterwards.
    static void SetReadingWorkers(int WorkerCount, int ReadAhead);
    static int ReadingWorkerCount();
    static int ReadingReadAhead();
    static int DefaultWorkerCount();

signals:
    void DropsRead();

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void GetFileSongTitle(const std::string& FileName, std::optional<TSongInfo> Info);
    void GenerateNewFileName(int SelectedItem);
    void GenerateNewFileName(TFileListRow& NewItem);
    void SetTextFields();
    void SetButtons();

    void BuildControls();
    void BindEvents();
    void PlaceAnchoredControls();
    void PlaceEditRow();
    void PlaceOnScreen();
    void AskForPendingDrops();
    void ReadPendingDrops();
    void ShowReadPackages();
    void TurnReadPackagesIntoRows(std::size_t MaxCount);
    void CancelDrop();
    void CompleteDrop();
    void EndDrop();
    void ShowReadRows();

    // The drop being read.
    struct TDrop {
        std::vector<std::string> FileNames;
        // Packages whose row is made, or that gave none, from the first on.
        std::size_t Done = 0;
        // Rows made that the list does not show yet.
        std::vector<TFileListRow> Rows;
        bool RowsShown = false;
        QElapsedTimer SinceRowsShown;
    };

    // Shared with the workers' reader: a worker stuck in a read may outlive
    // the window.
    std::shared_ptr<Platform::TScratchFolder> ScratchFolder_ = std::make_shared<Platform::TScratchFolder>();
    // After the scratch folder: the workers go first.
    std::unique_ptr<Platform::TPackageReadPool> Workers_;
    std::deque<std::vector<std::string>> PendingDrops_;
    bool PendingDropsAsked_ = false;
    std::optional<TDrop> Drop_;
    TDropProgress* Progress_ = nullptr;
};

// The main window, created at start-up.
extern TVorskForm* VorskForm;
