#include "bench/benchlistcommands.h"

#include "bench/benchrandom.h"
#include "bench/eventloopwatch.h"
#include "bench/firstremoval.h"
#include "bench/runevents.h"
#include "platform/filesystem.h"
#include "platform/foldersource.h"
#include "ui/filelistview.h"
#include "ui/mainunit.h"
#include "ui/messagedialog.h"
#include "util/newfilename.h"
#include "util/renamemarks.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int CheapSamples = 25;
// A drop shows what its workers read every 120 ms; at the speed intake reads
// warm packages here, that is 1,500 to 2,000 rows at a time.
constexpr int RowsPerSlice = 2048;

void Require(bool Condition, const std::string& What)
{
    if (!Condition)
        throw std::runtime_error(What);
}

void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Runs the event loop until Done holds: work the list hands to other threads
// ends on the window's thread, and is part of what the user waits for.
void RunUntil(const std::function<bool()>& Done)
{
    RunEventsUntil(Done, 60000, "a list command");
    Settle();
}

struct TTimed {
    double Milliseconds;
    double LongestBlock;
    double WindowProcessor; // what the window's thread spent, whatever else runs on the machine
};

double ThreadProcessorMilliseconds()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return static_cast<double>(Now.tv_sec) * 1e3 + static_cast<double>(Now.tv_nsec) / 1e6;
}

// The command's time until the list is still again, and the longest time the
// event loop was kept from its events meanwhile.
TTimed Time(const std::function<void()>& Command, const std::function<bool()>& Done = [] { return true; })
{
    TEventLoopWatch Watch;
    Watch.Start();
    const double ProcessorStart = ThreadProcessorMilliseconds();
    const auto Start = std::chrono::steady_clock::now();
    Command();
    RunUntil(Done);
    const auto Stop = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::milli>(Stop - Start).count(), Watch.Stop(),
            ThreadProcessorMilliseconds() - ProcessorStart};
}

std::size_t HeapInUse()
{
#if defined(__GLIBC__)
    const struct mallinfo2 Info = mallinfo2();
    return Info.uordblks + Info.hblkhd;
#else
    return 0;
#endif
}

// The heap a text takes beyond the string object itself.
std::size_t TextBytes(const std::string& Text)
{
    return Text.capacity() > std::string().capacity() ? Text.capacity() + 1 : 0;
}

std::string HexName(TBenchRandom& Random)
{
    static const char Digits[] = "0123456789abcdef";
    std::string Name;
    for (int Digit = 0; Digit < 5; ++Digit)
        Name += Digits[Random.Between(0, 15)];
    return Name;
}

std::string Words(TBenchRandom& Random, int Fewest, int Most)
{
    static const char* const Syllables[] = {"ka", "ri", "mo", "ne", "to", "la", "vi", "sun", "dor",
                                            "el", "Ba", "Qu", "Zé", "xo", "Ö", "na", "ri", " "};
    std::string Text;
    const int Count = Fewest + static_cast<int>(Random.Between(0, Most - Fewest));
    for (int Syllable = 0; Syllable < Count; ++Syllable)
        Text += Syllables[Random.Between(0, static_cast<int>(std::size(Syllables)) - 1)];
    return Text;
}

// The rows of packages that lie in Folder, as a drop makes them. With a
// folder separator in every song author, no rename can go ahead.
std::vector<TFileListRow> MakeRows(int Count, const std::string& Folder, bool SeparatorInAuthor)
{
    static const char* const Levels[] = {"Easy", "Normal,Hard", "Easy,Normal,Hard,Expert", "ExpertPlus",
                                         "Hard,Expert,ExpertPlus"};
    TBenchRandom Random(7);
    std::vector<TFileListRow> Rows(static_cast<std::size_t>(Count));
    int Number = 0;
    for (TFileListRow& Row : Rows) {
        Row.Caption = HexName(Random) + std::to_string(Number++) + ".zip";
        Row.SubItems[TFileListRow::SongName] = Words(Random, 2, 9);
        Row.SubItems[TFileListRow::SongAuthor] = (SeparatorInAuthor ? "AC/" : "") + Words(Random, 2, 6);
        Row.SubItems[TFileListRow::LevelAuthor] = Words(Random, 2, 5);
        Row.SubItems[TFileListRow::Levels] = Levels[Random.Between(0, static_cast<int>(std::size(Levels)) - 1)];
        Row.SubItems[TFileListRow::FullPath] = Folder + "/" + Row.Caption;
        Row.SubItems[TFileListRow::NewFileName] =
            ComposeNewFileName(Row.SubItems[TFileListRow::SongAuthor], Row.SubItems[TFileListRow::SongName],
                               Row.SubItems[TFileListRow::Levels], Row.Caption);
    }
    return Rows;
}

// A folder that holds an empty file for every row, so that the rename marks
// find the packages where the rows say they are.
class TPackageFolder {
public:
    explicit TPackageFolder(const std::vector<TFileListRow>& Rows)
    {
        char Template[] = "/tmp/vorsk-list-bench-XXXXXX";
        Require(mkdtemp(Template) != nullptr, "no temporary folder");
        Path_ = Template;
        for (const TFileListRow& Row : Rows) {
            const int File = open((Path_ + "/" + Row.Caption).c_str(), O_CREAT | O_WRONLY | O_EXCL, 0600);
            Require(File >= 0, "cannot make " + Row.Caption);
            close(File);
        }
    }
    ~TPackageFolder()
    {
        std::error_code Ignored;
        std::filesystem::remove_all(Path_, Ignored);
    }
    const std::string& Path() const { return Path_; }

private:
    std::string Path_;
};

// Each row with the identity of its file, as a drop reads it: the marks then
// look at each file to tell one that another has replaced.
std::vector<TFileListRow> WithIdentities(std::vector<TFileListRow> Rows)
{
    for (TFileListRow& Row : Rows) {
        Row.Identity = Platform::FileIdentityOf(Row.SubItems[TFileListRow::FullPath]);
        Require(Row.Identity.has_value(), "no file for " + Row.Caption);
    }
    return Rows;
}

class TListBench {
public:
    TListBench(int RowCount, int Repeats, TBenchFigures& Figures)
        : RowCount_(RowCount), Repeats_(Repeats), Figures_(Figures),
          Rows_(MakeRows(RowCount, std::string(), false)), Folder_(Rows_)
    {
        Rows_ = WithIdentities(MakeRows(RowCount, Folder_.Path(), false));
        Form_.show();
        Settle();
    }

    void Run()
    {
        Fill(Rows_, true);
        MeasureMemory();
        Add("refresh_marks", Time([&] { List().RefreshRenameMarks(); }, [&] { return MarksSettled(); }));
        SortColumns();
        SelectRows();
        Keystrokes();
        ToggleChecks();
        RemoveRows();
        ClearList();
        DeleteCheckedRows();
        RenameCleanup();
        MeasureMarksAlone();
    }

private:
    TFileListView& List() { return *Form_.lsFiles; }
    bool MarksSettled() { return List().RenameMarksSettled(); }

    void Add(const std::string& Name, const TTimed& Timed)
    {
        Figures_.Add(Name + "_ms", Timed.Milliseconds);
        Figures_.Add(Name + "_blocked_ms", Timed.LongestBlock);
        Figures_.Add(Name + "_window_cpu_ms", Timed.WindowProcessor);
    }

    // The rows join the list as a drop adds them: a slice at a time, from
    // the event loop, with the window painted in between.
    void Fill(const std::vector<TFileListRow>& Rows, bool Measured)
    {
        Require(List().Count() == 0, "the list is not empty before it is filled");
        List().ReserveRows(static_cast<int>(Rows.size()));
        List().RefreshRenameMarks();
        // The slices are copied on another thread beforehand, as a drop's
        // rows are made by its readers: the window's thread only takes them.
        std::vector<std::vector<std::unique_ptr<TFileListRow>>> Slices;
        std::thread([&] {
            for (std::size_t First = 0; First < Rows.size(); First += RowsPerSlice) {
                std::vector<std::unique_ptr<TFileListRow>>& Slice = Slices.emplace_back();
                for (std::size_t Row = First; Row < std::min(Rows.size(), First + RowsPerSlice); ++Row)
                    Slice.push_back(std::make_unique<TFileListRow>(Rows[Row]));
            }
        }).join();
        std::size_t Next = 0;
        std::size_t NextSlice = 0;
        QTimer Feeder;
        QObject::connect(&Feeder, &QTimer::timeout, [&] {
            std::vector<std::unique_ptr<TFileListRow>> Slice = std::move(Slices[NextSlice++]);
            Next += Slice.size();
            List().AppendRows(std::move(Slice));
            if (Next == Rows.size())
                Feeder.stop();
        });
        const TTimed Timed = Time([&] { Feeder.start(1); }, [&] { return Next == Rows.size() && MarksSettled(); });
        if (Measured) {
            Figures_.Add("fill_list_ms", Timed.Milliseconds);
            Figures_.Add("event_loop_blocked_max_ms", Timed.LongestBlock);
        }
        Require(List().Count() == static_cast<int>(Rows.size()), "the list did not take every row");
    }

    // What the list keeps for its rows beyond their texts: a second list of
    // the same rows, next to the first.
    void MeasureMemory()
    {
        std::size_t Texts = 0;
        for (const TFileListRow& Row : Rows_) {
            Texts += TextBytes(Row.Caption);
            for (const std::string& Cell : Row.SubItems)
                Texts += TextBytes(Cell);
        }
        std::vector<TFileListRow> Copy = Rows_;
        {
            TVorskForm Second;
            Second.show();
            Settle();
            const std::size_t Before = HeapInUse();
            Second.lsFiles->ReserveRows(RowCount_);
            for (std::size_t First = 0; First < Copy.size(); First += RowsPerSlice) {
                const std::size_t End = std::min(Copy.size(), First + RowsPerSlice);
                Second.lsFiles->AppendRows(std::vector<TFileListRow>(
                    std::make_move_iterator(Copy.begin() + static_cast<std::ptrdiff_t>(First)),
                    std::make_move_iterator(Copy.begin() + static_cast<std::ptrdiff_t>(End))));
            }
            RunUntil([&Second] { return Second.lsFiles->RenameMarksSettled(); });
            const double Total = static_cast<double>(HeapInUse()) - static_cast<double>(Before);
            const double Rows = static_cast<double>(RowCount_);
            Figures_.Add("list_bytes_per_row", Total / Rows, "B");
            Figures_.Add("list_texts_bytes_per_row", static_cast<double>(Texts) / Rows, "B");
            Figures_.Add("list_overhead_bytes_per_row", (Total - static_cast<double>(Texts)) / Rows, "B");
            Second.lsFiles->DeleteAllRows();
            RunUntil([] { return true; });
        }
    }

    void SortColumns()
    {
        for (int Repeat = 0; Repeat < Repeats_; ++Repeat) {
            for (int Column = 0; Column <= 5; ++Column) {
                Add("sort_column_" + std::to_string(Column),
                    Time([&] { List().ClickHeader(Column); }, [&] { return !List().Sorting(); }));
            }
        }
    }

    void SelectRows()
    {
        for (int Sample = 0; Sample < CheapSamples; ++Sample) {
            const int Row = (Sample % 2 == 0 ? RowCount_ / 3 : 2 * RowCount_ / 3) + Sample / 2;
            Add("select_row", Time([&] { List().SelectRow(Row % RowCount_); }));
        }
    }

    void Keystrokes()
    {
        List().SelectRow(RowCount_ / 2);
        Settle();
        QLineEdit* Box = Form_.edSongAuthor;
        Require(Box->isEnabled(), "the song author box is disabled with a row selected");
        for (int Sample = 0; Sample < CheapSamples; ++Sample) {
            Add("keystroke", Time([&] {
                    QKeyEvent Press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
                    QCoreApplication::sendEvent(Box, &Press);
                    QKeyEvent Release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
                    QCoreApplication::sendEvent(Box, &Release);
                }));
        }
    }

    void ToggleChecks()
    {
        // An even number of inversions leaves the row as it was.
        for (int Sample = 0; Sample < CheapSamples + 1; ++Sample)
            Add("toggle_one_checkbox",
                Time([&] { Form_.MenuItemToggleCheckboxClick(Form_.MenuItemToggleCheckbox); }));
        Require(!List().Checked(List().Selected()), "toggling one row an even number of times checked it");
        // An odd number of inversions leaves every row checked.
        const int Samples = Repeats_ % 2 != 0 ? Repeats_ : Repeats_ + 1;
        for (int Sample = 0; Sample < Samples; ++Sample)
            Add("toggle_checkbox", Time([&] { Form_.btnToggleCheckboxesClick(Form_.btnToggleCheckboxes); }));
        Require(List().Checked(0) && List().Checked(List().Count() - 1), "Toggle Checkbox did not check every row");
    }

    void RemoveRows()
    {
        for (int Sample = 0; Sample < Repeats_; ++Sample) {
            const int Count = List().Count();
            List().SelectRow(Count / 2 - Sample * 97);
            Settle();
            Add("remove_row", Time([&] { Form_.btnRemoveRowClick(Form_.btnRemoveRow); }));
            Require(List().Count() == Count - 1, "Remove Row removed no row");
        }
    }

    // A user clears a list with some row selected.
    void ClearList()
    {
        List().SelectRow(List().Count() / 2);
        Settle();
        Add("clear_list", Time([&] { Form_.btnClearListClick(Form_.btnClearList); }));
        Require(List().Count() == 0, "Clear List left rows");
    }

    // The clean-up after a rename alone: every row checked but one in ten,
    // the selected row among the checked ones.
    void DeleteCheckedRows()
    {
        Fill(Rows_, false);
        for (int Row = 0; Row < RowCount_; ++Row)
            if (Row % 10 != 0)
                List().SetChecked(Row, true);
        List().SelectRow(RowCount_ / 2 + 1);
        Settle();
        Add("delete_checked_rows", Time([&] { List().DeleteCheckedRows(); }));
        Require(List().Count() == (RowCount_ + 9) / 10, "the clean-up left checked rows");
        Form_.btnClearListClick(Form_.btnClearList);
        RunUntil([] { return true; });
    }

    // The whole rename as the user meets it, with every row checked and
    // every rename refused before the disk is touched (a folder separator in
    // each new name), the clean-up answered Yes; and the clean-up alone.
    void RenameCleanup()
    {
        Fill(WithIdentities(MakeRows(RowCount_, Folder_.Path(), true)), false);
        Form_.btnToggleCheckboxesClick(Form_.btnToggleCheckboxes);
        List().SelectRow(RowCount_ / 2);
        Settle();
        TMessageDialog::AnswerNext(QMessageBox::Yes);
        const TFirstRemoval CleanupBegun(*List().model());
        Add("rename_refused_batch", Time([&] {
                Form_.btnRenameFilesClick(Form_.btnRenameFiles);
                RunEventsUntil([&] { return !Form_.Renaming(); }, 120000, "the rename");
            }, [&] { return MarksSettled(); }));
        // The clean-up alone: from Yes until the rows are gone and every mark
        // of those that stay is settled again.
        Figures_.Add("rename_cleanup_ms", CleanupBegun.MillisecondsUntil(std::chrono::steady_clock::now()));
        TMessageDialog::ForgetAnswered();
        Require(List().Count() == 0, "the rename clean-up left rows");
    }

    // The rename marks' own share of the commands above, on rows of their own.
    void MeasureMarksAlone()
    {
        Platform::TSystemFolderSource Folders;
        auto Timed = [](const std::function<void()>& Work) {
            const auto Start = std::chrono::steady_clock::now();
            Work();
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
        };
        std::vector<int> Reversed(Rows_.size());
        for (std::size_t Row = 0; Row < Rows_.size(); ++Row)
            Reversed[Row] = static_cast<int>(Rows_.size() - 1 - Row);
        for (int Repeat = 0; Repeat < Repeats_; ++Repeat) {
            auto Marks = std::make_unique<TRenameMarks>(Folders);
            Folders.Folder(Folder_.Path());
            const std::size_t Before = HeapInUse();
            Figures_.Add("marks_rebuild_ms", Timed([&] { Marks->Rebuild(Rows_); }));
            Figures_.Add("marks_bytes_per_row",
                         (static_cast<double>(HeapInUse()) - static_cast<double>(Before)) / RowCount_, "B");
            Figures_.Add("marks_refresh_ms", Timed([&] { Marks->Refresh(Rows_); }));
            Figures_.Add("marks_append_slice_ms", Timed([&] {
                             TRenameMarks Slice(Folders);
                             Slice.Append(std::vector<TFileListRow>(Rows_.begin(), Rows_.begin() + std::min<std::ptrdiff_t>(
                                                                                      RowsPerSlice, RowCount_)),
                                          0);
                         }));
            Figures_.Add("marks_reorder_ms", Timed([&] { Marks->Reorder(Reversed); }));
            Figures_.Add("marks_remove_row_ms", Timed([&] { Marks->Remove(RowCount_ / 2, 1); }));
            Figures_.Add("marks_remove_all_ms", Timed([&] { Marks->Remove(0, Marks->Count()); }));
            Figures_.Add("marks_free_ms", Timed([&] { Marks.reset(); }));
        }
    }

    const int RowCount_;
    const int Repeats_;
    TBenchFigures& Figures_;
    std::vector<TFileListRow> Rows_;
    TPackageFolder Folder_;
    TVorskForm Form_;
};

} // namespace

void MeasureListCommands(int RowCount, int Repeats, TBenchFigures& Figures)
{
    Require(RowCount >= 2, "the list commands need two rows at least");
    TListBench Bench(RowCount, Repeats, Figures);
    Bench.Run();
}
