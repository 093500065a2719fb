#pragma once

#include "platform/filesystem.h"
#include "tests/support/testfolder.h"
#include "tests/support/testzip.h"
#include "ui/filelistview.h"
#include "ui/handlerguard.h"
#include "ui/mainunit.h"
#include "ui/messagedialog.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// A main window on a private temporary folder, with the dialogs answered by
// the test and an immediate exit that only records its code.
class TFormFixture {
public:
    TFormFixture()
    {
        SavedTemp = qgetenv("TEMP");
        qputenv("TEMP", QByteArray::fromStdString(Platform::Utf8FromPath(Temp.Path())));
        TMessageDialog::ForgetAnswered();
        THandlerGuard::SetImmediateExit([this](int Code) { ExitCodes.push_back(Code); });
        Form = std::make_unique<TVorskForm>();
        Form->show();
    }

    ~TFormFixture()
    {
        Form.reset();
        TMessageDialog::ForgetAnswered();
        qputenv("TEMP", SavedTemp);
    }

    // A package file in the test's folder whose info.dat holds these values.
    std::string Package(const std::string& FileName, const std::string& SongName, const std::string& SongAuthor,
                        const std::string& LevelAuthor = "Mapper", const std::vector<std::string>& Levels = {"Easy"})
    {
        const std::string Path = Files.File(FileName);
        WriteTestPackage(Path, TestInfoDat(SongName, SongAuthor, LevelAuthor, Levels));
        return Path;
    }

    // Drops the files over a control, as the desktop delivers a drop: to the
    // innermost widget under the pointer that accepts drops. Returns once the
    // window has read the drop and marked its rows.
    void Drop(const std::vector<std::string>& Paths, QWidget* Over = nullptr) { DropUrls(UrlsOf(Paths), Over); }

    // Drops the URLs as a file manager lists them, percent-encoded bytes and all.
    void DropUrls(const QList<QUrl>& Urls, QWidget* Over = nullptr)
    {
        QSignalSpy Read(Form.get(), &TVorskForm::DropsRead);
        SendDropUrls(Urls, Over);
        if (QTest::currentTestFailed())
            return;
        if (Read.isEmpty())
            QVERIFY2(Read.wait(20000), "the drop was not read within 20 s");
        QCoreApplication::processEvents();
        WaitForMarks();
    }

    // Returns once every row shows the mark of its folder as read last: the
    // folders are read on a thread of their own.
    void WaitForMarks() { QTRY_VERIFY_WITH_TIMEOUT(List().RenameMarksSettled(), 20000); }

    // Drops the files and returns at once, while the window reads them.
    void SendDrop(const std::vector<std::string>& Paths, QWidget* Over = nullptr) { SendDropUrls(UrlsOf(Paths), Over); }

    static QList<QUrl> UrlsOf(const std::vector<std::string>& Paths)
    {
        QList<QUrl> Urls;
        for (const std::string& Path : Paths)
            Urls.push_back(QUrl::fromLocalFile(QString::fromStdString(Path)));
        return Urls;
    }

    void SendDropUrls(const QList<QUrl>& Urls, QWidget* Over = nullptr)
    {
        if (Over == nullptr)
            Over = Form->lsFiles->viewport();
        QMimeData Data;
        Data.setUrls(Urls);
        QWidget* Target = Over;
        while (Target != nullptr && !Target->acceptDrops())
            Target = Target->parentWidget();
        QVERIFY(Target == Form.get());
        const QPoint Position = Over->mapTo(Form.get(), Over->rect().center());
        QDragEnterEvent Enter(Position, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Target, &Enter);
        QVERIFY(Enter.isAccepted());
        QDropEvent DropEvent(QPointF(Position), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Target, &DropEvent);
    }

    TFileListView& List() { return *Form->lsFiles; }

    // Clicks "Rename Checked Files" and returns once the batch is over and
    // its outcome has been shown.
    void ClickRename()
    {
        QTest::mouseClick(Form->btnRenameFiles, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!Form->Renaming(), 20000);
        WaitForMarks();
    }

    // Selects a row as the user does: a click on one of its cells.
    void ClickRow(int Row)
    {
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, CellCentre(Row));
        QCOMPARE(List().Selected(), Row);
    }

    // Leaves no row selected as the user does: a click on the list below
    // its rows.
    void ClickBelowRows()
    {
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, BelowRows());
        QCOMPARE(List().Selected(), -1);
    }

    // Sorts the list as the user does: a click on a column's header. Returns
    // once the rows stand in their new order.
    void ClickHeader(int Column)
    {
        QHeaderView* Header = List().header();
        const QPoint Position(Header->sectionViewportPosition(Column) + Header->sectionSize(Column) / 2,
                              Header->viewport()->height() / 2);
        QTest::mouseClick(Header->viewport(), Qt::LeftButton, {}, Position);
        QTRY_VERIFY(!List().Sorting());
    }

    // Opens the list's context menu as the user does: a right-click on a
    // row, which selects it, or with Row -1 on the list below its rows,
    // which leaves no row selected. The menu comes on the release, as on the
    // desktop the program is made for.
    void RightClickList(int Row)
    {
        QWidget* Area = List().viewport();
        const QPoint Position = Row >= 0 ? CellCentre(Row) : BelowRows();
        QTest::mouseClick(Area, Qt::RightButton, {}, Position);
        QContextMenuEvent Request(QContextMenuEvent::Mouse, Position, Area->mapToGlobal(Position));
        QCoreApplication::sendEvent(Area, &Request);
        QTRY_VERIFY(ContextMenu()->isVisible());
    }

    // Picks an item of the open context menu from the keyboard: Down until
    // the item is highlighted, then Enter. That reaches any enabled item
    // wherever the style draws it.
    void ChooseFromContextMenu(QAction* Item)
    {
        QWidget* Menu = ContextMenu();
        QVERIFY(Menu->isVisible());
        QVERIFY2(Item->isEnabled(), "a disabled item cannot be chosen");
        QSignalSpy Highlighted(Item, &QAction::hovered);
        for (qsizetype Step = 0; Highlighted.isEmpty() && Step < Menu->actions().size(); ++Step)
            QTest::keyClick(Menu, Qt::Key_Down);
        QVERIFY2(!Highlighted.isEmpty(), "the arrow keys do not reach the item");
        QTest::keyClick(Menu, Qt::Key_Return);
        QTRY_VERIFY(!Menu->isVisible());
    }

    QWidget* ContextMenu() { return Form->findChild<QWidget*>(QStringLiteral("popupFilesMenu")); }

    // Clicks into an edit box so that the caret lands before the character
    // at Position.
    static void ClickIntoBox(QLineEdit* Box, int Position)
    {
        const int Middle = Box->height() / 2;
        int First = -1;
        int Last = -1;
        for (int X = 0; X < Box->width(); ++X) {
            if (Box->cursorPositionAt(QPoint(X, Middle)) == Position) {
                if (First < 0)
                    First = X;
                Last = X;
            }
        }
        QVERIFY2(First >= 0, "no point of the box puts the caret there");
        QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint((First + Last) / 2, Middle));
    }

    std::vector<std::string> Column(int SubItem)
    {
        std::vector<std::string> Cells;
        for (int Row = 0; Row < List().Count(); ++Row)
            Cells.push_back(SubItem < 0 ? List().Row(Row).Caption : List().SubItem(Row, SubItem));
        return Cells;
    }

    QPoint CellCentre(int Row) { return List().visualRect(List().model()->index(Row, 1)).center(); }

    // A point of the list under its last row.
    QPoint BelowRows()
    {
        const QPoint Position(List().viewport()->width() / 2, List().viewport()->height() - 4);
        if (List().indexAt(Position).isValid())
            QTest::qFail("the rows fill the list", __FILE__, __LINE__);
        return Position;
    }

    QByteArray SavedTemp;
    TTestFolder Temp;
    TTestFolder Files;
    std::vector<int> ExitCodes;
    std::unique_ptr<TVorskForm> Form;
};
