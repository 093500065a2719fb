#include "bench/benchrenamemarks.h"

#include "platform/freedmemory.h"
#include "tests/support/fatruledfolders.h"
#include "ui/filelistview.h"
#include "ui/mainunit.h"
#include "util/renamemarks.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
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

// What a drop adds: the rows marked as they join the list, a drop's batch at
// a time, then all marked again after the folder is read anew. The rows are
// the list's own, copied a batch at a time, so that the figure's memory is
// not the benchmark's.
double MarksOfADrop(const TFileListView& List, TFolderSource& Folders)
{
    constexpr int BatchRows = 2048;
    return Milliseconds([&] {
        TRenameMarks Marks(Folders);
        std::vector<TFileListRow> Batch;
        for (int First = 0; First < List.Count(); First += BatchRows) {
            Batch.clear();
            for (int Row = First; Row < std::min(List.Count(), First + BatchRows); ++Row)
                Batch.push_back(List.Row(Row));
            Marks.Append(Batch, 0);
        }
        Marks.Refresh([&](int Row) -> const TFileListRow& { return List.Row(Row); });
        if (Marks.Count() != List.Count())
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
    for (int Repeat = 0; Repeat < Repeats; ++Repeat) {
        Platform::TSystemFolderSource Folders;
        Figures.Add("marks_after_drop_ms", MarksOfADrop(List, Folders));
        TFatRuledFolders WindowsDrive;
        Figures.Add("marks_after_drop_case_blind_ms", MarksOfADrop(List, WindowsDrive));
    }
    Figures.Add("marks_share_of_intake", Figures.Median("marks_after_drop_ms") / Figures.Median("intake_ms"), "");
    // The marks just measured were the benchmark's own: their pages go back,
    // so that the peaks measured later are the program's.
    Platform::ReturnFreedMemory();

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
