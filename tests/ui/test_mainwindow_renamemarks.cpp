#include "tests/ui/formfixture.h"

#include <QAccessible>
#include <QHeaderView>

#include <filesystem>

namespace {

// What a row's "New Filename" cell shows besides its text.
struct TShownMark {
    bool Icon;
    QString ToolTip;
    QString Description; // as a screen reader reads it
};

TShownMark MarkOf(TFormFixture& Fixture, int Row)
{
    // The view lays its rows out on the next pass of the event loop, and
    // offers their cells to screen readers from then on.
    QCoreApplication::processEvents();
    const QModelIndex Cell = Fixture.List().model()->index(Row, 1);
    QAccessibleInterface* List = QAccessible::queryAccessibleInterface(Fixture.Form->lsFiles);
    QAccessibleInterface* AccessibleCell = List->tableInterface()->cellAt(Row, 1);
    return {!Cell.data(Qt::DecorationRole).value<QIcon>().isNull(), Cell.data(Qt::ToolTipRole).toString(),
            AccessibleCell ? AccessibleCell->text(QAccessible::Description) : QStringLiteral("(no cell)")};
}

void ExpectReady(TFormFixture& Fixture, int Row)
{
    const TShownMark Mark = MarkOf(Fixture, Row);
    QVERIFY2(!Mark.Icon, qPrintable(Mark.ToolTip));
    QCOMPARE(Mark.Description, QString());
    // The tooltip shows the whole name, as on every other cell.
    QCOMPARE(Mark.ToolTip, QString::fromStdString(Fixture.List().SubItem(Row, TFileListRow::NewFileName)));
}

void ExpectMarked(TFormFixture& Fixture, int Row, const QString& Reason)
{
    const TShownMark Mark = MarkOf(Fixture, Row);
    QVERIFY(Mark.Icon);
    QCOMPARE(Mark.ToolTip, Reason);
    QCOMPARE(Mark.Description, Reason);
}

const QString TakenByEarlierRow =
    "A ticked row higher in the list proposes the same name; that row's file gets it.";

// Ticks or unticks a row as the user does with the keyboard: the row clicked,
// then the space bar.
void ToggleTick(TFormFixture& Fixture, int Row)
{
    Fixture.ClickRow(Row);
    QTest::keyClick(Fixture.Form->lsFiles, Qt::Key_Space);
}

} // namespace

class TestMainWindowRenameMarks : public QObject {
    Q_OBJECT

private slots:
    void theMarksFollowEveryChangeOfTheList()
    {
        TFormFixture Fixture;
        WriteTestFile(Fixture.Files.File("Taken - Song (Easy).zip"), "the user's own file");
        Fixture.Drop({Fixture.Package("a.zip", "Title", "Artist"), Fixture.Package("b.zip", "Title", "Artist"),
                      Fixture.Package("c.zip", "Song", "Taken"), Fixture.Package("d.zip", "Song", "AC/DC")});
        ExpectReady(Fixture, 0);
        // Nothing is ticked: no row would take the name from row 1.
        ExpectReady(Fixture, 1);
        ExpectMarked(Fixture, 2, "A file named \"Taken - Song (Easy).zip\" is already in its folder.");
        ExpectMarked(Fixture, 3, "The name holds a folder separator (\\ or /), so the file is not renamed.");
        ToggleTick(Fixture, 0);
        ExpectMarked(Fixture, 1, TakenByEarlierRow);

        // Each keystroke.
        Fixture.ClickRow(1);
        QTest::keyClick(Fixture.Form->edSongName, Qt::Key_End);
        QTest::keyClicks(Fixture.Form->edSongName, "s");
        ExpectReady(Fixture, 1);
        QTest::keyClick(Fixture.Form->edSongName, Qt::Key_Backspace);
        ExpectMarked(Fixture, 1, TakenByEarlierRow);

        // A flip, and a flip back.
        Fixture.Form->btnFlipAuthors->click();
        QCOMPARE(Fixture.List().SubItem(1, TFileListRow::NewFileName), std::string("Mapper - Title (Easy).zip"));
        ExpectReady(Fixture, 1);
        Fixture.Form->btnFlipAuthors->click();
        ExpectMarked(Fixture, 1, TakenByEarlierRow);

        // A removed row hands the name to the next row that wants it.
        Fixture.ClickRow(0);
        Fixture.Form->btnRemoveRow->click();
        QCOMPARE(Fixture.List().Row(0).Caption, std::string("b.zip"));
        ExpectReady(Fixture, 0);

        // A rename: the file went, and its row says so.
        ToggleTick(Fixture, 0);
        Fixture.ClickRow(1); // brings the buttons up to date
        TMessageDialog::AnswerNext(QMessageBox::No);
        Fixture.ClickRename();
        QVERIFY(TMessageDialog::Answered().back().Text.startsWith("1 Files have been renamed."));
        ExpectMarked(Fixture, 0, "The file is no longer in its folder (moved, renamed or deleted).");

        // A drop reads the folder anew: the name is taken now.
        Fixture.Drop({Fixture.Package("e.zip", "Title", "Artist")});
        ExpectMarked(Fixture, 3, "A file named \"Artist - Title (Easy).zip\" is already in its folder.");
    }

    // A row is judged as the rename would treat it with today's ticks, and
    // no tick runs a handler of the window.
    void theMarksFollowTheTicks()
    {
        TFormFixture Fixture;
        Fixture.Drop({Fixture.Package("a.zip", "Same", "Name"), Fixture.Package("b.zip", "Same", "Name")});
        ExpectReady(Fixture, 0);
        ExpectReady(Fixture, 1);

        // Only the lower row ticked: it gets the name, the upper is not in the way.
        ToggleTick(Fixture, 1);
        ExpectReady(Fixture, 0);
        ExpectReady(Fixture, 1);

        // Toggle Checkbox: now only the upper row is ticked.
        QTest::mouseClick(Fixture.Form->btnToggleCheckboxes, Qt::LeftButton);
        QVERIFY(Fixture.List().Checked(0) && !Fixture.List().Checked(1));
        ExpectMarked(Fixture, 1, TakenByEarlierRow);

        // The menu's toggle on the upper row hands the name back.
        Fixture.RightClickList(0);
        Fixture.ChooseFromContextMenu(Fixture.Form->MenuItemToggleCheckbox);
        QVERIFY(!Fixture.List().Checked(0));
        ExpectReady(Fixture, 1);
    }

    // A name without the song's name or author still renames; the row tells
    // what it lacks.
    void anIncompleteNameIsToldBeforeRename()
    {
        TFormFixture Fixture;
        Fixture.Drop({Fixture.Package("a.zip", "", "Artist"), Fixture.Package("b.zip", "Song", "")});
        ExpectMarked(Fixture, 0, "The song name is empty, so the new name lacks it.");
        ExpectMarked(Fixture, 1, "The song author is empty, so the new name lacks it.");

        Fixture.ClickRow(0);
        QTest::keyClicks(Fixture.Form->edSongName, "Title");
        ExpectReady(Fixture, 0);
    }

    void aSortGivesTheNameToTheRowThatIsNowFirst()
    {
        TFormFixture Fixture;
        Fixture.Drop({Fixture.Package("a.zip", "Same", "Name"), Fixture.Package("b.zip", "Same", "Name")});
        QTest::mouseClick(Fixture.Form->btnToggleCheckboxes, Qt::LeftButton);
        ExpectReady(Fixture, 0);
        ExpectMarked(Fixture, 1, TakenByEarlierRow);

        Fixture.ClickHeader(0);

        QCOMPARE(Fixture.Column(-1), (std::vector<std::string>{"b.zip", "a.zip"}));
        ExpectReady(Fixture, 0);
        ExpectMarked(Fixture, 1, TakenByEarlierRow);
    }

    // A raw NUL in info.dat must not give the file the name cut at the NUL,
    // without its extension.
    void aNulInTheSongNameRenamesNothingAndSaysWhy()
    {
        TFormFixture Fixture;
        const std::string SongName("Night\0Drive", 11);
        const std::string Package = Fixture.Package("nul.zip", SongName, "Nul Band", "Mapper", {"Hard"});
        Fixture.Drop({Package});
        QCOMPARE(Fixture.List().SubItem(0, TFileListRow::NewFileName),
                 std::string("Nul Band - Night\0Drive (Hard).zip", 33));
        ExpectMarked(Fixture, 0, "The name holds a character no file name may hold (\u2400).");

        Fixture.Form->btnToggleCheckboxes->click();
        Fixture.ClickRow(0); // brings the buttons up to date
        TMessageDialog::AnswerNext(QMessageBox::No);
        Fixture.ClickRename();

        QCOMPARE(TMessageDialog::Answered().size(), std::size_t(1));
        const TMessageDialogRequest& Shown = TMessageDialog::Answered().back();
        QVERIFY2(Shown.Text.startsWith("0 Files have been renamed."), qPrintable(Shown.Text));
        QCOMPARE(Shown.Details, QString("nul.zip: not renamed, the new name \"Nul Band - Night\u2400Drive (Hard).zip\" "
                                        "holds a character no file name may hold (\u2400)."));
        std::vector<std::string> Names;
        for (const auto& Entry : std::filesystem::directory_iterator(Fixture.Files.Path()))
            Names.push_back(Entry.path().filename().string());
        QCOMPARE(Names, std::vector<std::string>{"nul.zip"});
        // The row keeps what was read.
        QCOMPARE(Fixture.List().SubItem(0, TFileListRow::SongName), SongName);
    }
};

QTEST_MAIN(TestMainWindowRenameMarks)
#include "test_mainwindow_renamemarks.moc"
