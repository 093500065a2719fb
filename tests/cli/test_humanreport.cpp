/*
 * Compares the whole text that HumanReport makes from reports filled in by hand, so columns, blank
 * lines and the choice of singular or plural are all fixed here. Add enters a package, and a test
 * then sets what a run would have recorded. The flag decides whether files that are not song
 * packages are listed or only counted.
 */
#include "cli/humanreport.h"

#include <gtest/gtest.h>

namespace {

// Adds a package to the report.
TPackageReport& Add(TRunReport& Report, const std::string& Path, const std::string& NewFileName,
                    TRenameProblem Problem)
{
    // Rows and Packages grow in step, so one index means the same package in both. Finish with the
    // returned reference before the next Add, which may move the elements.
    TFileListRow& Row = Report.Rows.emplace_back();
    Row.SubItems[TFileListRow::FullPath] = Path;
    Row.SubItems[TFileListRow::NewFileName] = NewFileName;
    TPackageReport& Package = Report.Packages.emplace_back();
    Package.Check.Problem = Problem;
    return Package;
}

// A name may hold anything but "/" and NUL on Linux, and a field anything at
// all: a line break or an escape character must not break the table or steer
// the terminal.
TEST(HumanReport, ShowsControlCharactersAsTheirPictures)
{
    TRunReport Report;
    // Each control code is shown as U+2400 plus its value: the line break 0A becomes U+240A, in
    // UTF-8 E2 90 8A.
    Add(Report, "songs/a\nb.zip", "Band\x1B[2J - Song\r.zip", TRenameProblem::None);
    Report.OtherFiles = {"songs/read\tme.txt"};
    EXPECT_EQ(HumanReport(Report, true),
              "ready       songs/a\xE2\x90\x8A" "b.zip -> Band\xE2\x90\x9B[2J - Song\xE2\x90\x8D.zip\n"
              "not a song package: songs/read\xE2\x90\x89me.txt\n"
              "\n"
              "1 song package: 1 can be renamed, 0 cannot, 0 already have their names.\n"
              "1 file is not a song package.\n");
}

TEST(HumanReport, CountsWhatTheRunDid)
{
    TRunReport Report;
    Report.Kind = TRunKind::Apply;
    TPackageReport& Renamed = Add(Report, "a.zip", "A - B.zip", TRenameProblem::None);
    Renamed.Attempted = true;
    Renamed.Renamed = true;
    TPackageReport& Unchanged = Add(Report, "A - C.zip", "A - C.zip", TRenameProblem::NameUnchanged);
    Unchanged.Attempted = true;
    // Has a NotRenamed entry, yet is counted as already having its name: 2 packages are 1 renamed,
    // 0 not renamed and 1 unchanged.
    Unchanged.NotRenamed = TNotRenamed{"A - C.zip", "A - C.zip", TNotRenamedReason::NameUnchanged, {}};
    Report.OtherFiles = {"x.txt", "y.txt"};
    Report.PathProblems = {{"gone", "No such file or directory"}};
    EXPECT_EQ(HumanReport(Report, false),
              "renamed     a.zip -> A - B.zip\n"
              "unchanged   A - C.zip -> A - C.zip\n"
              "              A - C.zip: not renamed, the new name \"A - C.zip\" is already its name.\n"
              "\n"
              "2 song packages: 1 renamed, 0 not renamed, 1 already had its name.\n"
              "2 files are not song packages (--verbose lists them).\n"
              "1 PATH cannot be read.\n");
}

TEST(HumanReport, OfNothingSaysSo)
{
    EXPECT_EQ(HumanReport(TRunReport(), true), "0 song packages: 0 can be renamed, 0 cannot, 0 already have their names.\n");
}

} // namespace
