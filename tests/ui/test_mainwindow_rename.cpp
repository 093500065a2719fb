/*
 * Drives the rename button of the main window end to end and checks what becomes of the files on
 * disk, the rows of the list and the dialog that reports the result. A test builds its own
 * fixture, creates packages through it, drops them on the window, ticks rows and clicks Rename.
 * Answers for the dialog are queued with TMessageDialog::AnswerNext before the click, and the
 * dialogs shown are read back from TMessageDialog::Answered afterwards. The last test queues no
 * answer and operates a real QMessageBox instead.
 */
#include "tests/ui/formfixture.h"
#include "util/renamereport.h"

#include <filesystem>

namespace {

// Goes through Platform::PathFromUtf8 because the tests hold paths as byte strings. A missing file
// gives false; other file system errors throw, as this overload of exists takes no error code.
bool Exists(const std::string& Path)
{
    return std::filesystem::exists(Platform::PathFromUtf8(Path));
}

} // namespace

// Qt Test runs the private slots as test functions. CheckAll stands outside that section, so it is
// a helper and not a test.
class TestMainWindowRename : public QObject {
    Q_OBJECT

    // Ticks every row, then clicks the first: the window brings its buttons
    // up to date when a row is selected, not on a tick.
    static void CheckAll(TFormFixture& Fixture)
    {
        // SetChecked alone leaves the button state as it was, so the click on row 0 below has to
        // come after the ticks. That click also leaves row 0 selected, which matters to tests that
        // act on the selection afterwards.
        for (int Row = 0; Row < Fixture.List().Count(); ++Row)
            Fixture.List().SetChecked(Row, true);
        Fixture.ClickRow(0);
        // A failing QVERIFY returns from this helper only; the calling test is marked as failed
        // but goes on with its next statement.
        QVERIFY(Fixture.Form->btnRenameFiles->isEnabled());
    }

private slots:
    // Covers three shapes of name at once: several difficulties, none at all, and a source without
    // an extension. The fourth row is unticked again and must stay out of both the rename and the
    // count.
    void checkedFilesAreRenamedInPlaceAndCounted()
    {
        TFormFixture Fixture;
        const std::string A = Fixture.Package("1a2f.zip", "Night Drive", "Some Artist", "Mapper", {"Easy", "Expert"});
        // With an empty difficulty list the new name has no parentheses, and the extension keeps
        // its case: "Title" by "Artist" becomes "Artist - Title.ZIP".
        const std::string B = Fixture.Package("7c3d.ZIP", "Title", "Artist", "Mapper", {});
        const std::string C = Fixture.Package("b00b", "Song", "Band", "Mapper", {"Hard"});
        const std::string Left = Fixture.Package("left.zip", "Left", "Alone");
        Fixture.Drop({A, B, C, Left});
        CheckAll(Fixture);
        Fixture.List().SetChecked(3, false);
        // Has to be queued before the click, since the dialog asks for its answer in the course of
        // the rename.
        TMessageDialog::AnswerNext(QMessageBox::No);
        Fixture.ClickRename();

        QVERIFY(Exists(Fixture.Files.File("Some Artist - Night Drive (Easy,Expert).zip")));
        QVERIFY(Exists(Fixture.Files.File("Artist - Title.ZIP")));
        QVERIFY(Exists(Fixture.Files.File("Band - Song (Hard)")));
        QVERIFY(!Exists(A) && !Exists(B) && !Exists(C));
        QVERIFY(Exists(Left));

        QCOMPARE(TMessageDialog::Answered().size(), std::size_t(1));
        const TMessageDialogRequest& Shown = TMessageDialog::Answered().front();
        QCOMPARE(Shown.Title, QString("VorskRenamer"));
        QCOMPARE(Shown.Icon, QMessageBox::Question);
        QCOMPARE(Shown.Buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(Shown.DefaultButton, QMessageBox::Yes);
        QCOMPARE(Shown.Text, QString("3 Files have been renamed.\n\nWould you like to clear the selected files from the "
                                     "list?\n(eg. remove the checked files from the lists)"));
        // Details list ticked files that were not renamed. The unticked row is no refusal, so
        // nothing is listed for it.
        QVERIFY(Shown.Details.isEmpty());
        // No keeps the list as it was, checkboxes included; the rows keep their old paths.
        QCOMPARE(Fixture.List().Count(), 4);
        QCOMPARE(Fixture.Column(TFileListRow::FullPath), (std::vector<std::string>{A, B, C, Left}));
        for (int Row = 0; Row < 3; ++Row)
            QVERIFY(Fixture.List().Checked(Row));
    }

#ifndef _WIN32
    // Older downloads carry Latin-1 names, which are no UTF-8. Shown with
    // U+FFFD, such a name must still be read and renamed by its own bytes:
    // a file literally named with U+FFFD beside it is another file.
    void aNameThatIsNoUtf8IsReadAndRenamedByItsOwnBytes()
    {
        TFormFixture Fixture;
        const std::string Latin1 = Fixture.Package("caf\xE9.zip", "Latin Song", "Old Band");
        // The bytes EF BF BD are U+FFFD in UTF-8, so this file's real name equals the caption
        // shown for the Latin-1 file. It is left out of the drop; code that went by the displayed
        // text would open or rename this one.
        const std::string LookAlike = Fixture.Package("caf\xEF\xBF\xBD.zip", "Other Song", "Other Band");
        // The name is percent-encoded so that the single byte E9 reaches the window unchanged; a
        // QString could not carry it as valid text.
        Fixture.DropUrls({QUrl::fromEncoded("file://" + QByteArray::fromStdString(Fixture.Files.File("")) + "caf%E9.zip")});

        QCOMPARE(Fixture.List().Count(), 1);
        QCOMPARE(Fixture.List().SubItem(0, TFileListRow::SongName), std::string("Latin Song"));
        QCOMPARE(Fixture.List().SubItem(0, TFileListRow::FullPath), Latin1);
        const QModelIndex Caption = Fixture.List().model()->index(0, 0);
        QCOMPARE(Caption.data().toString(), QString::fromUtf8("caf\uFFFD.zip"));

        CheckAll(Fixture);
        TMessageDialog::AnswerNext(QMessageBox::No);
        Fixture.ClickRename();
        QTRY_COMPARE(TMessageDialog::Answered().size(), std::size_t(1));
        QVERIFY(TMessageDialog::Answered().front().Text.startsWith("1 Files have been renamed."));
        QVERIFY(Exists(Fixture.Files.File("Old Band - Latin Song (Easy).zip")));
        QVERIFY(!Exists(Latin1));
        QVERIFY(Exists(LookAlike));
    }
#endif

    // After the first rename the row still holds the path of x.zip, which is gone. The second
    // click therefore counts 0 and reports the file as missing, while the result of the first
    // rename stays in place.
    void renamingAgainFindsNoFileAndCountsZero()
    {
        TFormFixture Fixture;
        Fixture.Drop({Fixture.Package("x.zip", "Song", "Author")});
        CheckAll(Fixture);
        // Two clicks on Rename bring up two dialogs, so two answers are queued.
        TMessageDialog::AnswerNext(QMessageBox::No);
        TMessageDialog::AnswerNext(QMessageBox::No);
        Fixture.ClickRename();
        Fixture.ClickRename();
        const TMessageDialogRequest& Second = TMessageDialog::Answered().back();
        QVERIFY(Second.Text.startsWith("0 Files have been renamed."));
        QCOMPARE(Second.Details, QString("x.zip: not renamed, the file is no longer there (moved, renamed or deleted)."));
        QVERIFY(Exists(Fixture.Files.File("Author - Song (Easy).zip")));
    }

    // Both packages yield "Name - Same (Easy).zip". Rows are handled from the top, so first.zip
    // takes the name and second.zip is refused because the target exists by then.
    void theUpperOfTwoRowsWithOneTargetWinsAndTheOtherFileIsUntouched()
    {
        TFormFixture Fixture;
        const std::string First = Fixture.Package("first.zip", "Same", "Name");
        const std::string Second = Fixture.Package("second.zip", "Same", "Name");
        const std::string SecondBytes = ReadTestFile(Second);
        // Read before the rename, because first.zip can no longer be opened under its old path
        // afterwards.
        const std::string FirstBytes = ReadTestFile(First);
        Fixture.Drop({First, Second});
        CheckAll(Fixture);
        TMessageDialog::AnswerNext(QMessageBox::No);
        Fixture.ClickRename();
        const std::string Target = Fixture.Files.File("Name - Same (Easy).zip");
        QCOMPARE(ReadTestFile(Target), FirstBytes);
        QCOMPARE(ReadTestFile(Second), SecondBytes);
        const TMessageDialogRequest& Shown = TMessageDialog::Answered().back();
        QVERIFY(Shown.Text.startsWith("1 Files have been renamed."));
        QCOMPARE(Shown.Details, QString("second.zip: not renamed, a file named \"Name - Same (Easy).zip\" already exists "
                                        "in its folder."));
    }

    void anExistingTargetIsNeverReplaced()
    {
        TFormFixture Fixture;
        const std::string Package = Fixture.Package("x.zip", "Song", "Author");
        Fixture.Drop({Package});
        const std::string Target = Fixture.Files.File("Author - Song (Easy).zip");
        // Written after the drop, so the target did not exist when the row was added. The rename
        // has to notice it by itself rather than rely on what was known at the drop.
        WriteTestFile(Target, "the user's own file");
        CheckAll(Fixture);
        TMessageDialog::AnswerNext(QMessageBox::No);
        Fixture.ClickRename();
        QCOMPARE(ReadTestFile(Target), std::string("the user's own file"));
        QVERIFY(Exists(Package));
    }

    // Both "/" and "\\" are refused, the backslash also on systems where a file name may contain
    // it. A plain package in the same batch shows that the refusals do not stop the remaining
    // rows.
    void aNameWithAFolderSeparatorIsNotApplied()
    {
        TFormFixture Fixture;
        const std::string Slash = Fixture.Package("slash.zip", "Why?", "Left/Right");
        const std::string Backslash = Fixture.Package("backslash.zip", "Up\\Down", "Band");
        const std::string Plain = Fixture.Package("plain.zip", "Song", "Band");
        Fixture.Drop({Slash, Backslash, Plain});
        // The list shows the proposed name with its slash unaltered; the refusal comes at the
        // rename.
        QCOMPARE(Fixture.List().SubItem(0, TFileListRow::NewFileName), std::string("Left/Right - Why? (Easy).zip"));
        CheckAll(Fixture);
        TMessageDialog::AnswerNext(QMessageBox::No);
        Fixture.ClickRename();
        QVERIFY(Exists(Slash) && Exists(Backslash));
        // Had the slash been taken as part of a path, a folder "Left" could have appeared beside
        // the packages.
        QVERIFY(!std::filesystem::exists(Fixture.Files.Path() / "Left"));
        QVERIFY(Exists(Fixture.Files.File("Band - Song (Easy).zip")));
        const TMessageDialogRequest& Shown = TMessageDialog::Answered().back();
        QVERIFY(Shown.Text.startsWith("1 Files have been renamed."));
        QVERIFY(Shown.Details.contains("slash.zip: not renamed, the new name \"Left/Right - Why? (Easy).zip\" holds a "
                                       "folder separator"));
        QVERIFY(Shown.Details.contains("backslash.zip: not renamed"));
    }

    // Two files more than the dialog names are refused. With a limit of 3, files 0000 to 0004
    // would give lines for 0000, 0001 and 0002, then "And 2 more files were not renamed.", four
    // lines in all.
    void aLongRefusalNamesTheFirstFilesAndCountsTheRest()
    {
        TFormFixture Fixture;
        std::vector<std::string> Paths;
        for (std::size_t File = 0; File < DialogNotRenamedLines + 2; ++File)
            Paths.push_back(Fixture.Package(QString::asprintf("%04zu.zip", File).toStdString(), "Why?", "Left/Right"));
        Fixture.Drop(Paths);
        QCOMPARE(Fixture.List().Count(), static_cast<int>(Paths.size()));
        CheckAll(Fixture);
        TMessageDialog::AnswerNext(QMessageBox::No);
        Fixture.ClickRename();
        for (const std::string& Path : Paths)
            QVERIFY(Exists(Path));
        const TMessageDialogRequest& Shown = TMessageDialog::Answered().back();
        QVERIFY(Shown.Text.startsWith("0 Files have been renamed."));
        const QStringList Lines = Shown.Details.split('\n');
        QCOMPARE(static_cast<std::size_t>(Lines.size()), DialogNotRenamedLines + 1);
        QVERIFY(Lines.front().startsWith("0000.zip: not renamed, the new name"));
        // The second to last line is the last one that names a file. Numbering starts at 0, hence
        // the limit minus 1; the padding to four digits keeps the names in drop order when sorted
        // as text.
        QVERIFY(Lines[Lines.size() - 2].startsWith(QString::asprintf("%04zu.zip: not renamed", DialogNotRenamedLines - 1)));
        QCOMPARE(Lines.back(), QString("And 2 more files were not renamed."));
    }

    void yesRemovesExactlyTheCheckedRowsAndKeepsTheOthersInOrder()
    {
        TFormFixture Fixture;
        Fixture.Drop({Fixture.Package("a.zip", "A", "A"), Fixture.Package("b.zip", "B", "B"),
                      Fixture.Package("c.zip", "C", "C"), Fixture.Package("d.zip", "D", "D"),
                      Fixture.Package("e.zip", "E", "E")});
        // Ticks a, c and d, which leaves b and e. Rows 2 and 3 are neighbours, so a removal that
        // went forward without allowing for shifted indexes would skip d.
        for (int Row : {0, 2, 3})
            Fixture.List().SetChecked(Row, true);
        // Selects a row that is about to be removed, and brings Rename up to date with the ticks.
        // The edit box being enabled here makes its disabled state after the removal meaningful.
        Fixture.ClickRow(2);
        QVERIFY(Fixture.Form->edSongName->isEnabled());
        TMessageDialog::AnswerNext(QMessageBox::Yes);
        Fixture.ClickRename();
        QCOMPARE(Fixture.Column(-1), (std::vector<std::string>{"b.zip", "e.zip"}));
        // The selected row went, so the boxes were emptied while it was deleted.
        QVERIFY(Fixture.Form->edSongName->text().isEmpty());
        QVERIFY(!Fixture.Form->edSongName->isEnabled());
        QCOMPARE(Fixture.List().Selected(), -1);
        // The state was computed while rows 0 to 2 still counted: row 0 was checked.
        QVERIFY(Fixture.Form->btnRenameFiles->isEnabled());
        QVERIFY(Exists(Fixture.Files.File("A - A (Easy).zip")));
        QVERIFY(Exists(Fixture.Files.File("b.zip")));
    }

    // The plan of a long batch is made over several turns of the event loop,
    // while the window takes no clicks; a screen reader can still press a
    // button. A row removed meanwhile is not renamed, and no other row is
    // lost or renamed twice.
    void aRowRemovedWhileThePlanIsMadeKeepsItsName()
    {
        TFormFixture Fixture;
        const std::string A = Fixture.Package("a.zip", "A", "A");
        const std::string B = Fixture.Package("b.zip", "B", "B");
        const std::string C = Fixture.Package("c.zip", "C", "C");
        Fixture.Drop({A, B, C});
        CheckAll(Fixture);
        // Moves the selection from row 0, where CheckAll left it, to b.zip, the row that the
        // remove button will act on.
        Fixture.ClickRow(1);
        // Right after the click's own handler, before the event loop turns:
        // a mouse click goes nowhere, a screen reader's press (a click made
        // by the program, which no filter of input sees) removes the row.
        const QMetaObject::Connection Pressed = connect(Fixture.Form->btnRenameFiles, &QPushButton::clicked, [&] {
            QVERIFY(Fixture.Form->Renaming());
            QTest::mouseClick(Fixture.Form->btnRemoveRow, Qt::LeftButton);
            // Still 3 rows: the mouse click was swallowed. Only the click() below takes a row
            // away.
            QCOMPARE(Fixture.List().Count(), 3);
            Fixture.Form->btnRemoveRow->click();
            QCOMPARE(Fixture.List().Count(), 2);
        });
        TMessageDialog::AnswerNext(QMessageBox::No);
        Fixture.ClickRename();
        // The lambda refers to locals of this test, so it is cut off once the rename is over and
        // no later press can run it.
        disconnect(Pressed);

        QCOMPARE(Fixture.Column(-1), (std::vector<std::string>{"a.zip", "c.zip"}));
        // Counts a and c. All three rows were ticked at the click, but b.zip left the list before
        // its turn.
        QVERIFY(TMessageDialog::Answered().back().Text.startsWith("2 Files have been renamed."));
        QVERIFY(Exists(Fixture.Files.File("A - A (Easy).zip")));
        QVERIFY(Exists(Fixture.Files.File("C - C (Easy).zip")));
        QVERIFY(Exists(B));
    }

    // Reaches the rename handler with no row ticked, which needs the button to be enabled from an
    // earlier refresh. The handler must then look at the ticks itself and not trust the button
    // state.
    void nothingCheckedShowsItsOwnDialogAndChangesNothing()
    {
        TFormFixture Fixture;
        const std::string Package = Fixture.Package("x.zip", "Song", "Author");
        Fixture.Drop({Package});
        QVERIFY(!Fixture.Form->btnRenameFiles->isEnabled());
        // Rename is enabled by a refresh that finds a tick, and stays so when
        // the tick is taken back before the next one.
        QTest::mouseClick(Fixture.Form->btnToggleCheckboxes, Qt::LeftButton);
        Fixture.ClickRow(0);
        QTest::mouseClick(Fixture.Form->btnToggleCheckboxes, Qt::LeftButton);
        QVERIFY(!Fixture.List().Checked(0));
        QVERIFY(Fixture.Form->btnRenameFiles->isEnabled());
        TMessageDialog::AnswerNext(QMessageBox::Ok);
        Fixture.ClickRename();
        QVERIFY(Exists(Package));
        QCOMPARE(Fixture.List().Count(), 1);
        const TMessageDialogRequest& Shown = TMessageDialog::Answered().back();
        QCOMPARE(Shown.Title, QString("VorskRenamer"));
        QCOMPARE(Shown.Icon, QMessageBox::Information);
        // Wrapped in StandardButtons because QCOMPARE needs the same type on both sides, and a
        // lone Ok is a plain enum value.
        QCOMPARE(Shown.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(Shown.Text, QString("You have not checked any files you would like to rename.\n\nPlease check at least "
                                     "one file and try again."));
    }

    // Priority for a shared name follows the order on screen, not the order of the drop: with
    // b.zip sorted to the top, b.zip gets the name and a.zip stays.
    void rowsAreRenamedInDisplayOrderAfterASort()
    {
        TFormFixture Fixture;
        const std::string A = Fixture.Package("a.zip", "Same", "Name");
        const std::string B = Fixture.Package("b.zip", "Same", "Name");
        const std::string BBytes = ReadTestFile(B);
        Fixture.Drop({A, B});
        Fixture.ClickHeader(0); // b.zip now first
        CheckAll(Fixture);
        TMessageDialog::AnswerNext(QMessageBox::No);
        Fixture.ClickRename();
        QCOMPARE(ReadTestFile(Fixture.Files.File("Name - Same (Easy).zip")), BBytes);
        QVERIFY(Exists(A));
    }

    // The default button is Yes, which would clear the ticked row, but Escape on a Yes/No box
    // counts as No, so the row and its tick must survive.
    void escapeOnTheRealDialogKeepsTheList()
    {
        TFormFixture Fixture;
        Fixture.Drop({Fixture.Package("x.zip", "Song", "Author")});
        CheckAll(Fixture);
        // The dialog comes once the worker is done: Escape as soon as it shows.
        QTimer Answer;
        // Makes the timer act once. It keeps firing while the box may still be visible, and the
        // flag also proves at the end that the dialog really appeared.
        bool Answered = false;
        connect(&Answer, &QTimer::timeout, [&] {
            for (QWidget* Window : QApplication::topLevelWidgets())
                if (auto* Box = qobject_cast<QMessageBox*>(Window); Box != nullptr && Box->isVisible() && !Answered) {
                    QCOMPARE(Box->defaultButton(), Box->button(QMessageBox::Yes));
                    Answered = true;
                    QTest::keyClick(Box, Qt::Key_Escape);
                }
        });
        // Started before the click, so that it is already ticking when the dialog's event loop
        // runs; a statement after ClickRename would come too late to answer it.
        Answer.start(5);
        Fixture.ClickRename();
        QVERIFY(Answered);
        QCOMPARE(Fixture.List().Count(), 1);
        QVERIFY(Fixture.List().Checked(0));
    }
};

QTEST_MAIN(TestMainWindowRename)
#include "test_mainwindow_rename.moc"
