#include "util/renamemarks.h"

#include "tests/support/fakefolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// A ticked row, unless told otherwise, with its song's name and author.
TFileListRow Row(const std::string& FileName, const std::string& NewFileName, bool Checked = true)
{
    TFileListRow Row;
    Row.Caption = FileName;
    Row.SubItems[TFileListRow::FullPath] = SongPath(FileName);
    Row.SubItems[TFileListRow::NewFileName] = NewFileName;
    Row.SubItems[TFileListRow::SongName] = "Song";
    Row.SubItems[TFileListRow::SongAuthor] = "Author";
    Row.Checked = Checked;
    return Row;
}

std::vector<TRenameCheck> ChecksOf(const TRenameMarks& Marks)
{
    std::vector<TRenameCheck> Checks;
    for (int Index = 0; Index < Marks.Count(); ++Index)
        Checks.push_back(Marks.Mark(Index));
    return Checks;
}

std::vector<TRenameProblem> ProblemsOf(const TRenameMarks& Marks)
{
    std::vector<TRenameProblem> Problems;
    for (int Index = 0; Index < Marks.Count(); ++Index)
        Problems.push_back(Marks.Mark(Index).Problem);
    return Problems;
}

constexpr TRenameProblem Ready = TRenameProblem::None;
constexpr TRenameProblem Taken = TRenameProblem::TakenByEarlierRow;
constexpr TRenameProblem Exists = TRenameProblem::TargetExists;

class RenameMarks : public testing::Test {
protected:
    RenameMarks() { Folders.Add(SongFolder(), {"a.zip", "b.zip", "c.zip", "d.zip", "Taken.zip"}, "FAT"); }

    // What a check of every row from scratch gives.
    std::vector<TRenameCheck> FromScratch()
    {
        TRenameMarks Fresh(Folders);
        Fresh.Append(Rows, 0);
        return ChecksOf(Fresh);
    }

    TFakeFolders Folders;
    std::vector<TFileListRow> Rows;
    TRenameMarks Marks{Folders};
};

TEST_F(RenameMarks, TheFirstRowOfAGroupGetsTheFileAndTheMarksFollowEachChange)
{
    Rows = {Row("a.zip", "Same.zip"), Row("b.zip", "SAME.zip"), Row("c.zip", "taken.zip"), Row("d.zip", "Own.zip")};
    EXPECT_EQ(Marks.Append(Rows, 0), std::vector<int>{});
    EXPECT_EQ(ProblemsOf(Marks), (std::vector{Ready, Taken, Exists, Ready}));
    EXPECT_EQ(Marks.Mark(2).ExistingName, "Taken.zip");

    // Row 3 joins the group above it: only it changes.
    Rows[3].SubItems[TFileListRow::NewFileName] = "same.zip";
    EXPECT_EQ(Marks.Change(Rows, 3), std::vector<int>{3});
    EXPECT_EQ(ProblemsOf(Marks), (std::vector{Ready, Taken, Exists, Taken}));

    // Row 0 leaves it: the next row of the group gets the file.
    Rows[0].SubItems[TFileListRow::NewFileName] = "Other.zip";
    EXPECT_EQ(Marks.Change(Rows, 0), (std::vector<int>{0, 1}));
    EXPECT_EQ(ProblemsOf(Marks), (std::vector{Ready, Ready, Exists, Taken}));

    // Row 0 comes back and takes the file from row 1 again.
    Rows[0].SubItems[TFileListRow::NewFileName] = "Same.zip";
    EXPECT_EQ(Marks.Change(Rows, 0), (std::vector<int>{0, 1}));
    EXPECT_EQ(ProblemsOf(Marks), (std::vector{Ready, Taken, Exists, Taken}));

    // Removing rows 0 and 1 hands the file to the row now numbered 1.
    Rows.erase(Rows.begin(), Rows.begin() + 2);
    EXPECT_EQ(Marks.Remove(0, 2), std::vector<int>{1});
    EXPECT_EQ(ProblemsOf(Marks), (std::vector{Exists, Ready}));
}

TEST_F(RenameMarks, AReorderGivesTheFileToTheRowNowFirst)
{
    Rows = {Row("a.zip", "Same.zip"), Row("b.zip", "Free.zip"), Row("c.zip", "Same.zip")};
    Marks.Append(Rows, 0);
    EXPECT_EQ(ProblemsOf(Marks), (std::vector{Ready, Ready, Taken}));

    const std::vector<int> NewOrder{2, 1, 0};
    std::vector<TFileListRow> Reordered{Rows[2], Rows[1], Rows[0]};
    Rows = Reordered;
    Marks.Reorder(NewOrder);

    EXPECT_EQ(ProblemsOf(Marks), (std::vector{Ready, Ready, Taken}));
    EXPECT_EQ(ChecksOf(Marks), FromScratch());
}

// A row loses its file only to a ticked row above it: the rename gives the
// file to the first ticked row of those proposing it.
TEST_F(RenameMarks, OnlyATickedRowHigherUpTakesTheFile)
{
    Rows = {Row("a.zip", "Same.zip", false), Row("b.zip", "Same.zip", false), Row("c.zip", "Same.zip", false)};
    Marks.Append(Rows, 0);
    EXPECT_EQ(ProblemsOf(Marks), (std::vector{Ready, Ready, Ready}));

    // Only the lowest ticked: it gets the file, nothing above it is marked.
    Rows[2].Checked = true;
    EXPECT_EQ(Marks.SetChecked(2, true), std::vector<int>{});
    EXPECT_EQ(ProblemsOf(Marks), (std::vector{Ready, Ready, Ready}));

    // The middle one ticked takes it from the lowest.
    Rows[1].Checked = true;
    EXPECT_EQ(Marks.SetChecked(1, true), std::vector<int>{2});
    EXPECT_EQ(ProblemsOf(Marks), (std::vector{Ready, Ready, Taken}));

    // The top one ticked takes it from both.
    Rows[0].Checked = true;
    EXPECT_EQ(Marks.SetChecked(0, true), std::vector<int>{1});
    EXPECT_EQ(ProblemsOf(Marks), (std::vector{Ready, Taken, Taken}));

    // The top one unticked hands it back to the middle one.
    Rows[0].Checked = false;
    EXPECT_EQ(Marks.SetChecked(0, false), std::vector<int>{1});
    EXPECT_EQ(ProblemsOf(Marks), (std::vector{Ready, Ready, Taken}));

    // Toggle Checkbox: only the top one is ticked then.
    for (TFileListRow& Each : Rows)
        Each.Checked = !Each.Checked;
    Marks.InvertAllChecks();
    EXPECT_EQ(ProblemsOf(Marks), (std::vector{Ready, Taken, Taken}));
    EXPECT_EQ(ChecksOf(Marks), FromScratch());
}

TEST_F(RenameMarks, AnEmptySongNameOrAuthorIsToldBesideWhateverElse)
{
    Rows = {Row("a.zip", "Author - .zip"), Row("b.zip", " - Song.zip"), Row("c.zip", " - .zip"), Row("d.zip", "Taken.zip")};
    Rows[0].SubItems[TFileListRow::SongName].clear();
    Rows[1].SubItems[TFileListRow::SongAuthor].clear();
    Rows[2].SubItems[TFileListRow::SongName].clear();
    Rows[2].SubItems[TFileListRow::SongAuthor].clear();
    Rows[3].SubItems[TFileListRow::SongName].clear();
    Marks.Append(Rows, 0);

    EXPECT_EQ(Marks.Mark(0).Notices, unsigned(SongNameEmpty));
    EXPECT_EQ(Marks.Mark(1).Notices, unsigned(SongAuthorEmpty));
    EXPECT_EQ(Marks.Mark(2).Notices, unsigned(SongNameEmpty | SongAuthorEmpty));
    EXPECT_EQ(Marks.Mark(3).Problem, Exists);
    EXPECT_EQ(Marks.Mark(3).Notices, unsigned(SongNameEmpty));

    // The name typed in: the notice goes with the next change of the row.
    Rows[0].SubItems[TFileListRow::SongName] = "Song";
    Rows[0].SubItems[TFileListRow::NewFileName] = "Author - Song.zip";
    Marks.Change(Rows, 0);
    EXPECT_EQ(Marks.Mark(0).Notices, unsigned(NoNotice));
}

// Any sequence of changes leaves the marks that a check from scratch gives;
// folders read anew and caught up with a few rows at a time included, with
// changes of the list in between.
// Where folders are read elsewhere, a row whose folder is not read yet
// waits, and gets its mark once it is.
class RenameMarksKeptInStep : public RenameMarks, public testing::WithParamInterface<bool> {
protected:
    bool FolderRead = true;
    TRenameMarks Stepped{Folders, GetParam() ? TRenameMarks::TReady([this](const TFileListRow&) { return FolderRead; })
                                             : TRenameMarks::TReady()};
};

TEST_P(RenameMarksKeptInStep, TheyEqualACheckFromScratch)
{
    const std::vector<std::string> Names = {"a.zip", "b.zip", "Same.zip", "SAME.zip", "taken.zip", "x/y.zip", "Q?.zip",
                                            "c.zip", "Other.zip"};
    // What the folder holds, in turn, as files come and go on disk.
    const std::vector<std::vector<std::string>> Listings = {
        {"a.zip", "b.zip", "c.zip", "d.zip", "Taken.zip"},
        {"a.zip", "c.zip", "Same.zip", "Other.zip"},
        {"b.zip", "d.zip", "Taken.zip", "SAME.ZIP"},
    };
    std::mt19937 Random(20250101);
    auto Pick = [&](std::size_t Count) { return static_cast<std::size_t>(Random() % Count); };
    const TRenameMarks::TRowOf RowOf = [this](int Row) -> const TFileListRow& {
        return Rows[static_cast<std::size_t>(Row)];
    };
    int Caught = 0;
    for (int Step = 0; Step < 5000; ++Step) {
        SCOPED_TRACE(Step);
        const std::size_t Action = Rows.empty() ? 0 : Pick(12);
        if (Action <= 1) {
            const int First = static_cast<int>(Rows.size());
            for (std::size_t Count = 1 + Pick(Pick(4) == 0 ? 30 : 3); Count > 0; --Count)
                Rows.push_back(Row(Names[Pick(4)], Names[Pick(Names.size())], Pick(2) == 0));
            if (Action == 0)
                Stepped.Append(Rows, First);
            else
                Stepped.AppendDue(Rows, First);
        } else if (Action == 5) {
            const std::size_t Index = Pick(Rows.size());
            Rows[Index].Checked = !Rows[Index].Checked;
            Stepped.SetChecked(static_cast<int>(Index), Rows[Index].Checked);
        } else if (Action == 6 && Pick(4) == 0) {
            for (TFileListRow& Each : Rows)
                Each.Checked = !Each.Checked;
            Stepped.InvertAllChecks();
        } else if (Action == 2) {
            const std::size_t Index = Pick(Rows.size());
            // A new name, or only a song name that the name does not show.
            if (Pick(2) == 0)
                Rows[Index].SubItems[TFileListRow::NewFileName] = Names[Pick(Names.size())];
            Rows[Index].SubItems[TFileListRow::SongName] = Pick(3) == 0 ? "" : "Song";
            if (Pick(2) == 0)
                Stepped.Change(Rows, static_cast<int>(Index));
            else
                Stepped.Change(Rows[Index], static_cast<int>(Index));
        } else if (Action == 3) {
            // A few rows, or a long run of them.
            const std::size_t First = Pick(Rows.size());
            const std::size_t Longest = Pick(3) == 0 ? 40 : 3;
            const std::size_t Count = 1 + Pick(std::min<std::size_t>(Longest, Rows.size() - First));
            Rows.erase(Rows.begin() + static_cast<std::ptrdiff_t>(First),
                       Rows.begin() + static_cast<std::ptrdiff_t>(First + Count));
            Stepped.Remove(static_cast<int>(First), static_cast<int>(Count));
        } else if (Action == 4) {
            std::vector<int> NewOrder(Rows.size());
            for (std::size_t Index = 0; Index < NewOrder.size(); ++Index)
                NewOrder[Index] = static_cast<int>(Index);
            std::shuffle(NewOrder.begin(), NewOrder.end(), Random);
            std::vector<TFileListRow> Reordered;
            for (const int Old : NewOrder)
                Reordered.push_back(Rows[static_cast<std::size_t>(Old)]);
            Rows = std::move(Reordered);
            Stepped.Reorder(NewOrder);
        } else if (Action == 7 && Pick(3) == 0) {
            // Rows scattered through the list, some of them or most.
            std::vector<bool> Doomed(Rows.size());
            const std::size_t Odds = 2 + Pick(4);
            for (std::size_t Index = 0; Index < Rows.size(); ++Index)
                Doomed[Index] = Pick(Odds) != 0;
            std::vector<TFileListRow> Kept;
            for (std::size_t Index = 0; Index < Rows.size(); ++Index)
                if (!Doomed[Index])
                    Kept.push_back(Rows[Index]);
            Rows = std::move(Kept);
            Stepped.RemoveWhere(Doomed);
        } else if (Action == 8 && Pick(2) == 0) {
            Folders.Add(SongFolder(), Listings[Pick(Listings.size())], Pick(4) == 0 ? "" : "FAT");
            Stepped.Outdate();
            // The folder is being read anew, elsewhere.
            FolderRead = !GetParam();
        } else if (Action == 10 && !FolderRead) {
            FolderRead = true;
        } else if (Action >= 9) {
            Stepped.RecheckSome(RowOf, 1 + static_cast<int>(Pick(5)));
            ASSERT_EQ(Stepped.WaitingForFolders(), Stepped.Outdated() && !FolderRead);
        }
        ASSERT_EQ(Stepped.Count(), static_cast<int>(Rows.size()));
        if (!Stepped.Outdated()) {
            ASSERT_EQ(ChecksOf(Stepped), FromScratch());
            ++Caught;
        }
    }
    // The folders changed often, and the marks caught up with them as often.
    EXPECT_GT(Caught, 200);
}

INSTANTIATE_TEST_SUITE_P(FoldersReadWhenAsked, RenameMarksKeptInStep, testing::Values(false));
INSTANTIATE_TEST_SUITE_P(FoldersReadElsewhere, RenameMarksKeptInStep, testing::Values(true));

// A row whose folder is still being read has no mark yet, and a row changed
// meanwhile keeps its own; both are checked once the folder is in.
TEST_F(RenameMarks, RowsWaitForTheirFolder)
{
    bool FolderRead = false;
    TRenameMarks Waiting(Folders, [&FolderRead](const TFileListRow&) { return FolderRead; });
    const TRenameMarks::TRowOf RowOf = [this](int Row) -> const TFileListRow& {
        return Rows[static_cast<std::size_t>(Row)];
    };
    Rows = {Row("a.zip", "Taken.zip"), Row("b.zip", "Same.zip"), Row("c.zip", "Same.zip")};
    EXPECT_EQ(Waiting.Append(Rows, 0), std::vector<int>{});
    EXPECT_EQ(ProblemsOf(Waiting), (std::vector{Ready, Ready, Ready}));
    EXPECT_TRUE(Waiting.Outdated());
    EXPECT_EQ(Waiting.RecheckSome(RowOf, 10), std::vector<int>{});
    EXPECT_TRUE(Waiting.WaitingForFolders());

    FolderRead = true;
    EXPECT_EQ(Waiting.RecheckSome(RowOf, 10), (std::vector<int>{0, 2}));
    EXPECT_FALSE(Waiting.Outdated());
    EXPECT_EQ(ProblemsOf(Waiting), (std::vector{Exists, Ready, Taken}));

    // The folder is read anew: a new name waits, with the mark it had.
    FolderRead = false;
    Rows[0].SubItems[TFileListRow::NewFileName] = "Free.zip";
    EXPECT_EQ(Waiting.Change(Rows, 0), std::vector<int>{});
    EXPECT_EQ(Waiting.Mark(0).Problem, Exists);
    FolderRead = true;
    EXPECT_EQ(Waiting.RecheckSome(RowOf, 10), std::vector<int>{0});
    EXPECT_EQ(ChecksOf(Waiting), FromScratch());
}

// The marks of rows not yet checked again are those of the folder as it was;
// each row's turn brings its mark and those of its group up to date.
TEST_F(RenameMarks, FoldersReadAnewAreCaughtUpWithRowByRow)
{
    Rows = {Row("a.zip", "Fresh.zip"), Row("b.zip", "Fresh.zip"), Row("c.zip", "Mine.zip")};
    Marks.Append(Rows, 0);
    EXPECT_EQ(ProblemsOf(Marks), (std::vector{Ready, Taken, Ready}));
    EXPECT_FALSE(Marks.Outdated());

    // a.zip went, a file took c.zip's new name.
    Folders.Add(SongFolder(), {"b.zip", "c.zip", "MINE.ZIP"}, "FAT");
    Marks.Outdate();
    EXPECT_TRUE(Marks.Outdated());
    const TRenameMarks::TRowOf RowOf = [this](int Row) -> const TFileListRow& {
        return Rows[static_cast<std::size_t>(Row)];
    };
    // Row 0 loses its file and leaves the group: row 1 gets the name.
    EXPECT_EQ(Marks.RecheckSome(RowOf, 1), (std::vector<int>{0, 1}));
    EXPECT_EQ(ProblemsOf(Marks), (std::vector{TRenameProblem::SourceGone, Ready, Ready}));
    // Rows changed meanwhile are checked against the folder as it is now.
    Rows.push_back(Row("b.zip", "mine.zip"));
    Marks.Append(Rows, 3);
    EXPECT_EQ(Marks.Mark(3).Problem, Exists);
    EXPECT_EQ(Marks.RecheckSome(RowOf, 5), (std::vector<int>{2}));
    EXPECT_FALSE(Marks.Outdated());
    EXPECT_EQ(ChecksOf(Marks), FromScratch());
    // Nothing is due any more.
    EXPECT_EQ(Marks.RecheckSome(RowOf, 5), std::vector<int>{});
}

TEST_F(RenameMarks, RowsRemovedAtOnceHandTheirFilesOn)
{
    for (const char* Name : {"a.zip", "b.zip", "c.zip", "d.zip", "a.zip", "b.zip"})
        Rows.push_back(Row(Name, "Same.zip"));
    Rows[0].Checked = false;
    Marks.Append(Rows, 0);
    EXPECT_EQ(ProblemsOf(Marks), (std::vector{Ready, Ready, Taken, Taken, Taken, Taken}));

    // The first ticked row goes, with two others: the next ticked row gets
    // the file; the numbers are those after the removal.
    const std::vector<bool> Doomed{false, true, false, true, true, false};
    EXPECT_EQ(Marks.RemoveWhere(Doomed), std::vector<int>{1});
    Rows = {Rows[0], Rows[2], Rows[5]};
    EXPECT_EQ(ProblemsOf(Marks), (std::vector{Ready, Ready, Taken}));
    EXPECT_EQ(ChecksOf(Marks), FromScratch());
}

TEST_F(RenameMarks, ARefreshReadsTheFoldersAgain)
{
    Rows = {Row("a.zip", "Fresh.zip")};
    Marks.Append(Rows, 0);
    EXPECT_EQ(ProblemsOf(Marks), std::vector{Ready});

    Folders.Add(SongFolder(), {"a.zip", "FRESH.ZIP"}, "FAT");
    Marks.Refresh(Rows);

    EXPECT_EQ(Folders.Forgotten, 1);
    EXPECT_EQ(ProblemsOf(Marks), std::vector{Exists});
}

} // namespace
