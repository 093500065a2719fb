/*
 * Drives the main window through drops, row clicks, the context menu and the command buttons, then
 * compares the buttons' enabled states and the rows' check marks with fixed expectations. Every
 * test builds its own TFormFixture, so no list, selection or check mark carries over between
 * tests. The button states are recomputed at certain events only, such as a click on a row, so
 * several tests look at them both before and after such an event. Where the order of steps inside
 * a command matters, a test listens to the list's SelectItem signal and records what the window
 * shows at that moment.
 */
#include "tests/ui/formfixture.h"

#include <QMenu>

namespace {

// The enabled state of the five buttons, in the order
// Clear List, Toggle Checkbox, Remove Row, Flip, Rename.
std::vector<bool> Buttons(TVorskForm& Form)
{
    return {Form.btnClearList->isEnabled(), Form.btnToggleCheckboxes->isEnabled(), Form.btnRemoveRow->isEnabled(),
            Form.btnFlipAuthors->isEnabled(), Form.btnRenameFiles->isEnabled()};
}

// Reads the check marks from the top row down. An empty list gives an empty vector, so comparing
// the result checks the number of rows as well.
std::vector<bool> Checks(TFormFixture& Fixture)
{
    std::vector<bool> Marks;
    for (int Row = 0; Row < Fixture.List().Count(); ++Row)
        Marks.push_back(Fixture.List().Checked(Row));
    return Marks;
}

using TStates = std::vector<bool>;

} // namespace

class TestMainWindowCommands : public QObject {
    Q_OBJECT

    static void DropThree(TFormFixture& Fixture)
    {
        // The rows arrive unchecked, which the toggle tests count on when they expect one click to
        // turn all three marks on.
        Fixture.Drop({Fixture.Package("a.zip", "A", "A"), Fixture.Package("b.zip", "B", "B"),
                      Fixture.Package("c.zip", "C", "C")});
    }

    // Opens the menu and leaves it with Escape, so the menu items can be examined without any
    // command having run. The tests pass -1 when no row is meant.
    static void OpenAndCloseContextMenu(TFormFixture& Fixture, int Row)
    {
        Fixture.RightClickList(Row);
        QTest::keyClick(Fixture.ContextMenu(), Qt::Key_Escape);
        QTRY_VERIFY(!Fixture.ContextMenu()->isVisible());
    }

private slots:
    void freshStateAndTheContextMenu()
    {
        TFormFixture Fixture;
        TVorskForm& Form = *Fixture.Form;
        QCOMPARE(Buttons(Form), (TStates{false, false, false, false, false}));
        OpenAndCloseContextMenu(Fixture, -1);
        // With nothing selected only Flip is disabled in the menu. Remove Row and Toggle Checkbox
        // stay enabled even over an empty list, unlike the buttons of the same name.
        QVERIFY(!Form.menuitemFlipAuthors->isEnabled());
        QVERIFY(Form.MenuItemRemoveRow->isEnabled());
        QVERIFY(Form.MenuItemToggleCheckbox->isEnabled());
        DropThree(Fixture);
        QCOMPARE(Buttons(Form), (TStates{true, true, false, false, false}));
        // Selecting a row is what enables the Remove Row and Flip buttons; Rename stays disabled
        // because no row is checked.
        Fixture.ClickRow(1);
        OpenAndCloseContextMenu(Fixture, 1);
        QVERIFY(Form.menuitemFlipAuthors->isEnabled());
        QCOMPARE(Buttons(Form), (TStates{true, true, true, true, false}));
    }

    void toggleInvertsEachRowAndLeavesTheButtonsAlone()
    {
        TFormFixture Fixture;
        DropThree(Fixture);
        TVorskForm& Form = *Fixture.Form;
        QTest::mouseClick(Form.btnToggleCheckboxes, Qt::LeftButton);
        QCOMPARE(Checks(Fixture), (std::vector<bool>{true, true, true}));
        // Rename stays disabled until the next refresh.
        QVERIFY(!Form.btnRenameFiles->isEnabled());
        // The click refreshes the buttons, and the refresh now finds checked rows.
        Fixture.ClickRow(0);
        QVERIFY(Form.btnRenameFiles->isEnabled());

        // The marks are now true, false, true, so inverting them gives false, true, false. A
        // command that set every row to one common value would fail here.
        Fixture.List().SetChecked(1, false);
        QTest::mouseClick(Form.btnToggleCheckboxes, Qt::LeftButton);
        QCOMPARE(Checks(Fixture), (std::vector<bool>{false, true, false}));
    }

    void menuToggleInvertsOnlyTheSelectedRow()
    {
        TFormFixture Fixture;
        DropThree(Fixture);
        TVorskForm& Form = *Fixture.Form;
        // Without a selection the menu item changes no row, whereas the button inverts them all.
        Fixture.RightClickList(-1);
        Fixture.ChooseFromContextMenu(Form.MenuItemToggleCheckbox);
        QCOMPARE(Checks(Fixture), (std::vector<bool>{false, false, false}));
        Fixture.ClickRow(1);
        Fixture.RightClickList(1);
        Fixture.ChooseFromContextMenu(Form.MenuItemToggleCheckbox);
        QCOMPARE(Checks(Fixture), (std::vector<bool>{false, true, false}));
        // Row 1 is checked by now, but the menu item, like the button, does not refresh the
        // enabled states.
        QVERIFY(!Form.btnRenameFiles->isEnabled());
    }

    void removeRowWithoutSelectionRemovesNothingButRefreshes()
    {
        TFormFixture Fixture;
        DropThree(Fixture);
        TVorskForm& Form = *Fixture.Form;
        // The checked row makes the refresh visible: Rename is expected to be enabled at the end
        // although the command had no row to remove.
        Fixture.List().SetChecked(2, true);
        Fixture.RightClickList(-1);
        Fixture.ChooseFromContextMenu(Form.MenuItemRemoveRow);
        QCOMPARE(Fixture.List().Count(), 3);
        QCOMPARE(Buttons(Form), (TStates{true, true, false, false, true}));
    }

    void removingTheOnlyCheckedRowCountsItWhileItGoes()
    {
        TFormFixture Fixture;
        DropThree(Fixture);
        TVorskForm& Form = *Fixture.Form;
        Fixture.List().SetChecked(1, true);
        Fixture.ClickRow(1);
        std::vector<bool> RenameEnabledDuring;
        // Qt calls slots in the order they were connected, so this one runs after those the form
        // connected while it was built and sees what they left. One call is expected, with Rename
        // still enabled because b.zip counts as checked until it is gone.
        connect(Form.lsFiles, &TFileListView::SelectItem, this,
                [&](int, bool) { RenameEnabledDuring.push_back(Form.btnRenameFiles->isEnabled()); });
        Form.btnRemoveRow->click();
        QCOMPARE(Fixture.Column(-1), (std::vector<std::string>{"a.zip", "c.zip"}));
        QCOMPARE(RenameEnabledDuring, std::vector<bool>{true});
        QCOMPARE(Buttons(Form), (TStates{true, true, false, false, false}));
        QVERIFY(Form.edSongName->text().isEmpty());
        QVERIFY(!Form.edSongName->isEnabled());
        // No neighbouring row inherits the selection of the removed one.
        QCOMPARE(Fixture.List().Selected(), -1);
    }

    void removingTheLastRowDisablesEverything()
    {
        TFormFixture Fixture;
        Fixture.Drop({Fixture.Package("a.zip", "A", "A")});
        TVorskForm& Form = *Fixture.Form;
        Fixture.ClickRow(0);
        Fixture.RightClickList(0);
        Fixture.ChooseFromContextMenu(Form.MenuItemRemoveRow);
        QCOMPARE(Fixture.List().Count(), 0);
        QCOMPARE(Buttons(Form), (TStates{false, false, false, false, false}));
        QVERIFY(!Form.edLevels->isEnabled());
    }

    void clearListReportsTheSelectedRowWithTheRowsAboveIt()
    {
        TFormFixture Fixture;
        Fixture.Drop({Fixture.Package("a.zip", "A", "A"), Fixture.Package("b.zip", "B", "B"),
                      Fixture.Package("c.zip", "C", "C"), Fixture.Package("d.zip", "D", "D"),
                      Fixture.Package("e.zip", "E", "E")});
        TVorskForm& Form = *Fixture.Form;
        // Rows e and b are checked and c is selected. The list empties from the bottom, so e has
        // gone by the time c is deselected and only the mark on b keeps Rename enabled.
        Fixture.List().SetChecked(4, true);
        Fixture.List().SetChecked(1, true);
        Fixture.ClickRow(2);
        std::vector<std::pair<int, bool>> AtDeselection; // rows left, Rename enabled
        connect(Form.lsFiles, &TFileListView::SelectItem, this, [&](int, bool) {
            AtDeselection.push_back({Fixture.List().Count(), Form.btnRenameFiles->isEnabled()});
            QVERIFY(Form.edSongName->text().isEmpty());
        });
        Form.btnClearList->click();
        // Rows d and e were gone; a, b, c counted, b checked.
        QCOMPARE(AtDeselection, (std::vector<std::pair<int, bool>>{{3, true}}));
        QCOMPARE(Fixture.List().Count(), 0);
        QCOMPARE(Buttons(Form), (TStates{false, false, false, false, false}));
    }

    void renameCleanUpLeavesTheStateOfTheLastRefresh()
    {
        TFormFixture Fixture;
        DropThree(Fixture);
        TVorskForm& Form = *Fixture.Form;
        QTest::mouseClick(Form.btnToggleCheckboxes, Qt::LeftButton);
        Fixture.ClickRow(0); // refresh: Rename enabled
        Fixture.ClickBelowRows();
        // The answer has to be queued before the click that opens the dialog.
        TMessageDialog::AnswerNext(QMessageBox::Yes);
        Fixture.ClickRename();
        QCOMPARE(Fixture.List().Count(), 0);
        // The list is empty, but the buttons still reflect the refresh made with three checked
        // rows. Rename can therefore be clicked once more and then reports that nothing is
        // checked.
        QCOMPARE(Buttons(Form), (TStates{true, true, false, false, true}));
        TMessageDialog::AnswerNext(QMessageBox::Ok);
        Fixture.ClickRename();
        QVERIFY(TMessageDialog::Answered().back().Text.startsWith("You have not checked any files"));
        // Clear List refreshes the buttons even when there is no row left to clear.
        Form.btnClearList->click();
        QCOMPARE(Buttons(Form), (TStates{false, false, false, false, false}));
    }
};

// Q_OBJECT is used inside this .cpp file, so the generated .moc file has to be included after the
// class.
QTEST_MAIN(TestMainWindowCommands)
#include "test_mainwindow_commands.moc"
