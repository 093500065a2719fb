/*
 * Tests how dropped packages become rows in the list: their order, what is skipped, cancelling,
 * errors, and the removal of scratch files, along with the captions and layout of the window.
 * Worker threads read the packages while the window's event loop adds the rows, so a running drop
 * can be examined only by pumping that loop. Tests of this kind limit the workers with
 * TReadingSettings, start with SendDrop, and advance through StepUntil and SettleWorkers; the
 * others call Drop and look at the finished list. The fixture's temporary folder is searched for
 * leftovers. The last tests cover THandlerGuard, which turns an exception into a dialog and may
 * end the program.
 */
#include "tests/ui/formfixture.h"
#include "ui/dropintake.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QThread>

#include <filesystem>
#include <set>

namespace {

// Keyboard focus follows the active window, so the Tab test has to call this before it sets the
// focus. activateWindow only asks the window system, hence the wait.
void ActivateWindow(QWidget& Window)
{
    Window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Window));
}

// How the window reads drops in one test: the workers may run only a few
// packages ahead of the rows, so that the test, which runs the window's
// event loop, decides how far a drop has come.
class TReadingSettings {
public:
    // The settings are static members' business and so apply to the whole process. Declare this
    // object before the fixture: it is then destroyed after it, and the settings change back only
    // when the window is gone.
    TReadingSettings(int DelayMilliseconds, int IntervalMilliseconds)
    {
        // Four workers that may be eight packages ahead of the rows. The test of an error in
        // mid-drop counts on the eight.
        TDropIntake::SetReadingWorkers(4, 8);
        // A delay of 0 brings the progress dialog up at once; 10000 keeps it away while a test
        // clicks and types in the window.
        TDropIntake::SetProgressTiming(DelayMilliseconds, IntervalMilliseconds);
    }
    ~TReadingSettings()
    {
        // The settings would outlast the object, so they are put back for the tests that run later
        // in the same process.
        TDropIntake::SetReadingWorkers(TDropIntake::DefaultWorkerCount(), 2048);
        TDropIntake::SetProgressTiming(500, 40);
    }
    // A copy would put the settings back at its own end, while the first object still needs them.
    TReadingSettings(const TReadingSettings&) = delete;
    TReadingSettings& operator=(const TReadingSettings&) = delete;
};

// Runs the window's event loop one pass at a time until Done holds; false
// after 20 s.
template <class Condition>
bool StepUntil(Condition&& Done)
{
    QElapsedTimer Elapsed;
    Elapsed.start();
    // Done is asked before each pass. A condition that already holds runs no events at all, and
    // the loop stops right after the first pass that fulfils it.
    while (!Done()) {
        if (Elapsed.elapsed() > 20000)
            return false;
        // Called from outside an event loop, processEvents leaves objects marked with deleteLater
        // alive. Without the call that follows, findChild could still return a dialog that is
        // already on its way out.
        QCoreApplication::processEvents();
        // As the event loop itself does after each pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Pauses for 100 microseconds, so the loop does not take processor time from the workers
        // it is waiting for.
        QThread::usleep(100);
    }
    return true;
}

// Runs the window's event loop until no worker reads for it any more and
// what they left has been handled: whatever should not happen would have.
bool SettleWorkers(TVorskForm& Form)
{
    // The result is false both when the form has no intake and when the workers are still busy
    // after the time limit. Callers must check it, or the comparisons after it may come too early.
    auto* Intake = Form.findChild<TDropIntake*>();
    if (Intake == nullptr || !StepUntil([&] { return Intake->WorkersIdle(); }))
        return false;
    // One more pass for what the last of them handed over.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

// Names("p", 0, 3) gives p0.zip, p1.zip, p2.zip, and a Count of 0 gives an empty list. Comparing a
// column with the result checks order, gaps and length in one step.
std::vector<std::string> Names(const std::string& Prefix, int First, int Count)
{
    std::vector<std::string> Result;
    for (int Index = First; Index < First + Count; ++Index)
        Result.push_back(Prefix + std::to_string(Index) + ".zip");
    return Result;
}

// Count packages named Prefix0.zip, Prefix1.zip, ..., each of song "S" by "A".
std::vector<std::string> Packages(TFormFixture& Fixture, const std::string& Prefix, int Count)
{
    std::vector<std::string> Paths;
    for (const std::string& Name : Names(Prefix, 0, Count))
        Paths.push_back(Fixture.Package(Name, "S", "A"));
    return Paths;
}

std::vector<std::string> ScratchFilesIn(const std::filesystem::path& Folder)
{
    std::vector<std::string> Files;
    // The iterator's constructor throws for a folder that does not exist. Such a folder simply
    // counts as holding no files.
    if (!std::filesystem::exists(Folder))
        return Files;
    // Folders are left out of the result, so an empty scratch folder does not count as a leftover
    // while the window is open.
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder))
        if (!Entry.is_directory())
            Files.push_back(Entry.path().string());
    return Files;
}

} // namespace

class TestMainWindowIntake : public QObject {
    Q_OBJECT

private slots:
    void freshStartShowsAnEmptyDisabledWindow()
    {
        TFormFixture Fixture;
        TVorskForm& Form = *Fixture.Form;
        // The title names a range of years that ends with the current one, so the expected text is
        // put together from the clock and the version macros.
        const QString Year = QString::number(QDate::currentDate().year());
        const QString Version = QStringLiteral("v%1.%2.%3 build %4")
                                    .arg(VORSK_FILE_VERSION_MAJOR)
                                    .arg(VORSK_FILE_VERSION_MINOR)
                                    .arg(VORSK_FILE_VERSION_REVISION)
                                    .arg(VORSK_FILE_VERSION_BUILD);
        QCOMPARE(Form.windowTitle(), "VorskRenamer " + Version + " - \u00A92020-" + Year + " Vorsk contributors");
        QVERIFY(!Form.windowIcon().isNull());
        // value(0) yields an invalid size for an icon without sizes, so the comparison fails
        // instead of reading past the end of the list.
        QCOMPARE(Form.windowIcon().availableSizes().value(0), QSize(128, 128));
        QCOMPARE(Fixture.List().Count(), 0);
        for (QLineEdit* Box : {Form.edSongName, Form.edSongAuthor, Form.edLevelAuthor, Form.edLevels}) {
            QVERIFY(Box->text().isEmpty());
            QVERIFY(!Box->isEnabled());
        }
        for (QPushButton* Button :
             {Form.btnClearList, Form.btnRenameFiles, Form.btnRemoveRow, Form.btnToggleCheckboxes, Form.btnFlipAuthors})
            QVERIFY(!Button->isEnabled());
        QCOMPARE(Form.lblHint->text(), QString("Drag and Drop Files on this form to analyze files"));
    }

    void theWindowOpensWhollyOnItsScreenAtItsDesignedSize()
    {
        TFormFixture Fixture;
        TVorskForm& Form = *Fixture.Form;
        // The frame around the window is known only once the window system has shown it, and the
        // checks below use that frame.
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QCOMPARE(Form.size(), QSize(1269, 545));
        QVERIFY(Form.screen()->availableGeometry().contains(Form.frameGeometry()));
        QVERIFY(Form.screen()->availableGeometry().width() < 2138 + 1269);
        // Centred, give or take the frame assumed before the window manager drew one.
        QVERIFY(std::abs(Form.frameGeometry().center().x() - Form.screen()->availableGeometry().center().x()) <= 8);
    }

    void controlsCarryTheirNamesCaptionsAndTags()
    {
        TFormFixture Fixture;
        TVorskForm& Form = *Fixture.Form;
        const std::pair<QPushButton*, const char*> Buttons[] = {
            {Form.btnClearList, "Clear List"},
            {Form.btnToggleCheckboxes, "Toggle Checkbox"},
            {Form.btnRemoveRow, "Remove Row"},
            {Form.btnFlipAuthors, "Flip Song/Level Author"},
            {Form.btnRenameFiles, "Rename Checked Files"},
        };
        for (const auto& [Button, Caption] : Buttons)
            QCOMPARE(Button->text(), QString(Caption));
        const std::tuple<QLineEdit*, QLabel*, const char*, int> Boxes[] = {
            {Form.edSongName, Form.lblSongName, "SongName:", 1},
            {Form.edSongAuthor, Form.lblSongAuthor, "SongAuthor:", 2},
            {Form.edLevelAuthor, Form.lblLevelAuthor, "LevelAuthor:", 3},
            {Form.edLevels, Form.lblLevels, "Levels:", 4},
        };
        // The Tag is the sub-item index of the cell a box edits: 1 song name, 2 song author, 3
        // level author, 4 levels.
        for (const auto& [Box, Label, Caption, Tag] : Boxes) {
            QCOMPARE(Label->text(), QString(Caption));
            QCOMPARE(Label->buddy(), Box);
            QCOMPARE(Box->property("Tag").toInt(), Tag);
        }
        const QList<QAction*> Items = Form.popupFilesMenu->actions();
        QCOMPARE(Items.size(), 3);
        QCOMPARE(Items[0]->text(), QString("Flip Song Author and Level Author"));
        QCOMPARE(Items[1]->text(), QString("Remove Row"));
        QCOMPARE(Items[2]->text(), QString("Toggle Checkbox"));
        // findChild works by object name, which has to be set to the same text as the member's
        // name for tests that look up a box this way.
        QCOMPARE(Form.findChild<QLineEdit*>("edLevels"), Form.edLevels);
    }

    void tabVisitsTheControlsInTheirOrder()
    {
        TFormFixture Fixture;
        TVorskForm& Form = *Fixture.Form;
        // Tab passes over disabled controls, and a fresh window has all of these disabled.
        for (QWidget* Control : std::initializer_list<QWidget*>{Form.btnClearList, Form.btnRenameFiles, Form.btnRemoveRow,
                                                                 Form.btnToggleCheckboxes, Form.btnFlipAuthors,
                                                                 Form.edSongName, Form.edSongAuthor, Form.edLevelAuthor,
                                                                 Form.edLevels})
            Control->setEnabled(true);
        // Rename stands at both ends, so nine Tab presses go once round the whole circle. The
        // order differs from the one in which the controls are enabled above.
        const std::vector<QWidget*> Expected = {Form.btnRenameFiles, Form.btnRemoveRow, Form.btnClearList,
                                                Form.edSongName,     Form.edSongAuthor, Form.edLevelAuthor,
                                                Form.edLevels,       Form.btnToggleCheckboxes, Form.btnFlipAuthors,
                                                Form.btnRenameFiles};
        ActivateWindow(Form);
        Form.btnRenameFiles->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), Form.btnRenameFiles);
        // The focus is already on entry 0, so the loop begins with 1. Every key goes to the
        // control that has the focus at that moment, as it would for a user.
        for (std::size_t Index = 1; Index < Expected.size(); ++Index) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), Expected[Index]);
        }
        // The file list is not part of the circle, so its focus policy must not contain the Tab
        // bit.
        QCOMPARE(Form.lsFiles->focusPolicy() & Qt::TabFocus, 0);
    }

    void resizeGivesEveryEditBoxAQuarter_data()
    {
        QTest::addColumn<int>("ClientWidth");
        QTest::addColumn<int>("BoxWidth");
        // A box is (width - 16) / 4 wide in whole numbers: 1269 gives 1253 / 4 = 313, and 1272 is
        // the first width to give 314.
        QTest::newRow("designed width") << 1269 << 313;
        QTest::newRow("one more") << 1270 << 313;
        QTest::newRow("two more") << 1271 << 313;
        QTest::newRow("next step") << 1272 << 314;
        QTest::newRow("margins only") << 16 << 0;
        // -2 / 4 is 0, because integer division in C++ drops the fraction.
        QTest::newRow("truncates toward zero") << 14 << 0;
        // -6 / 4 is -1, but a widget cannot have a negative width, so 0 is expected.
        QTest::newRow("negative stored as zero") << 10 << 0;
    }

    void resizeGivesEveryEditBoxAQuarter()
    {
        QFETCH(int, ClientWidth);
        QFETCH(int, BoxWidth);
        TFormFixture Fixture;
        TVorskForm& Form = *Fixture.Form;
        // A minimum size would keep the form from shrinking to the narrow widths in the table.
        Form.setMinimumSize(0, 0);
        Form.resize(ClientWidth, 545);
        QTRY_COMPARE(Form.width(), ClientWidth);
        // The boxes stand edge to edge from the left margin on. With a width of 313 they begin at
        // 8, 321, 634 and 947.
        int Left = 8;
        for (QLineEdit* Box : {Form.edSongName, Form.edSongAuthor, Form.edLevelAuthor, Form.edLevels}) {
            QCOMPARE(Box->width(), BoxWidth);
            QCOMPARE(Box->x(), Left);
            Left += BoxWidth;
        }
    }

    void designedLayoutKeepsItsMarginsAndAnchors()
    {
        TFormFixture Fixture;
        TVorskForm& Form = *Fixture.Form;
        Form.resize(1269, 545);
        QTRY_COMPARE(Form.width(), 1269);
        QCOMPARE(Form.lsFiles->geometry().topLeft(), QPoint(8, 8));
        QCOMPARE(Form.lsFiles->width(), 1253);
        // QRect::bottom() and right() name the last pixel inside the rectangle, so 1 is added to
        // get the edge that the margin of 8 is measured from.
        QCOMPARE(Form.btnClearList->geometry().bottom() + 1, 545 - 8);
        QCOMPARE(Form.btnRenameFiles->geometry().right() + 1, 1269 - 8);
        QCOMPARE(Form.edSongName->geometry().bottom() + 1, Form.btnClearList->y() - 8);
        QCOMPARE(Form.lblSongName->geometry().bottom() + 1, Form.edSongName->y());
        QCOMPARE(Form.lsFiles->geometry().bottom() + 1, Form.lblSongName->y() - 8);
        QCOMPARE(Form.lblLevels->x(), Form.edLevels->x());
        // A second size tells anchored edges from fixed positions. The margins of 8 must stay, and
        // each box becomes (1500 - 16) / 4 = 371 wide.
        Form.resize(1500, 700);
        QTRY_COMPARE(Form.width(), 1500);
        QCOMPARE(Form.btnRenameFiles->geometry().right() + 1, 1500 - 8);
        QCOMPARE(Form.btnClearList->geometry().bottom() + 1, 700 - 8);
        QCOMPARE(Form.edLevels->width(), (1500 - 16) / 4);
    }

    void dropAppendsPackagesInTheOrderDeliveredAndSkipsTheRest()
    {
        TFormFixture Fixture;
        // One of each kind that has to be skipped: an archive without info.dat, one with it only
        // in a subfolder, a picture, a file that merely begins like an archive, a folder, and
        // further down a path that does not exist.
        const std::string NoInfo = Fixture.Files.File("noinfo.zip");
        WriteZip(NoInfo, {{"song.egg", "x"}});
        const std::string Nested = Fixture.Files.File("nested.zip");
        WriteZip(Nested, {{"Song/info.dat", TestInfoDat("N", "N", "N", {})}});
        const std::string Picture = Fixture.Files.File("cover.png");
        WriteTestFile(Picture, "\x89PNG\r\n\x1a\n");
        const std::string Broken = Fixture.Files.File("broken.zip");
        WriteTestFile(Broken, "PK\x03\x04 this is not really an archive");
        const std::string Folder = Fixture.Files.File("folder");
        std::filesystem::create_directory(Platform::PathFromUtf8(Folder));

        // The good packages come in the order c, a, b, so a list sorted by file name would fail.
        // The entries between them must leave no empty rows.
        Fixture.Drop({Fixture.Package("c.zip", "Gamma", "Carol"), NoInfo, Picture,
                      Fixture.Package("a.zip", "Alpha", "Alice"), Folder, Broken, Nested,
                      Fixture.Package("b.zip", "Beta", "Bob"), Fixture.Files.File("missing.zip")});

        QCOMPARE(Fixture.Column(-1), (std::vector<std::string>{"c.zip", "a.zip", "b.zip"}));
        QCOMPARE(Fixture.Column(TFileListRow::SongName), (std::vector<std::string>{"Gamma", "Alpha", "Beta"}));
        QVERIFY(Fixture.Form->btnClearList->isEnabled());
        QVERIFY(Fixture.Form->btnToggleCheckboxes->isEnabled());
        QVERIFY(!Fixture.Form->btnRemoveRow->isEnabled());
        QVERIFY(!Fixture.Form->btnRenameFiles->isEnabled());
        // Skipping is silent: none of these files may bring up a dialog.
        QVERIFY(TMessageDialog::Answered().empty());
        QCOMPARE(Fixture.List().Selected(), -1);
    }

    void workedExampleFillsTheWholeRow()
    {
        TFormFixture Fixture;
        const std::string Path = Fixture.Files.File("1a2b.zip");
        // The difficulties sit in an array called _x here and are expected in the Levels cell all
        // the same.
        WriteTestPackage(Path, "{\"_songName\":\"Night Drive\",\"_songAuthorName\":\"Some Artist\",\"_levelAuthorName\":"
                               "\"Mapper\",\"_x\":[{\"_difficulty\":\"Easy\"},{\"_difficulty\":\"Expert\"}]}");
        Fixture.Drop({Path});
        QCOMPARE(Fixture.List().Count(), 1);
        const TFileListRow& Row = Fixture.List().Row(0);
        QCOMPARE(Row.Caption, std::string("1a2b.zip"));
        QCOMPARE(Row.SubItems[TFileListRow::NewFileName], std::string("Some Artist - Night Drive (Easy,Expert).zip"));
        QCOMPARE(Row.SubItems[TFileListRow::SongName], std::string("Night Drive"));
        QCOMPARE(Row.SubItems[TFileListRow::SongAuthor], std::string("Some Artist"));
        QCOMPARE(Row.SubItems[TFileListRow::LevelAuthor], std::string("Mapper"));
        QCOMPARE(Row.SubItems[TFileListRow::Levels], std::string("Easy,Expert"));
        QCOMPARE(Row.SubItems[TFileListRow::FullPath], Path);
        QVERIFY(!Row.Checked);
    }

    void samePackageTwiceGivesTwoRows()
    {
        TFormFixture Fixture;
        const std::string Path = Fixture.Package("x.zip", "Song", "Author");
        // Paths are not checked for duplicates: two rows come from the first drop and one from the
        // second.
        Fixture.Drop({Path, Path});
        Fixture.Drop({Path});
        QCOMPARE(Fixture.List().Count(), 3);
    }

    void dropOnAnyControlReadsLikeOneOnTheList()
    {
        TFormFixture Fixture;
        TVorskForm& Form = *Fixture.Form;
        const std::string Path = Fixture.Package("x.zip", "Song", "Author");
        for (QWidget* Over : std::initializer_list<QWidget*>{Form.edSongName, Form.edLevels, Form.btnRenameFiles,
                                                              Form.lblHint, Form.lsFiles->viewport()})
            Fixture.Drop({Path}, Over);
        QCOMPARE(Fixture.List().Count(), 5);
        // A path dropped on the song name box must become a row and not end up as text in the box.
        QVERIFY(Form.edSongName->text().isEmpty());
    }

    void nonAsciiFileNamesArriveIntact()
    {
        TFormFixture Fixture;
        const std::string Accented = Fixture.Package("Beyoncé – Déjà vu.zip", "Déjà vu", "Beyoncé");
        const std::string Japanese = Fixture.Package("初音ミク 千本桜.zip", "千本桜", "黒うさP");
        Fixture.Drop({Accented, Japanese});
        QCOMPARE(Fixture.Column(-1), (std::vector<std::string>{"Beyoncé – Déjà vu.zip", "初音ミク 千本桜.zip"}));
        // Strings are compared byte by byte, so the path has to come through the drop as the same
        // UTF-8 that was used to create the file.
        QCOMPARE(Fixture.Column(TFileListRow::FullPath), (std::vector<std::string>{Accented, Japanese}));
        QCOMPARE(Fixture.Column(TFileListRow::NewFileName),
                 (std::vector<std::string>{"Beyoncé - Déjà vu (Easy).zip", "黒うさP - 千本桜 (Easy).zip"}));
        // Reads the cell through the model as well, since there the UTF-8 bytes are turned into a
        // QString for display.
        const QModelIndex Cell = Fixture.List().model()->index(1, 0);
        QCOMPARE(Cell.data().toString(), QString::fromUtf8("初音ミク 千本桜.zip"));
    }

    // Packages of very different sizes, so that the workers finish them out of
    // order; files that are no packages among them.
    void rowsFollowTheDropOrderWhicheverPackageIsReadFirst()
    {
        TReadingSettings Reading(500, 40);
        TFormFixture Fixture;
        std::vector<std::string> Paths;
        std::vector<std::string> Expected;
        for (int Index = 0; Index < 120; ++Index) {
            const std::string Name = "p" + std::to_string(Index) + ".zip";
            // Indexes 3, 13, 23 and so on up to 113 are no archives. They are 12 of the 120 files,
            // so 108 rows are expected.
            if (Index % 10 == 3) {
                Paths.push_back(Fixture.Files.File(Name));
                WriteTestFile(Paths.back(), "not a zip archive");
                continue;
            }
            std::string InfoDat = TestInfoDat("S" + std::to_string(Index), "A", "M", {"Easy"});
            // A mebibyte of spaces behind the JSON gives these packages much more to read, so
            // their smaller neighbours can overtake them.
            if (Index % 7 == 0)
                InfoDat += std::string(1 << 20, ' ');
            Paths.push_back(Fixture.Files.File(Name));
            WriteTestPackage(Paths.back(), InfoDat);
            Expected.push_back(Name);
        }

        Fixture.Drop(Paths);

        QCOMPARE(Fixture.Column(-1), Expected);
        // The first index left out is 3, so row 1 still belongs to package 1.
        QCOMPARE(Fixture.List().Row(1).SubItems[TFileListRow::SongName], std::string("S1"));
        QVERIFY(Fixture.Form->btnClearList->isEnabled());
        QCOMPARE(ScratchFilesIn(Fixture.Temp.Path()), std::vector<std::string>());
    }

    void cancelKeepsTheRowsReadUpToTheFirstNotRead_data()
    {
        QTest::addColumn<bool>("ByKey");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape key") << true;
    }

    void cancelKeepsTheRowsReadUpToTheFirstNotRead()
    {
        QFETCH(bool, ByKey);
        // The dialog has to show at once to be cancelled, and the short read-ahead keeps 300
        // packages from being finished before that.
        TReadingSettings Reading(0, 1);
        TFormFixture Fixture;
        std::vector<std::string> Paths = Packages(Fixture, "p", 300);

        // Unlike Drop, this comes back while the packages are still being read, so the test can
        // act in between.
        Fixture.SendDrop(Paths);
        QProgressDialog* Progress = nullptr;
        // Both conditions are needed: without the dialog there is nothing to cancel, and without a
        // first row nothing that could be kept.
        QVERIFY(StepUntil([&] {
            Progress = Fixture.Form->findChild<QProgressDialog*>();
            return Progress != nullptr && Progress->isVisible() && Fixture.List().Count() > 0;
        }));
        QVERIFY(Progress->isModal());
        // The names count from 0, so the number of packages before the named one equals the number
        // in its name: "5 of 300" goes with p5.zip, which follows p0 to p4.
        const QRegularExpressionMatch Label =
            QRegularExpression("^Reading song packages: (\\d+) of 300\\np(\\d+)\\.zip$").match(Progress->labelText());
        QVERIFY2(Label.hasMatch(), qPrintable(Progress->labelText()));
        QCOMPARE(Label.captured(2), Label.captured(1));
        auto* Cancel = Progress->findChild<QPushButton*>();
        QVERIFY(Cancel != nullptr);
        QCOMPARE(Cancel->text(), QString("Cancel"));
        if (ByKey)
            QTest::keyClick(Progress, Qt::Key_Escape);
        else
            QTest::mouseClick(Cancel, Qt::LeftButton);

        // Asked without running the event loop again: the drop must have ended by the time the key
        // press or click returns.
        QVERIFY(!Fixture.Form->ReadingDrops());
        const int Kept = Fixture.List().Count();
        // If all packages had been read, the test would say nothing about cancelling.
        QVERIFY2(Kept < 300, "Cancel came after the last package");
        // The rows must be p0 up to p(Kept - 1). A package that a worker finished further along
        // may not appear behind a gap.
        QCOMPARE(Fixture.Column(-1), Names("p", 0, Kept));
        QVERIFY(Fixture.Form->btnClearList->isEnabled());
        // Workers may still be busy with packages they had begun. The count is compared again once
        // they are idle, so a row that came late would be noticed.
        QVERIFY(SettleWorkers(*Fixture.Form));
        QCOMPARE(Fixture.List().Count(), Kept);
        QVERIFY(Fixture.Form->findChild<QProgressDialog*>() == nullptr);
        QCOMPARE(ScratchFilesIn(Fixture.Temp.Path()), std::vector<std::string>());
    }

    // A cleaner takes the temporary folder away in the middle of a drop and
    // leaves a file in its place: the scratch folder cannot be made again.
    void anErrorMidDropKeepsTheRowsBeforeTheFailingPackageAndNoneAfter()
    {
        TReadingSettings Reading(0, 1);
        TFormFixture Fixture;
        std::vector<std::string> Paths = Packages(Fixture, "p", 300);
        TMessageDialog::AnswerNext(QMessageBox::Ok);

        Fixture.SendDrop(Paths);
        // The first row shows that reading is under way and that the scratch folder has been in
        // use before it is taken away.
        QVERIFY(StepUntil([&] { return Fixture.List().Count() > 0; }));
        // While the window takes no rows the workers fill their few places
        // ahead and wait, so that none is between making its scratch file and
        // writing it: one that is, just loses its package, as it would on
        // its own.
        Fixture.Form->findChild<TDropIntake*>()->WaitUntilWorkersIdle();
        // Counted after the wait, when the packages read ahead are complete but not yet in the
        // list.
        const int ShownBefore = Fixture.List().Count();
        const std::filesystem::path Temp = Fixture.Temp.Path();
        std::filesystem::remove_all(Temp);
        // A folder cannot be created below a regular file, so the next worker that needs the
        // scratch folder runs into an error.
        WriteTestFile(Temp.string(), "a file where the temporary folder was");
        QVERIFY(StepUntil([&] { return !Fixture.Form->ReadingDrops(); }));

        QCOMPARE(TMessageDialog::Answered().size(), std::size_t(1));
        QVERIFY(TMessageDialog::Answered().front().Text.contains(QString::fromStdString(Temp.string())));
        // Also the rows of the eight packages read ahead before the folder went.
        const int Kept = Fixture.List().Count();
        // The packages already read need no scratch folder any more, so with 5 rows shown at least
        // 13 must come. Fewer than 300 shows that the error ended the drop.
        QVERIFY2(Kept >= ShownBefore + 8 && Kept < 300, qPrintable(QString::number(Kept)));
        QCOMPARE(Fixture.Column(-1), Names("p", 0, Kept));
        // The drop ended at the error: the state was not refreshed.
        QVERIFY(!Fixture.Form->btnClearList->isEnabled());
        QVERIFY(SettleWorkers(*Fixture.Form));
        QCOMPARE(Fixture.List().Count(), Kept);
        // Puts an empty folder back in place of the file before the fixture is destroyed.
        std::filesystem::remove(Temp);
        std::filesystem::create_directory(Temp);
    }

    void closingTheWindowDuringADropStopsTheReadingAndRemovesTheScratchFolder()
    {
        // The long delay keeps the modal progress dialog away, so it is the window itself that
        // gets closed during the drop.
        TReadingSettings Reading(10000, 1);
        TFormFixture Fixture;
        std::vector<std::string> Paths = Packages(Fixture, "p", 300);

        Fixture.SendDrop(Paths);
        QVERIFY(StepUntil([&] { return Fixture.List().Count() > 0; }));
        // Makes sure that the scratch folder exists at this point. Otherwise finding the temporary
        // folder empty after closing would prove nothing.
        QVERIFY(!std::filesystem::is_empty(Fixture.Temp.Path()));
        QVERIFY(Fixture.Form->close());

        // Checked right after close(), before any further events run: closing has to stop the
        // reading and remove the folder by itself.
        QVERIFY(std::filesystem::is_empty(Fixture.Temp.Path()));
        QVERIFY(!Fixture.Form->ReadingDrops());
        const int Kept = Fixture.List().Count();
        QVERIFY(Kept < 300);
        QVERIFY(SettleWorkers(*Fixture.Form));
        // No worker went on, or the scratch folder would be back.
        QVERIFY(std::filesystem::is_empty(Fixture.Temp.Path()));
        QCOMPARE(Fixture.List().Count(), Kept);
    }

    // Before the progress dialog shows, the window takes clicks and keys as
    // ever; the drop's rows keep coming at the end of the list in drop order,
    // and a drop made meanwhile waits its turn.
    void handlersDuringADropActOnTheRowsShownAndTheRestStillComes()
    {
        TReadingSettings Reading(10000, 1);
        TFormFixture Fixture;
        TVorskForm& Form = *Fixture.Form;
        Fixture.Drop({Fixture.Package("old.zip", "Old", "Before")});
        const QRect OldRow = Form.lsFiles->visualRect(Form.lsFiles->model()->index(0, 1));
        QTest::mouseClick(Form.lsFiles->viewport(), Qt::LeftButton, {}, OldRow.center());
        QCOMPARE(Form.edSongName->text(), QString("Old"));
        // Both sets are written to disk before the first drop is sent, so the second can follow it
        // immediately.
        std::vector<std::string> First = Packages(Fixture, "p", 300);
        std::vector<std::string> Second = Packages(Fixture, "q", 3);

        Fixture.SendDrop(First);
        Fixture.SendDrop(Second);
        // old.zip is already in the list, so more than one row means that at least one package of
        // the first drop has arrived.
        QVERIFY(StepUntil([&] { return Fixture.List().Count() > 1; }));
        // The selected row is still old.zip, and the typed letter must go there although rows are
        // being added below it.
        QTest::keyClicks(Form.edSongName, "!");
        QCOMPARE(Fixture.List().Row(0).SubItems[TFileListRow::SongName], std::string("Old!"));
        // Sorted by song name, "Old!" before "S".
        QHeaderView* Header = Form.lsFiles->header();
        // The click lands 20 pixels inside the section, away from the border where pressing would
        // resize the column.
        QTest::mouseClick(Header->viewport(), Qt::LeftButton, {},
                          QPoint(Header->sectionViewportPosition(2) + 20, Header->height() / 2));
        // Header column 0 is the caption, so a sub-item stands one column further right than its
        // index: song name has index 1 and column 2.
        QCOMPARE(Form.lsFiles->SortColumn(), 2);
        QTRY_COMPARE(Fixture.List().Row(0).Caption, std::string("old.zip"));
        // Clearing removes the rows shown so far but does not end the drop, which goes on to fill
        // the empty list.
        QTest::mouseClick(Form.btnClearList, Qt::LeftButton);
        QCOMPARE(Fixture.List().Count(), 0);
        QVERIFY(Form.ReadingDrops());
        QVERIFY(StepUntil([&] { return !Form.ReadingDrops(); }));

        // What came after Clear List: the rest of the first drop, then the second.
        std::vector<std::string> Rows = Fixture.Column(-1);
        // More than 3 rows means that part of the first drop came after the clearing, and fewer
        // than 303 that part of it had come before and was removed.
        QVERIFY(Rows.size() > 3 && Rows.size() < 303);
        const int FromFirst = static_cast<int>(Rows.size()) - 3;
        // What is left of the first drop has to be its tail. If 250 of its rows remain, they are
        // p50 to p299, with q0 to q2 behind them.
        std::vector<std::string> Expected = Names("p", 300 - FromFirst, FromFirst);
        for (const std::string& Name : Names("q", 0, 3))
            Expected.push_back(Name);
        QCOMPARE(Rows, Expected);
        QVERIFY(Form.btnClearList->isEnabled());
    }

    void aQuickDropShowsNoProgress()
    {
        TFormFixture Fixture;
        Fixture.Drop({Fixture.Package("x.zip", "S", "A")});
        // No TReadingSettings is used here, so the usual delay applies and a single package is
        // read before it runs out.
        QVERIFY(Fixture.Form->findChild<QProgressDialog*>() == nullptr);
    }

    void noScratchFileIsLeftBehind()
    {
        TFormFixture Fixture;
        Fixture.Drop({Fixture.Package("x.zip", "Song", "Author")});
        // Folders may remain while the window is open, but no file. Once the form is destroyed the
        // temporary folder must be completely empty.
        for (const auto& Entry : std::filesystem::recursive_directory_iterator(Fixture.Temp.Path()))
            QVERIFY2(!Entry.is_regular_file(), Entry.path().c_str());
        Fixture.Form.reset();
        QVERIFY(std::filesystem::is_empty(Fixture.Temp.Path()));
    }

    // A cleaner of the temporary folder takes the scratch folder away while
    // the window is open.
    void aScratchFolderSweptAwayBetweenDropsIsMadeAnew()
    {
        TFormFixture Fixture;
        Fixture.Drop({Fixture.Package("a.zip", "Alpha", "Alice")});
        QCOMPARE(Fixture.List().Count(), 1);
        // Removes only what is inside the temporary folder. The folder itself stays, so the
        // scratch folder can be created again, in contrast to the test where a file takes its
        // place.
        for (const auto& Entry : std::filesystem::directory_iterator(Fixture.Temp.Path()))
            std::filesystem::remove_all(Entry.path());

        Fixture.Drop({Fixture.Package("b.zip", "Beta", "Bob"), Fixture.Package("c.zip", "Gamma", "Carol")});

        QCOMPARE(Fixture.Column(TFileListRow::SongName), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
        // Making the folder anew is no error, so the user must not see a dialog.
        QVERIFY(TMessageDialog::Answered().empty());
        Fixture.Form.reset();
        QVERIFY(std::filesystem::is_empty(Fixture.Temp.Path()));
    }

    void anUncreatableTemporaryFolderIsShownAsAnError()
    {
        TFormFixture Fixture;
        const std::string Blocker = Fixture.Files.File("blocker");
        WriteTestFile(Blocker, "a file where a folder should be");
        // A path below a regular file can never be created. The form already exists here, so the
        // test relies on TEMP being looked up later, when the drop needs the folder.
        qputenv("TEMP", QByteArray::fromStdString(Blocker + "/sub"));
        TMessageDialog::AnswerNext(QMessageBox::Ok);
        const std::string First = Fixture.Package("a.zip", "A", "A");
        Fixture.Drop({First, Fixture.Package("b.zip", "B", "B")});
        QCOMPARE(TMessageDialog::Answered().size(), std::size_t(1));
        const TMessageDialogRequest& Shown = TMessageDialog::Answered().front();
        // The dialog carries the name of the running program, which here is the test itself.
        QCOMPARE(Shown.Title, QString("test_mainwindow_intake"));
        QCOMPARE(Shown.Icon, QMessageBox::Critical);
        QCOMPARE(Shown.Buttons, QMessageBox::Ok | QMessageBox::Abort);
        QCOMPARE(Shown.DefaultButton, QMessageBox::Ok);
        // Escape counts as OK, so dismissing the dialog ignores the error and does not end the
        // program.
        QCOMPARE(Shown.EscapeButton, QMessageBox::Ok);
        QVERIFY(Shown.Text.contains(QString::fromStdString(Blocker)));
        QVERIFY(Shown.Text.endsWith(".\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program."));
        // The rest of the drop was not read and the state was not refreshed.
        QCOMPARE(Fixture.List().Count(), 0);
        QVERIFY(!Fixture.Form->btnClearList->isEnabled());
        // OK lets the program go on, so no exit code may have been recorded.
        QVERIFY(Fixture.ExitCodes.empty());
    }

    void abortEndsTheProgram()
    {
        TFormFixture Fixture;
        const std::string Blocker = Fixture.Files.File("blocker");
        WriteTestFile(Blocker, "x");
        qputenv("TEMP", QByteArray::fromStdString(Blocker + "/sub"));
        TMessageDialog::AnswerNext(QMessageBox::Abort);
        Fixture.Drop({Fixture.Package("a.zip", "A", "A")});
        // The fixture records the exit code and the test goes on, so ending the program can be
        // checked from inside it. Abort is expected to end it with code 0.
        QCOMPARE(Fixture.ExitCodes, std::vector<int>{0});
    }

    void anErrorWhileTheDialogIsOpenEndsTheProgram()
    {
        TFormFixture Fixture;
        TMessageDialog::AnswerNext(QMessageBox::Ok);
        // The guard runs the function and turns its exception into a dialog. With only one error
        // at a time, the queued OK closes the dialog and the program continues.
        THandlerGuard::Run(Fixture.Form.get(), [] {
            // The handler fails; while its dialog is open another one fails.
            throw std::runtime_error("first");
        });
        QCOMPARE(TMessageDialog::Answered().back().Text,
                 QString("first.\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program."));
        QVERIFY(Fixture.ExitCodes.empty());

        bool SecondShown = false;
        // Nothing handles events before the dialog below opens, so the timer fires inside the
        // dialog's own event loop. That is how the second error comes up while the first is still
        // shown.
        QTimer::singleShot(0, [&] {
            THandlerGuard::Run(Fixture.Form.get(), [] { throw std::runtime_error("second"); });
            SecondShown = true;
            // Closes the dialog of the first error, for which no answer was queued. Without this
            // the call that opened it would not return.
            for (QWidget* Window : QApplication::topLevelWidgets())
                if (auto* Box = qobject_cast<QMessageBox*>(Window))
                    Box->done(QMessageBox::Ok);
        });
        // Does not come back until the timer's function has closed its dialog, so the checks below
        // see the result of both errors.
        THandlerGuard::Run(Fixture.Form.get(), [] { throw std::runtime_error("first again"); });
        QVERIFY(SecondShown);
        QCOMPARE(Fixture.ExitCodes, std::vector<int>{0});
    }
};

QTEST_MAIN(TestMainWindowIntake)
#include "test_mainwindow_intake.moc"
