#include "bench/benchrenamemarks.h"

#include "tests/support/fatruledfolders.h"
#include "ui/filelistview.h"
#include "ui/mainunit.h"
#include "util/renamemarks.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <chrono>
#include <stdexcept>

namespace {

template <class Work>
double Milliseconds(Work&& Body)
{
    const auto Start = std::chrono::steady_clock::now();
    Body();
    QCoreApplication::processEvents();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
}

// What a drop adds: the rows marked as they join the list, then all marked
// again after the folder is read anew.
double MarksOfADrop(const std::vector<TFileListRow>& Rows, TFolderSource& Folders)
{
    return Milliseconds([&] {
        TRenameMarks Marks(Folders);
        Marks.Append(Rows, 0);
        Marks.Refresh(Rows);
        if (Marks.Count() != static_cast<int>(Rows.size()))
            throw std::runtime_error("the marks lost rows");
    });
}

void Type(QLineEdit* Box, Qt::Key Key, const QString& Text)
{
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QCoreApplication::sendEvent(Box, &Press);
    QKeyEvent Release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
    QCoreApplication::sendEvent(Box, &Release);
}

} // namespace

void MeasureRenameMarks(TVorskForm& Form, TBenchFigures& Figures, int Repeats)
{
    TFileListView& List = *Form.lsFiles;
    if (List.Count() < 2)
        return;
    std::vector<TFileListRow> Rows;
    Rows.reserve(static_cast<std::size_t>(List.Count()));
    for (int Row = 0; Row < List.Count(); ++Row)
        Rows.push_back(List.Row(Row));

    for (int Repeat = 0; Repeat < Repeats; ++Repeat) {
        Platform::TSystemFolderSource Folders;
        Figures.Add("marks_after_drop_ms", MarksOfADrop(Rows, Folders));
        TFatRuledFolders WindowsDrive;
        Figures.Add("marks_after_drop_case_blind_ms", MarksOfADrop(Rows, WindowsDrive));
    }
    Figures.Add("marks_share_of_intake", Figures.Median("marks_after_drop_ms") / Figures.Median("intake_ms"), "");

    // The row below another one takes that row's song name and author, so
    // that its last keystroke joins their group and the next leaves it.
    const int Row = List.Count() / 2;
    List.SelectRow(Row);
    QCoreApplication::processEvents();
    Form.edSongAuthor->setText(QString::fromStdString(List.SubItem(Row - 1, TFileListRow::SongAuthor)));
    Form.edLevels->setText(QString::fromStdString(List.SubItem(Row - 1, TFileListRow::Levels)));
    Form.edSongName->setText(QString::fromStdString(List.SubItem(Row - 1, TFileListRow::SongName)) + "x");
    QCoreApplication::processEvents();
    for (int Sample = 0; Sample < 25; ++Sample) {
        Figures.Add("keystroke_with_marks_ms", Milliseconds([&] { Type(Form.edSongName, Qt::Key_Backspace, {}); }));
        Figures.Add("keystroke_with_marks_ms", Milliseconds([&] { Type(Form.edSongName, Qt::Key_X, "x"); }));
    }
}
