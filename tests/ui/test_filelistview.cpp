/*
 * Drives a shown file list widget through its own calls and through simulated mouse and keyboard
 * input, then checks the rows, the selection and the drawing. Init gives each test a fresh list
 * and records its selection signals in a shared vector, together with the list's state at the
 * moment of the signal. Tests usually fill the list, clear that record and perform one action, so
 * that what is left in it belongs to that action. Sorting ends later than the click that starts
 * it, so tests wait for it before they look at the order. The last large test compares images,
 * painting the same cell once by the delegate and once by the style.
 */
#include "ui/filelistrowdelegate.h"
#include "ui/filelistview.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Sub-items other than the song name keep their defaults.
TFileListRow MakeRow(const std::string& Caption, const std::string& SongName = {})
{
    TFileListRow Row;
    Row.Caption = Caption;
    Row.SubItems[TFileListRow::SongName] = SongName;
    return Row;
}

// Reads the rows in the list's present order; comparing the whole vector catches a wrong order, a
// missing row and an extra one in a single check.
std::vector<std::string> Captions(const TFileListView& List)
{
    std::vector<std::string> Result;
    for (int Row = 0; Row < List.Count(); ++Row)
        Result.push_back(List.Row(Row).Caption);
    return Result;
}

// One selection event as the handler sees it, with the list's state then.
struct TSeenEvent {
    // The number the signal carried, valid for the rows as they stood then, not after the action.
    int Row;
    bool Selected;
    // -1 when nothing counted as selected, as between leaving one row and entering the next.
    int SelectedAtThatMoment;
    // Tells how far a deletion had got: 3 of 5 rows means that two had gone before the signal.
    int CountAtThatMoment;
    // Lets QCOMPARE compare whole vectors of events, so their number and order are checked too.
    bool operator==(const TSeenEvent&) const = default;
};

} // namespace

// Qt Test calls init before and cleanup after each test, and once more for each row of a
// data-driven one. The test object itself lives through the whole run, so its members carry over
// unless they are reset.
class TestFileListView : public QObject {
    Q_OBJECT

    TFileListView* List = nullptr;
    std::vector<TSeenEvent> Seen;

    // Appends one row per call, whereas the long sort test hands all its rows over at once.
    void Fill(std::initializer_list<const char*> Names)
    {
        for (const char* Name : Names)
            List->AppendRow(MakeRow(Name));
    }

    // Rows r0.zip to r<Count - 1>.zip, every other one checked from the first:
    // their deletion makes more runs than go one at a time.
    void FillScattered(int Count)
    {
        // Row serves both as the number in the name and as the position to check, so the list must
        // be empty beforehand. With 60 rows, the 30 even ones are checked and no two of them are
        // neighbours.
        for (int Row = 0; Row < Count; ++Row) {
            List->AppendRow(MakeRow("r" + std::to_string(Row) + ".zip"));
            List->SetChecked(Row, Row % 2 == 0);
        }
    }

    // A header click; the rows move once their order is worked out.
    void Sort(int Column)
    {
        // The wait below keeps the event loop running, which a plain blocking wait would not.
        List->ClickHeader(Column);
        QTRY_VERIFY(!List->Sorting());
    }

    void ClickRow(int Row)
    {
        // Column 1 keeps the click off the checkbox in column 0. The rectangle is in viewport
        // coordinates, so the click has to go to the viewport and not to the list.
        const QRect Area = List->visualRect(List->model()->index(Row, 1));
        QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, Area.center());
    }

private slots:
    void init()
    {
        List = new TFileListView;
        List->resize(900, 400);
        List->show();
        QVERIFY(QTest::qWaitForWindowExposed(List));
        // The record outlives the list, so events from the test before must be dropped here.
        Seen.clear();
        // The lambda runs while the signal is being sent, in the middle of the list's change,
        // which is why it can catch the selection and the count as a handler would find them.
        connect(List, &TFileListView::SelectItem, this, [this](int Row, bool Selected) {
            Seen.push_back({Row, Selected, List->Selected(), List->Count()});
        });
    }

    void cleanup()
    {
        // The list has no parent, so nothing else deletes it.
        delete List;
        List = nullptr;
    }

    void modelPassesQtsConsistencyChecks()
    {
        // Watches the model's signals from here on and turns each broken rule into a test failure,
        // so it must exist before the first row is added.
        QAbstractItemModelTester Tester(List->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        Fill({"c.zip", "a.zip", "b.zip"});
        Sort(0);
        List->DeleteRow(1);
        List->DeleteAllRows();
        // Thirty separate runs, to take the deletion down its path for many runs; the list was
        // emptied first so that the numbering starts at row 0.
        FillScattered(60);
        List->DeleteCheckedRows();
        List->DeleteAllRows();
    }

    void columnsHaveTheirCaptionsAndWidths()
    {
        const QAbstractItemModel* Model = List->model();
        const QStringList Expected = {"Filename", "New Filename", "SongName", "SongAuthor", "LevelAuthor", "Levels",
                                      "fullfilenameholder"};
        QCOMPARE(Model->columnCount(), Expected.size());
        for (int Column = 0; Column < Expected.size(); ++Column)
            QCOMPARE(Model->headerData(Column, Qt::Horizontal).toString(), Expected[Column]);
        const int Widths[] = {200, 200, 200, 150, 100, 150};
        // Stops at six: the seventh column is the hidden one, checked below.
        for (int Column = 0; Column < 6; ++Column)
            QCOMPARE(List->header()->sectionSize(Column), Widths[Column]);
        QVERIFY(List->isColumnHidden(TFileListView::FullPathColumn));
        QVERIFY(!List->header()->isSortIndicatorShown());
    }

    void rowsAreAppendedInOrderUncheckedAndUnselected()
    {
        Fill({"c.zip", "a.zip", "b.zip"});
        QCOMPARE(Captions(*List), (std::vector<std::string>{"c.zip", "a.zip", "b.zip"}));
        for (int Row = 0; Row < 3; ++Row)
            QVERIFY(!List->Checked(Row));
        QCOMPARE(List->Selected(), -1);
        QVERIFY(Seen.empty());
    }

    void movingTheSelectionReportsTheOldRowThenTheNew()
    {
        Fill({"a.zip", "b.zip", "c.zip"});
        ClickRow(0);
        // One event only, since no row was selected that would have to be left first.
        QCOMPARE(Seen, (std::vector<TSeenEvent>{{0, true, 0, 3}}));
        Seen.clear();
        ClickRow(2);
        // While the old row is being left, Selected is already -1; the new row counts only from
        // the second event on.
        QCOMPARE(Seen, (std::vector<TSeenEvent>{{0, false, -1, 3}, {2, true, 2, 3}}));
        QVERIFY(!List->IsRowSelected(0));
        QVERIFY(List->IsRowSelected(2));
    }

    void keyboardMovesReportLikeClicks()
    {
        Fill({"a.zip", "b.zip"});
        List->setFocus();
        ClickRow(0);
        Seen.clear();
        QTest::keyClick(List, Qt::Key_Down);
        QCOMPARE(Seen, (std::vector<TSeenEvent>{{0, false, -1, 2}, {1, true, 1, 2}}));
    }

    void deletingTheSelectedRowReportsItWhileItStillCounts()
    {
        Fill({"a.zip", "b.zip", "c.zip"});
        List->SelectRow(1);
        Seen.clear();
        List->DeleteRow(1);
        // The row is no longer selected but is still in the list, so a handler can read its data:
        // the count is 3, not 2.
        QCOMPARE(Seen, (std::vector<TSeenEvent>{{1, false, -1, 3}}));
        QCOMPARE(List->Selected(), -1);
        QCOMPARE(Captions(*List), (std::vector<std::string>{"a.zip", "c.zip"}));
        // Qt's own selection is checked as well, because a view may move to a neighbour when its
        // current row is removed.
        QVERIFY(List->selectionModel()->selectedRows().isEmpty());
    }

    void deletingAnotherRowReportsNothingAndKeepsTheSelection()
    {
        Fill({"a.zip", "b.zip", "c.zip"});
        List->SelectRow(2);
        Seen.clear();
        List->DeleteRow(0);
        QVERIFY(Seen.empty());
        // The same row moves from 2 to 1; a change of number alone is no selection event.
        QCOMPARE(List->Selected(), 1);
        QCOMPARE(List->Row(List->Selected()).Caption, std::string("c.zip"));
    }

    void clearingReportsTheSelectedRowWithTheRowsAboveIt()
    {
        Fill({"a.zip", "b.zip", "c.zip", "d.zip", "e.zip"});
        List->SelectRow(2);
        Seen.clear();
        List->DeleteAllRows();
        // Rows go from the bottom up: 4 and 3 have left when row 2 is reported, so 3 of the 5
        // still count.
        QCOMPARE(Seen, (std::vector<TSeenEvent>{{2, false, -1, 3}}));
        QCOMPARE(List->Count(), 0);
    }

    void deletingCheckedRowsReportsTheSelectedOneAtItsTurn()
    {
        Fill({"a.zip", "b.zip", "c.zip", "d.zip", "e.zip"});
        for (int Row : {0, 2, 4})
            List->SetChecked(Row, true);
        List->SelectRow(2);
        Seen.clear();
        List->DeleteCheckedRows();
        // Row 4 has gone; rows 0 to 3 still count when row 2 goes.
        QCOMPARE(Seen, (std::vector<TSeenEvent>{{2, false, -1, 4}}));
        QCOMPARE(Captions(*List), (std::vector<std::string>{"b.zip", "d.zip"}));
        QCOMPARE(List->Selected(), -1);
    }

    void deletingManyScatteredRowsKeepsAnotherSelectedRowQuietly()
    {
        // Row 41 is odd and so unchecked. Of the rows above it, the 21 even ones from 0 to 40 go,
        // which puts it at 41 - 21 = 20.
        FillScattered(60);
        List->setFocus();
        ClickRow(41);
        Seen.clear();
        List->DeleteCheckedRows();
        QVERIFY(Seen.empty());
        QCOMPARE(List->Count(), 30);
        QCOMPARE(List->Selected(), 20);
        QCOMPARE(List->Row(20).Caption, std::string("r41.zip"));
        // The list's Selected, Qt's current row and Qt's selected rows must agree; the key press
        // below moves on from the current row.
        QCOMPARE(List->currentIndex().row(), 20);
        QCOMPARE(List->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(List->selectionModel()->selectedRows().first().row(), 20);
        // The columns keep their widths, the hidden one stays hidden.
        QCOMPARE(List->header()->sectionSize(0), 200);
        QCOMPARE(List->header()->sectionSize(4), 100);
        QVERIFY(List->isColumnHidden(TFileListView::FullPathColumn));
        // The list goes on as ever.
        QTest::keyClick(List, Qt::Key_Down);
        QCOMPARE(Seen, (std::vector<TSeenEvent>{{20, false, -1, 30}, {21, true, 21, 30}}));
    }

    void deletingManyScatteredRowsReportsTheSelectedOneAtItsTurn()
    {
        FillScattered(60);
        // Row 40 is even and so is deleted itself. Nine checked rows lie below it, 42 to 58, and
        // go first, which leaves 60 - 9 = 51 when it is reported.
        List->SelectRow(40);
        Seen.clear();
        List->DeleteCheckedRows();
        // Rows 42 to 58 have gone; rows 0 to 41 and the unchecked rows below still count.
        QCOMPARE(Seen, (std::vector<TSeenEvent>{{40, false, -1, 51}}));
        QCOMPARE(List->Count(), 30);
        QCOMPARE(List->Row(0).Caption, std::string("r1.zip"));
        QCOMPARE(List->Row(29).Caption, std::string("r59.zip"));
        QCOMPARE(List->Selected(), -1);
        QVERIFY(List->selectionModel()->selectedRows().isEmpty());
    }

    void checkboxChangesReportNothing()
    {
        Fill({"a.zip", "b.zip"});
        List->SelectRow(0);
        Seen.clear();
        List->SetChecked(1, true);
        // Turns row 0 on and row 1 off, so the selected row's own box changes too, still without
        // an event.
        List->InvertAllChecks();
        QVERIFY(Seen.empty());
        QVERIFY(List->Checked(0));
        QVERIFY(!List->Checked(1));
    }

    void spaceTogglesTheCurrentRowsCheckbox()
    {
        Fill({"a.zip", "b.zip"});
        List->setFocus();
        // The click lands in column 1, which has no checkbox, yet Space has to toggle the box of
        // that row.
        ClickRow(1);
        QTest::keyClick(List, Qt::Key_Space);
        QVERIFY(List->Checked(1));
        QVERIFY(!List->Checked(0));
    }

    void sortFollowsTheHeaderClicks()
    {
        Fill({"b.zip", "C.zip", "a.zip"});
        // The first click on column 0 sorts descending and the next one ascending, while a first
        // click on another column sorts ascending. Case is ignored: by bytes, the capital C would
        // come last here, not first.
        Sort(0);
        QCOMPARE(Captions(*List), (std::vector<std::string>{"C.zip", "b.zip", "a.zip"}));
        QVERIFY(List->header()->isSortIndicatorShown());
        QCOMPARE(List->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        Sort(0);
        QCOMPARE(Captions(*List), (std::vector<std::string>{"a.zip", "b.zip", "C.zip"}));
        QCOMPARE(List->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    }

    // Long enough that half the texts are gathered beside the window's
    // thread.
    void aLongListSortsWholeWithEachRowInItsPlace()
    {
        // Shares no factor with the multiplier 7919 below, so the remainders hit each number from
        // 0 to 20010 exactly once; row 3, for one, gets 23757 % 20011 = 3746. A new count must
        // keep this.
        constexpr int Count = 20011;
        std::vector<TFileListRow> Rows;
        for (int Row = 0; Row < Count; ++Row) {
            // Every number once, in a scrambled order; the song name tells
            // the caption it belongs to.
            const int Number = static_cast<int>((static_cast<long long>(Row) * 7919) % Count);
            char Caption[32];
            // Padding to five digits makes the order of the texts that of the numbers; without it
            // r10 would sort before r9.
            std::snprintf(Caption, sizeof Caption, "r%05d.zip", Number);
            Rows.push_back(MakeRow(Caption, std::string("Song ") + Caption));
        }
        List->AppendRows(std::move(Rows));
        Sort(0);
        // The second click turns the order to ascending, so that row N must hold number N.
        Sort(0);
        // Both ends and the rows around the middle, where the two halves of the gathered texts
        // meet.
        for (const int Row : {0, 1, Count / 2 - 1, Count / 2, Count / 2 + 1, Count - 1}) {
            char Caption[32];
            std::snprintf(Caption, sizeof Caption, "r%05d.zip", Row);
            QCOMPARE(List->Row(Row).Caption, std::string(Caption));
            // Shows that a row moved as a whole and not just its caption.
            QCOMPARE(List->Row(Row).SubItems[TFileListRow::SongName], std::string("Song ") + Caption);
        }
        const std::vector<std::string> Sorted = Captions(*List);
        QVERIFY(std::is_sorted(Sorted.begin(), Sorted.end()));
    }

    void anotherColumnSortsAscendingByItsSubItem()
    {
        List->AppendRow(MakeRow("1.zip", "zeta"));
        List->AppendRow(MakeRow("2.zip", "Alpha"));
        List->AppendRow(MakeRow("3.zip", "beta"));
        Sort(0);
        Sort(2);
        QCOMPARE(Captions(*List), (std::vector<std::string>{"2.zip", "3.zip", "1.zip"}));
        QCOMPARE(List->header()->sortIndicatorSection(), 2);
        QCOMPARE(List->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    }

    void aRealHeaderClickSortsAndSetsTheArrow()
    {
        Fill({"b.zip", "a.zip", "c.zip"});
        QHeaderView* Header = List->header();
        // Well inside the 200 pixel wide section, since a press near its edge would start a resize
        // instead of a click.
        const QPoint Middle(Header->sectionViewportPosition(0) + 20, Header->height() / 2);
        QTest::mouseClick(Header->viewport(), Qt::LeftButton, {}, Middle);
        QTRY_COMPARE(Captions(*List), (std::vector<std::string>{"c.zip", "b.zip", "a.zip"}));
        QCOMPARE(Header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(Header->sortIndicatorSection(), 0);
    }

    void sortIgnoresCaseAndKeepsSelectionWithoutEvents()
    {
        Fill({"B.zip", "a.zip", "c.zip"});
        List->SelectRow(0);
        Seen.clear();
        Sort(0); // descending
        Sort(0); // ascending
        QCOMPARE(Captions(*List), (std::vector<std::string>{"a.zip", "B.zip", "c.zip"}));
        QVERIFY(Seen.empty());
        // B.zip was selected at row 0 and is followed to row 1; its new number raises no event.
        QCOMPARE(List->Selected(), 1);
        QCOMPARE(List->currentIndex().row(), 1);
    }

    void rowsAddedAfterASortGoToTheBottom()
    {
        Fill({"b.zip", "c.zip"});
        Sort(0);
        List->AppendRow(MakeRow("a.zip"));
        QCOMPARE(Captions(*List), (std::vector<std::string>{"c.zip", "b.zip", "a.zip"}));
        List->SetSubItem(0, TFileListRow::SongName, "changed");
        QCOMPARE(Captions(*List), (std::vector<std::string>{"c.zip", "b.zip", "a.zip"}));
    }

    // The rows move once their order is worked out off the window's thread;
    // what happens to the list meanwhile is kept.
    void rowsDeletedDuringASortLeaveItAndRowsAddedStayBelow()
    {
        Fill({"d.zip", "b.zip", "e.zip", "a.zip", "c.zip"});
        List->ClickHeader(0); // descending
        // The rows have not moved yet, so the deletion below meets the old order and takes b.zip.
        // The appended f.zip would come first in descending order but has to stay at the bottom.
        QVERIFY(List->Sorting());
        List->DeleteRow(1);
        List->AppendRow(MakeRow("f.zip"));
        QTRY_VERIFY(!List->Sorting());
        QCOMPARE(Captions(*List), (std::vector<std::string>{"e.zip", "d.zip", "c.zip", "a.zip", "f.zip"}));
    }

    void theLastOfQuickHeaderClicksDecidesTheOrder()
    {
        Fill({"b.zip", "c.zip", "a.zip"});
        List->SelectRow(1);
        Seen.clear();
        List->ClickHeader(0); // descending
        List->ClickHeader(0); // ascending, before the first sort has ended
        QTRY_VERIFY(!List->Sorting());
        // Gives a late result of the first sort the chance to arrive, so that the check below
        // would notice if it were applied.
        QCoreApplication::processEvents();
        QCOMPARE(Captions(*List), (std::vector<std::string>{"a.zip", "b.zip", "c.zip"}));
        QVERIFY(List->SortAscending());
        QCOMPARE(List->Row(List->Selected()).Caption, std::string("c.zip"));
        QVERIFY(Seen.empty());
    }

    // Texts drawn from kept layouts must look exactly as the style draws
    // them: the same pixels, elided or not, in either direction, on plain
    // and high-density screens, in every state of a row.
    void cellsDrawTheirTextAsTheStyleDoes_data()
    {
        QTest::addColumn<QString>("Text");
        QTest::addColumn<int>("Width");
        QTest::addColumn<int>("Column");
        // Passed as an int and cast back to the style flags when fetched.
        QTest::addColumn<int>("State");
        QTest::addColumn<bool>("RightToLeft");
        QTest::addColumn<qreal>("PixelRatio");
        QTest::addColumn<bool>("Marked");
        const QString Texts[] = {
            QStringLiteral("Song.zip"),
            QStringLiteral("Camellia - Ghost (Easy,Normal,Hard,Expert,ExpertPlus) [a very long name].zip"),
            QStringLiteral("日本語の曲名 - アーティスト名 (Expert).zip"),
            QStringLiteral("أغنية طويلة جدا - فنان (Expert).zip"),
            QStringLiteral("Cafe\u0301 \U0001F3B5 ﬁne  spaced\tname.zip"),
            QStringLiteral(" "),
        };
        const QStyle::State States[] = {QStyle::State_Enabled | QStyle::State_Active,
                                        QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Selected,
                                        QStyle::State_Enabled | QStyle::State_Selected, QStyle::State_None};
        // Six texts, three widths and four states make 72 cases; direction, density and column
        // follow from the case number instead of multiplying the rows further. Case 5 is the first
        // text at width 90, active and selected, left to right, at ratio 2, in column 5 with a
        // mark.
        int Case = 0;
        for (const QString& Text : Texts)
            for (const int Width : {24, 90, 260})
                for (const QStyle::State State : States) {
                    const bool RightToLeft = Case % 3 == 1;
                    const qreal PixelRatio = Case % 2 == 0 ? 1.0 : 2.0;
                    const int Column = Case % 4 == 0 ? 0 : (Case % 4 == 1 ? 5 : 2);
                    // Case moves on only here, after the values above have been worked out from
                    // it.
                    QTest::addRow("%d", Case++) << Text << Width << Column << static_cast<int>(State) << RightToLeft
                                                << PixelRatio << (Column == 5 && Width > 24);
                }
    }

    void cellsDrawTheirTextAsTheStyleDoes()
    {
        QFETCH(QString, Text);
        QFETCH(int, Width);
        QFETCH(int, Column);
        QFETCH(int, State);
        QFETCH(bool, RightToLeft);
        QFETCH(qreal, PixelRatio);
        QFETCH(bool, Marked);
        // Null if the list uses another kind of delegate, which ends the test at the next line.
        auto* Delegate = dynamic_cast<TFileListRowDelegate*>(List->itemDelegate());
        QVERIFY(Delegate);
        // The style whose drawing the kept layouts follow.
        QCOMPARE(List->style()->name().toLower(), QStringLiteral("fusion"));

        // Cells as the list's model gives them: a checkbox in the first
        // column, a mark's icon beside a new name.
        QStandardItemModel Cells(1, TFileListModel::ColumnCount);
        auto* Item = new QStandardItem(Text);
        if (Column == 0) {
            Item->setCheckable(true);
            Item->setCheckState(Qt::Checked);
        }
        if (Marked)
            Item->setIcon(List->style()->standardIcon(QStyle::SP_MessageBoxWarning));
        Cells.setItem(0, Column, Item);
        const QModelIndex Index = Cells.index(0, Column);

        QStyleOptionViewItem Option;
        // Fills in state, direction, rectangle and font metrics from the viewport, so it must come
        // before the lines that set them for this case.
        Option.initFrom(List->viewport());
        Option.widget = List;
        Option.state = static_cast<QStyle::State>(State);
        Option.direction = RightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
        // Starts at 3, 2 in an image 6 wider and 4 higher than the cell, leaving a margin on all
        // sides where paint outside the cell shows up in the comparison.
        Option.rect = QRect(3, 2, Width, List->verticalHeader()->defaultSectionSize());
        Option.font = List->font();
        Option.fontMetrics = QFontMetrics(List->font());
        Option.showDecorationSelected = true;
        Option.textElideMode = List->textElideMode();
        Option.decorationSize = List->iconSize().isValid() ? List->iconSize() : QSize(16, 16);

        // Both ways paint twice over the same image. Smoothed text edges grow darker with each
        // pass, so the number of passes must be equal for the pixels to match.
        const auto Draw = [&](bool Kept) {
            QImage Image(QSize(Width + 6, Option.rect.height() + 4) * PixelRatio, QImage::Format_ARGB32_Premultiplied);
            // Must be set before the painter begins, so that it works in logical coordinates; at
            // ratio 2 a cell 90 wide gets an image of 192 pixels.
            Image.setDevicePixelRatio(PixelRatio);
            // A new QImage has undefined contents, which would make the comparison a matter of
            // chance.
            Image.fill(Qt::white);
            QPainter Painter(&Image);
            // Twice, so that the second is drawn from the kept layout.
            for (int Time = 0; Time < 2; ++Time) {
                if (Kept)
                    Delegate->paint(&Painter, Option, Index);
                else
                    Delegate->PaintByStyle(&Painter, Option, Index);
            }
            return Image;
        };
        QCOMPARE(Draw(true), Draw(false));
    }

    void shortListsChangeOnlyTheArrow()
    {
        // The list is empty here, yet the click still has to set the column and the direction;
        // with one row, the next click flips the direction.
        Sort(3);
        QCOMPARE(List->SortColumn(), 3);
        QVERIFY(List->SortAscending());
        Fill({"only.zip"});
        Sort(3);
        QVERIFY(!List->SortAscending());
        QCOMPARE(List->Count(), 1);
    }
};

// Creates the QApplication that widgets need. The moc output is included below because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestFileListView)
#include "test_filelistview.moc"
