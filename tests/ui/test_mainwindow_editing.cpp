/*
 * Checks that the four edit boxes, the cells of the selected row and the composed new file name
 * stay in step. Selecting a row fills the boxes from its cells; a change in a box then goes back
 * into the selected row at once and the name is composed anew. A row has to be selected before
 * anything is typed, because the boxes are disabled and empty without one. A second row serves in
 * many tests as a witness that must not change. Flip departs from the pattern: it swaps the author
 * cells and leaves the boxes as they were until the next keystroke.
 */
#include "tests/ui/formfixture.h"

#include <QSignalSpy>

class TestMainWindowEditing : public QObject {
    Q_OBJECT

    static void DropTwo(TFormFixture& Fixture)
    {
        // The song name comes before the song author here, while the composed name puts the author
        // first: row 0 becomes "First Artist - First Song (Easy,Hard).zip". The level author does
        // not appear in it.
        Fixture.Drop({Fixture.Package("one.zip", "First Song", "First Artist", "First Mapper", {"Easy", "Hard"}),
                      Fixture.Package("two.zip", "Second Song", "Second Artist", "Second Mapper", {"Expert"})});
    }

    static std::string NewFileName(TFormFixture& Fixture, int Row = 0)
    {
        return Fixture.List().SubItem(Row, TFileListRow::NewFileName);
    }

private slots:
    // Pins down the QLineEdit behaviour that the write-back into the cells rests on: textChanged
    // is emitted inside setText, before it returns, and only if the text differs.
    void lineEditRaisesItsChangeEventOnlyForADifferentTextAndAtOnce()
    {
        QLineEdit Box;
        QSignalSpy Changed(&Box, &QLineEdit::textChanged);
        Box.setText("abc");
        QCOMPARE(Changed.size(), 1); // raised before setText returned
        Box.setText("abc");
        QCOMPARE(Changed.size(), 1);
        // A null QString and an empty one are the same text to the box. Going from "abc" to empty
        // raises the count to 2, and the second call adds nothing.
        Box.setText(QString());
        Box.setText(QStringLiteral(""));
        QCOMPARE(Changed.size(), 2);
    }

    void selectingFillsAndEnablesTheBoxesAndDeselectingEmptiesThem()
    {
        TFormFixture Fixture;
        DropTwo(Fixture);
        TVorskForm& Form = *Fixture.Form;
        Fixture.ClickRow(1);
        QCOMPARE(Form.edSongName->text(), QString("Second Song"));
        QCOMPARE(Form.edSongAuthor->text(), QString("Second Artist"));
        QCOMPARE(Form.edLevelAuthor->text(), QString("Second Mapper"));
        QCOMPARE(Form.edLevels->text(), QString("Expert"));
        for (QLineEdit* Box : {Form.edSongName, Form.edSongAuthor, Form.edLevelAuthor, Form.edLevels})
            QVERIFY(Box->isEnabled());
        QVERIFY(Form.btnRemoveRow->isEnabled());
        QVERIFY(Form.btnFlipAuthors->isEnabled());

        // Moving to another row leaves the cells of both rows as they were.
        Fixture.ClickRow(0);
        // Filling the boxes raises their change signals too, so the columns are compared to show
        // that no text of one row was written into the other.
        QCOMPARE(Form.edSongName->text(), QString("First Song"));
        QCOMPARE(Fixture.Column(TFileListRow::SongName), (std::vector<std::string>{"First Song", "Second Song"}));
        QCOMPARE(Fixture.Column(TFileListRow::Levels), (std::vector<std::string>{"Easy,Hard", "Expert"}));

        Fixture.ClickBelowRows();
        for (QLineEdit* Box : {Form.edSongName, Form.edSongAuthor, Form.edLevelAuthor, Form.edLevels}) {
            QVERIFY(Box->text().isEmpty());
            QVERIFY(!Box->isEnabled());
        }
        QVERIFY(!Form.btnRemoveRow->isEnabled());
        QVERIFY(!Form.btnFlipAuthors->isEnabled());
        // Emptying the boxes is a change as well, and it must not reach the row that was selected
        // until then.
        QCOMPARE(Fixture.Column(TFileListRow::SongName), (std::vector<std::string>{"First Song", "Second Song"}));
    }

    // Box is the object name passed to findChild. SubItem is the index of the cell that box edits:
    // 1 song name, 2 song author, 3 level author, 4 levels.
    void typingWritesIntoTheSelectedRow_data()
    {
        QTest::addColumn<QString>("Box");
        QTest::addColumn<int>("SubItem");
        QTest::addColumn<QString>("Typed");
        QTest::addColumn<QString>("ExpectedNewFileName");
        QTest::newRow("song author") << "edSongAuthor" << 2 << "X" << "First ArtistX - First Song (Easy,Hard).zip";
        QTest::newRow("song name") << "edSongName" << 1 << "!" << "First Artist - First Song! (Easy,Hard).zip";
        // The cell changes but the composed name does not, since the level author is no part of
        // it.
        QTest::newRow("level author leaves the name") << "edLevelAuthor" << 3 << "Z"
                                                      << "First Artist - First Song (Easy,Hard).zip";
        QTest::newRow("levels") << "edLevels" << 4 << ",Expert" << "First Artist - First Song (Easy,Hard,Expert).zip";
    }

    void typingWritesIntoTheSelectedRow()
    {
        QFETCH(QString, Box);
        QFETCH(int, SubItem);
        QFETCH(QString, Typed);
        QFETCH(QString, ExpectedNewFileName);
        TFormFixture Fixture;
        DropTwo(Fixture);
        Fixture.ClickRow(0);
        auto* Edit = Fixture.Form->findChild<QLineEdit*>(Box);
        const std::string Before = Fixture.List().SubItem(0, SubItem);
        // Puts the caret at the end without selecting anything, so the keys append to the text.
        // The expected value Before + Typed depends on that.
        Edit->end(false);
        QTest::keyClicks(Edit, Typed);
        QCOMPARE(Fixture.List().SubItem(0, SubItem), Before + Typed.toStdString());
        QCOMPARE(QString::fromStdString(NewFileName(Fixture)), ExpectedNewFileName);
        // The other row has to keep its name while row 0 is edited.
        QCOMPARE(NewFileName(Fixture, 1), std::string("Second Artist - Second Song (Expert).zip"));
    }

    void everyKeystrokeRecomposesTheName()
    {
        TFormFixture Fixture;
        DropTwo(Fixture);
        Fixture.ClickRow(0);
        // clear() raises the change signal like typing does. An empty author leaves the " - "
        // separator standing in the name.
        Fixture.Form->edSongAuthor->clear();
        QCOMPARE(NewFileName(Fixture), std::string(" - First Song (Easy,Hard).zip"));
        QTest::keyClicks(Fixture.Form->edSongAuthor, "A");
        QCOMPARE(NewFileName(Fixture), std::string("A - First Song (Easy,Hard).zip"));
        QTest::keyClicks(Fixture.Form->edSongAuthor, "b");
        QCOMPARE(NewFileName(Fixture), std::string("Ab - First Song (Easy,Hard).zip"));
        // Empty levels, in contrast, take the brackets and the space before them out of the name.
        Fixture.Form->edLevels->clear();
        QCOMPARE(NewFileName(Fixture), std::string("Ab - First Song.zip"));
    }

    // A typo fixed in the middle of a value: the caret stays where the user
    // types, and undo takes the typing back.
    void typingInTheMiddleKeepsTheCaretAndUndoWorks_data()
    {
        QTest::addColumn<QString>("Box");
        QTest::addColumn<int>("SubItem");
        QTest::addColumn<QString>("ExpectedNewFileName");
        // Each case puts the word "Kilowatt" into the cell under test, leaves the others at their
        // usual values and types "XY" behind its third letter.
        QTest::newRow("song name") << "edSongName" << 1 << "Volt Band - KilXYowatt (Easy,Hard).zip";
        QTest::newRow("song author") << "edSongAuthor" << 2 << "KilXYowatt - Night Drive (Easy,Hard).zip";
        QTest::newRow("level author") << "edLevelAuthor" << 3 << "Volt Band - Night Drive (Easy,Hard).zip";
        QTest::newRow("levels") << "edLevels" << 4 << "Volt Band - Night Drive (KilXYowatt).zip";
    }

    void typingInTheMiddleKeepsTheCaretAndUndoWorks()
    {
        QFETCH(QString, Box);
        QFETCH(int, SubItem);
        QFETCH(QString, ExpectedNewFileName);
        TFormFixture Fixture;
        // Song name, song author and level author in the order Package takes them, so sub-items 1
        // to 3 are found at indexes 0 to 2.
        std::vector<std::string> Fields = {"Night Drive", "Volt Band", "Mapper"};
        std::vector<std::string> Levels = {"Easy", "Hard"};
        // Levels are a list, not a single text, so the word becomes the only level and the box
        // shows it without a comma.
        if (SubItem == TFileListRow::Levels)
            Levels = {"Kilowatt"};
        else
            Fields[static_cast<std::size_t>(SubItem - 1)] = "Kilowatt";
        Fixture.Drop({Fixture.Package("one.zip", Fields[0], Fields[1], Fields[2], Levels),
                      Fixture.Package("two.zip", "Other", "Other")});
        Fixture.ClickRow(0);
        auto* Edit = Fixture.Form->findChild<QLineEdit*>(Box);
        QCOMPARE(Edit->text(), QString("Kilowatt"));

        TFormFixture::ClickIntoBox(Edit, 3);
        QCOMPARE(Edit->cursorPosition(), 3);
        // Setting the box's text again after each keystroke would move the caret to the end and
        // clear the undo history: "X" would land correctly, "Y" would follow at the end, and the
        // result would be "KilXowattY".
        QTest::keyClicks(Edit, "XY");

        QCOMPARE(Edit->text(), QString("KilXYowatt"));
        QCOMPARE(Edit->cursorPosition(), 5);
        QCOMPARE(Fixture.List().SubItem(0, SubItem), std::string("KilXYowatt"));
        QCOMPARE(QString::fromStdString(NewFileName(Fixture)), ExpectedNewFileName);

        // A selection made with the keyboard survives the next keystroke's
        // refresh and is replaced by what is typed.
        QTest::keyClick(Edit, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(Edit, Qt::Key_Left, Qt::ShiftModifier);
        // Two steps left from position 5 select positions 3 to 5.
        QCOMPARE(Edit->selectedText(), QString("XY"));
        // The letter replaces the selected "XY", so "Kil" + "l" + "owatt" gives "Killowatt" with
        // the caret at 4.
        QTest::keyClicks(Edit, "l");
        QCOMPARE(Edit->text(), QString("Killowatt"));
        QCOMPARE(Edit->cursorPosition(), 4);

        // The first undo takes back the "l" together with the replacement of the selection. The
        // second takes back "X" and "Y" in one step.
        QTest::keyClick(Edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Edit->text(), QString("KilXYowatt"));
        QTest::keyClick(Edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Edit->text(), QString("Kilowatt"));
        // Undo changes the text like typing does, so the cell has to follow it back.
        QCOMPARE(Fixture.List().SubItem(0, SubItem), std::string("Kilowatt"));
        QCOMPARE(Fixture.List().SubItem(1, TFileListRow::SongName), std::string("Other"));
    }

    // The boxes take a value of any length, and selecting changes no cell.
    void aLongValueIsShownWholeAndSelectingKeepsIt()
    {
        TFormFixture Fixture;
        // Longer than the 32767 characters a QLineEdit accepts by default. A box with that limit
        // would cut the text and could write the shortened value back into the cell.
        const std::string Long(40000, 'n');
        Fixture.Drop({Fixture.Package("long.zip", Long, "Band")});
        Fixture.ClickRow(0);
        QCOMPARE(Fixture.Form->edSongName->text().size(), qsizetype(40000));
        QCOMPARE(Fixture.List().SubItem(0, TFileListRow::SongName), Long);
        // The package was made without naming any levels, which gives it the single level Easy.
        QCOMPARE(NewFileName(Fixture), "Band - " + Long + " (Easy).zip");

        Fixture.Form->edSongName->end(false);
        // One keystroke writes the whole text back, so the cell must end up with 40001 characters
        // and not with a cut value.
        QTest::keyClicks(Fixture.Form->edSongName, "s");
        QCOMPARE(Fixture.List().SubItem(0, TFileListRow::SongName), Long + "s");
    }

    void selectingARowWithBytesThatAreNoUtf8KeepsThem()
    {
        TFormFixture Fixture;
        const std::string Path = Fixture.Files.File("odd.zip");
        // The last byte of the name does not form a valid UTF-8 sequence on its own, so it cannot
        // pass through a QString unchanged.
        WriteTestPackage(Path, TestInfoDat("Caf\xE9", "Band", "Mapper", {"Easy"}));
        Fixture.Drop({Path});
        Fixture.ClickRow(0);
        // The box can only show a replacement character. Selecting must not write that back, so
        // the cell and the composed name are still expected to hold the raw byte.
        QCOMPARE(Fixture.Form->edSongName->text(), QString::fromUtf8("Caf\xE9"));
        QCOMPARE(Fixture.List().SubItem(0, TFileListRow::SongName), std::string("Caf\xE9"));
        QCOMPARE(NewFileName(Fixture), std::string("Band - Caf\xE9 (Easy).zip"));
        // Typing replaces the cell with what the box shows.
        Fixture.Form->edSongName->end(false);
        QTest::keyClicks(Fixture.Form->edSongName, "s");
        // The three bytes before the "s" are U+FFFD in UTF-8. The box's text is written as a
        // whole, so one typed letter is enough to lose the raw byte.
        QCOMPARE(Fixture.List().SubItem(0, TFileListRow::SongName), std::string("Caf\xEF\xBF\xBDs"));
    }

    void aBoxChangeWithoutSelectionDoesNothing()
    {
        TFormFixture Fixture;
        DropTwo(Fixture);
        // The boxes take no typing then; a text set all the same reaches the
        // handler through the box's change signal.
        QVERIFY(!Fixture.Form->edSongName->isEnabled());
        Fixture.Form->edSongName->setText("typed with nothing selected");
        QCOMPARE(Fixture.Column(TFileListRow::SongName), (std::vector<std::string>{"First Song", "Second Song"}));
        // A sender that is no edit box is ignored too.
        Fixture.ClickRow(0);
        // No control sends a change with another sender: called directly.
        Fixture.Form->edChangeEditbox(Fixture.Form->btnClearList);
        QCOMPARE(Fixture.List().SubItem(0, TFileListRow::SongName), std::string("First Song"));
    }

    void flipSwapsTheAuthorsButNotTheBoxes()
    {
        TFormFixture Fixture;
        DropTwo(Fixture);
        TVorskForm& Form = *Fixture.Form;
        Fixture.ClickRow(0);
        // Only the cells and the name change; the boxes go on showing the texts from the moment
        // the row was selected.
        QTest::mouseClick(Form.btnFlipAuthors, Qt::LeftButton);
        QCOMPARE(Fixture.List().SubItem(0, TFileListRow::SongAuthor), std::string("First Mapper"));
        QCOMPARE(Fixture.List().SubItem(0, TFileListRow::LevelAuthor), std::string("First Artist"));
        QCOMPARE(NewFileName(Fixture), std::string("First Mapper - First Song (Easy,Hard).zip"));
        QCOMPARE(Form.edSongAuthor->text(), QString("First Artist"));
        QCOMPARE(Form.edLevelAuthor->text(), QString("First Mapper"));

        // The second flip swaps the cells once more. Working from the boxes, which were never
        // swapped, would also give this result, so the first flip's checks are needed to tell the
        // two apart.
        Fixture.RightClickList(0);
        Fixture.ChooseFromContextMenu(Form.menuitemFlipAuthors);
        QCOMPARE(Fixture.List().SubItem(0, TFileListRow::SongAuthor), std::string("First Artist"));
        QCOMPARE(NewFileName(Fixture), std::string("First Artist - First Song (Easy,Hard).zip"));
    }

    void typingAfterAFlipBringsTheOtherBoxInLine()
    {
        TFormFixture Fixture;
        DropTwo(Fixture);
        TVorskForm& Form = *Fixture.Form;
        Fixture.ClickRow(0);
        QTest::mouseClick(Form.btnFlipAuthors, Qt::LeftButton);
        // The cells now hold "First Mapper" and "First Artist", the boxes still the reverse.
        // Typing writes "First ArtistX" over the song author cell, so "First Mapper" disappears
        // from the row, and the level author box is then filled from its own cell.
        Form.edSongAuthor->end(false);
        QTest::keyClicks(Form.edSongAuthor, "X");
        QCOMPARE(Fixture.List().SubItem(0, TFileListRow::SongAuthor), std::string("First ArtistX"));
        QCOMPARE(Fixture.List().SubItem(0, TFileListRow::LevelAuthor), std::string("First Artist"));
        QCOMPARE(Form.edLevelAuthor->text(), QString("First Artist"));
        QCOMPARE(NewFileName(Fixture), std::string("First ArtistX - First Song (Easy,Hard).zip"));
    }

    void flipWithoutSelectionChangesNothing()
    {
        TFormFixture Fixture;
        DropTwo(Fixture);
        QVERIFY(!Fixture.Form->btnFlipAuthors->isEnabled());
        // A disabled button does not react to the mouse, so the command is not expected to run at
        // all.
        QTest::mouseClick(Fixture.Form->btnFlipAuthors, Qt::LeftButton);
        QCOMPARE(Fixture.Column(TFileListRow::SongAuthor), (std::vector<std::string>{"First Artist", "Second Artist"}));
    }
};

// Runs the private slots in the order they are declared. A slot ending in _data is no test of its
// own: it supplies the rows for the slot of the same name, which runs once per row.
QTEST_MAIN(TestMainWindowEditing)
#include "test_mainwindow_editing.moc"
