#include "util/renamemarks.h"

#include "tests/support/fakefolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

TFileListRow Row(const std::string& FileName, const std::string& NewFileName)
{
    TFileListRow Row;
    Row.Caption = FileName;
    Row.SubItems[TFileListRow::FullPath] = SongPath(FileName);
    Row.SubItems[TFileListRow::NewFileName] = NewFileName;
    return Row;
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
    std::vector<TRenameProblem> FromScratch()
    {
        TRenameMarks Fresh(Folders);
        Fresh.Append(Rows, 0);
        return ProblemsOf(Fresh);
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
    EXPECT_EQ(ProblemsOf(Marks), FromScratch());
}

// Any sequence of changes leaves the marks that a check from scratch gives.
TEST_F(RenameMarks, KeptInStepTheyEqualACheckFromScratch)
{
    const std::vector<std::string> Names = {"a.zip", "b.zip", "Same.zip", "SAME.zip", "taken.zip", "x/y.zip", "Q?.zip",
                                            "c.zip", "Other.zip"};
    std::mt19937 Random(20250101);
    auto Pick = [&](std::size_t Count) { return static_cast<std::size_t>(Random() % Count); };
    for (int Step = 0; Step < 400; ++Step) {
        SCOPED_TRACE(Step);
        const std::size_t Action = Rows.empty() ? 0 : Pick(4);
        if (Action == 0) {
            const int First = static_cast<int>(Rows.size());
            for (std::size_t Count = 1 + Pick(3); Count > 0; --Count)
                Rows.push_back(Row(Names[Pick(4)], Names[Pick(Names.size())]));
            Marks.Append(Rows, First);
        } else if (Action == 1) {
            const std::size_t Index = Pick(Rows.size());
            Rows[Index].SubItems[TFileListRow::NewFileName] = Names[Pick(Names.size())];
            Marks.Change(Rows, static_cast<int>(Index));
        } else if (Action == 2) {
            const std::size_t First = Pick(Rows.size());
            const std::size_t Count = 1 + Pick(std::min<std::size_t>(3, Rows.size() - First));
            Rows.erase(Rows.begin() + static_cast<std::ptrdiff_t>(First),
                       Rows.begin() + static_cast<std::ptrdiff_t>(First + Count));
            Marks.Remove(static_cast<int>(First), static_cast<int>(Count));
        } else {
            std::vector<int> NewOrder(Rows.size());
            for (std::size_t Index = 0; Index < NewOrder.size(); ++Index)
                NewOrder[Index] = static_cast<int>(Index);
            std::shuffle(NewOrder.begin(), NewOrder.end(), Random);
            std::vector<TFileListRow> Reordered;
            for (const int Old : NewOrder)
                Reordered.push_back(Rows[static_cast<std::size_t>(Old)]);
            Rows = std::move(Reordered);
            Marks.Reorder(NewOrder);
        }
        ASSERT_EQ(ProblemsOf(Marks), FromScratch());
    }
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
