// The whole program but its entry, with packages read by a stand-in reader,
// so that it runs where the archive reader does not build (the Windows lane).

#include "cli/renamecommand.h"

#include "platform/filesystem.h"
#include "tests/support/testfolder.h"
#include "util/pathparts.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

// Runs the program from another folder, as a user in a terminal would.
class TWorkingFolder {
public:
    // Former_ is set before the body changes the folder. The current folder belongs to the whole
    // process, so the destructor must put it back, or later tests would run from the wrong place.
    explicit TWorkingFolder(const fs::path& Folder) : Former_(fs::current_path()) { fs::current_path(Folder); }
    ~TWorkingFolder() { fs::current_path(Former_); }
    // A copy would set the folder back a second time, at its own end.
    TWorkingFolder(const TWorkingFolder&) = delete;
    TWorkingFolder& operator=(const TWorkingFolder&) = delete;

private:
    fs::path Former_;
};

struct TRun {
    // None of the statuses these tests expect (0, 1 and 2), so a result that was not filled in
    // cannot pass for a finished run.
    int Status = -1;
    std::string Output;
    std::string Errors;
};

// Holds one test's folder and its table of packages. Package fills both, while File fills the
// folder alone, so a file made only by File is no package to the reader in Run. Run gives back the
// status and all that the command wrote, with output and errors kept apart.
class RenameCommand : public testing::Test {
protected:
    // A package whose info.dat the stand-in reader knows by the file's name.
    std::string Package(const std::string& Name, const TSongInfo& Info)
    {
        // The key is the name at this moment; a later rename of the file does not change it. The
        // content keeps the first name as well, so a test can tell which file lies under which
        // name afterwards.
        Songs[Name] = Info;
        return File(Name, "package " + Name);
    }

    std::string File(const std::string& Name, const std::string& Content)
    {
        WriteTestFile(Folder.File(Name), Content);
        return Folder.File(Name);
    }

    TRun Run(const std::vector<std::string>& Arguments)
    {
        TRun Result;
        const TCommandStreams Streams{[&Result](std::string_view Text) { Result.Output += Text; return true; },
                                      [&Result](std::string_view Text) { Result.Errors += Text; return true; }};
        Result.Status = RunRenameCommand(
            Arguments,
            [this](const std::string& Path) -> std::optional<Platform::TSongPackage> {
                // Looks up the file name alone, without its folder. A renamed file is therefore
                // unknown to this reader, and the revert tests pass all the same: giving a name
                // back does not depend on reading the package under its new name.
                const auto Song = Songs.find(FileNamePart(Path));
                if (Song == Songs.end())
                    return std::nullopt;
                // The file read, as a reader that holds it open tells it.
                return Platform::TSongPackage{Song->second,
                                              Platform::FileIdentityOf(Path).value_or(TFileIdentity{})};
            },
            Streams);
        return Result;
    }

    // Every file of the folder, by name, with its content.
    std::map<std::string, std::string> Contents() const
    {
        // Compared as a whole, this map shows a file that was added, lost, renamed or overwritten.
        // It does not go into subfolders.
        std::map<std::string, std::string> Files;
        for (const auto& Entry : fs::directory_iterator(Folder.Path()))
            Files[Platform::Utf8FromPath(Entry.path().filename())] = ReadTestFile(Platform::Utf8FromPath(Entry.path()));
        return Files;
    }

    std::string FolderPath() const { return Platform::Utf8FromPath(Folder.Path()); }

    TTestFolder Folder;
    std::map<std::string, TSongInfo> Songs;
};

TEST_F(RenameCommand, DryRunTellsEveryPackageAsTheWindowMarksItAndTouchesNothing)
{
    // This package and b.zip differ only in the third field, which does not go into the name, so
    // both propose "Artist - Title (Easy).zip". The first in the list gets it.
    Package("a.zip", {"Title", "Artist", "Mapper", "Easy"});
    Package("b.zip", {"Title", "Artist", "Other", "Easy"});
    Package("Band - Song.zip", {"Song", "Band", "", ""});
    Package("c.zip", {"Name", "Taken", "", ""});
    // Takes the name that c.zip proposes. Not being a package itself, it is also one of the two
    // files counted in the last line of the output.
    File("Taken - Name.zip", "not a package");
    File("notes.txt", "not a package");
    const auto Before = Contents();

    // A plain Run(...) would mean the variable being declared here, not the method, hence this->.
    const TRun Run = this->Run({FolderPath()});

    // The rows follow the byte order of the old names, so "Band - Song.zip" with its capital comes
    // first. The counts are 1 ready, 2 blocked and 1 unchanged, 4 in all.
    EXPECT_EQ(Run.Output,
              "unchanged   " + Folder.File("Band - Song.zip") + " -> Band - Song.zip\n"
              "              This is already the file's name.\n"
              "ready       " + Folder.File("a.zip") + " -> Artist - Title (Easy).zip\n"
              "blocked     " + Folder.File("b.zip") + " -> Artist - Title (Easy).zip\n"
              "              A ticked row higher in the list proposes the same name; that row's file gets it.\n"
              "blocked     " + Folder.File("c.zip") + " -> Taken - Name.zip\n"
              "              A file named \"Taken - Name.zip\" is already in its folder.\n"
              "\n"
              "4 song packages: 1 can be renamed, 2 cannot, 1 already has its name.\n"
              "2 files are not song packages (--verbose lists them).\n");
    EXPECT_EQ(Run.Errors, "");
    // The two blocked packages make this 1, though the run itself went through and wrote no
    // errors.
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Contents(), Before);
}

TEST_F(RenameCommand, ApplyRenamesWhatCanGoAheadAndRevertGivesBackEveryName)
{
    Package("a.zip", {"Title", "Artist", "Mapper", "Easy"});
    Package("b.zip", {"Title", "Artist", "Other", "Easy"});
    Package("d.zip", {"Night Drive", "Some Artist", "Mapper", "Easy,Expert"});
    File("notes.txt", "not a package");
    const auto Before = Contents();

    // With --json the output is at the same time the record that the revert below reads.
    const TRun Applied = Run({"--apply", "--json", FolderPath()});
    EXPECT_EQ(Applied.Status, 1) << Applied.Errors;
    // The expected folder is built from the old one: two names change, the contents stay, and
    // b.zip and notes.txt are left as they were.
    auto After = Before;
    After.erase("a.zip");
    After.erase("d.zip");
    After["Artist - Title (Easy).zip"] = "package a.zip";
    After["Some Artist - Night Drive (Easy,Expert).zip"] = "package d.zip";
    EXPECT_EQ(Contents(), After);

    rapidjson::Document Record;
    Record.Parse(Applied.Output.c_str());
    ASSERT_FALSE(Record.HasParseError()) << Applied.Output;
    const auto& Packages = Record["packages"];
    ASSERT_EQ(Packages.Size(), 3u);
    EXPECT_STREQ(Packages[0]["outcome"].GetString(), "renamed");
    EXPECT_STREQ(Packages[1]["outcome"].GetString(), "not_renamed");
    EXPECT_STREQ(Packages[1]["status"].GetString(), "blocked");
    // The problem tells what the list showed before the run, the reason what stood in the way when
    // the rename's turn came: by then a.zip had already taken the name, so the target exists.
    EXPECT_STREQ(Packages[1]["problem"].GetString(), "taken_by_earlier_package");
    EXPECT_STREQ(Packages[1]["reason"].GetString(), "target_exists");
    EXPECT_EQ(std::string(Packages[1]["reason_message"].GetString()),
              "b.zip: not renamed, a file named \"Artist - Title (Easy).zip\" already exists in its folder.");
    EXPECT_STREQ(Packages[2]["outcome"].GetString(), "renamed");
    EXPECT_EQ(std::string(Packages[2]["new_path"].GetString()),
              Folder.File("Some Artist - Night Drive (Easy,Expert).zip"));

    // The record is put beside the folder, not in it, so that Contents can be compared with Before
    // as a whole. Its name is made from the folder's name.
    const std::string RecordFile = Platform::Utf8FromPath(Folder.Path().parent_path() /
                                                          (Folder.Path().filename().string() + ".json"));
    WriteTestFile(RecordFile, Applied.Output);
    // b.zip was not renamed by the run, so the revert has only two rows and nothing to fail on:
    // status 0, although the run it undoes ended with 1.
    const TRun Reverted = Run({"--revert", RecordFile});
    Platform::RemoveFile(RecordFile);
    EXPECT_EQ(Reverted.Status, 0) << Reverted.Output << Reverted.Errors;
    EXPECT_EQ(Contents(), Before);
    EXPECT_EQ(Reverted.Output,
              "renamed     " + Folder.File("Artist - Title (Easy).zip") + " -> a.zip\n"
              "renamed     " + Folder.File("Some Artist - Night Drive (Easy,Expert).zip") + " -> d.zip\n"
              "\n"
              "2 song packages: 2 renamed back, 0 not renamed back, 0 already had their names.\n");
}

TEST_F(RenameCommand, RevertLeavesAloneWhatHasMovedOnAndSaysWhy)
{
    // With the last field empty the name has no brackets: "One - A.zip".
    Package("a.zip", {"A", "One", "", ""});
    Package("b.zip", {"B", "Two", "", ""});
    Package("c.zip", {"C", "Three", "", ""});
    const TRun Applied = Run({"--apply", "--json", FolderPath()});
    ASSERT_EQ(Applied.Status, 0) << Applied.Errors;
    // Written into the folder only after the run, so the run did not meet it as an input.
    const std::string RecordFile = File("run.json", Applied.Output);
    // Since the run: one renamed file went, and a new file took another's old name.
    Platform::RemoveFile(Folder.File("One - A.zip"));
    // The first b.zip is now "Two - B.zip", so this makes a new file under the free name and does
    // not overwrite the package.
    File("b.zip", "a new b.zip");

    const TRun Reverted = Run({"--revert", RecordFile});

    EXPECT_EQ(Reverted.Status, 1);
    // The rows keep the record's order, and the two that fail do not stop the third.
    EXPECT_EQ(Reverted.Output,
              "not renamed " + Folder.File("One - A.zip") + " -> a.zip\n"
              "              One - A.zip: not renamed, the file is no longer there (moved, renamed or deleted).\n"
              "not renamed " + Folder.File("Two - B.zip") + " -> b.zip\n"
              "              Two - B.zip: not renamed, a file named \"b.zip\" already exists in its folder.\n"
              "renamed     " + Folder.File("Three - C.zip") + " -> c.zip\n"
              "\n"
              "3 song packages: 1 renamed back, 2 not renamed back, 0 already had their names.\n");
    // Neither side of the clash is lost: the new file keeps its content, and the package stays
    // under the name the run gave it.
    EXPECT_EQ(ReadTestFile(Folder.File("b.zip")), "a new b.zip");
    EXPECT_EQ(ReadTestFile(Folder.File("Two - B.zip")), "package b.zip");
    EXPECT_EQ(ReadTestFile(Folder.File("c.zip")), "package c.zip");
}

// Linux folders take "?" in names; Windows, and every drive it reads, do not.
TEST_F(RenameCommand, ANameWithAQuestionMarkFollowsTheRulesOfItsDrive)
{
    Package("q.zip", {"Why?", "Who", "", ""});
    File("Who - Why.zip", "package once named Why?.zip");
    // Written by hand, with relative paths and no working folder, so the paths count from the
    // folder the program runs in. It claims that "Why?.zip" was renamed to "Who - Why.zip", which
    // lets the revert be tried on Windows too, where a file named "Why?.zip" could not be made
    // first.
    const std::string Record = std::string(R"({"program": "vorsk-rename", "run": "apply", "packages": [)") +
                               R"({"path": "Why?.zip", "file_name": "Why?.zip", "new_file_name": "Who - Why.zip",)" +
                               R"("new_path": "Who - Why.zip", "outcome": "renamed"}]})";
    const std::string RecordFile = File("run.json", Record);
    // Given by its full path, so this plan does not depend on the current folder.
    const TRun Planned = Run({Folder.File("q.zip")});
    // Declared outside the block, so that the result outlives InFolder and the former folder is
    // back before the checks.
    TRun Reverted;
    {
        const TWorkingFolder InFolder(Folder.Path());
        Reverted = Run({"--revert", "run.json"});
    }

#ifdef _WIN32
    EXPECT_EQ(Planned.Status, 1);
    EXPECT_EQ(Planned.Output,
              "blocked     " + Folder.File("q.zip") + " -> Who - Why?.zip\n"
              "              The name holds \"?\", which Windows does not allow in file names.\n"
              "\n"
              "1 song package: 0 can be renamed, 1 cannot, 0 already have their names.\n");
    EXPECT_EQ(Reverted.Status, 1);
    EXPECT_EQ(Reverted.Output,
              "not renamed Who - Why.zip -> Why?.zip\n"
              "              Who - Why.zip: not renamed, the new name \"Why?.zip\" holds \"?\", which Windows does not "
              "allow in file names.\n"
              "\n"
              "1 song package: 0 renamed back, 1 not renamed back, 0 already had their names.\n");
    // The refused name leaves the file where it was, with its content.
    EXPECT_EQ(ReadTestFile(Folder.File("Who - Why.zip")), "package once named Why?.zip");
#else
    EXPECT_EQ(Planned.Status, 0);
    EXPECT_EQ(Planned.Output, "ready       " + Folder.File("q.zip") + " -> Who - Why?.zip\n\n"
                              "1 song package: 1 can be renamed, 0 cannot, 0 already have their names.\n");
    EXPECT_EQ(Reverted.Status, 0) << Reverted.Output;
    EXPECT_EQ(ReadTestFile(Folder.File("Why?.zip")), "package once named Why?.zip");
#endif
}

struct TBadRecordCase {
    const char* Name;
    std::string Content;
    // A part of the error message; the rest may change without breaking the test.
    std::string Says;
};

void PrintTo(const TBadRecordCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// RenameCommand already derives from testing::Test, so only the parameter's interface is added;
// TestWithParam would bring in a second Test base.
class RecordThatCannotBeRead : public RenameCommand, public testing::WithParamInterface<TBadRecordCase> {};

TEST_P(RecordThatCannotBeRead, StopsTheRunWithStatusTwoAndTouchesNothing)
{
    Package("a.zip", {"A", "One", "", ""});
    // Empty content stands for a record that does not exist: no file is made, and the path leads
    // nowhere.
    const std::string RecordFile = GetParam().Content.empty() ? Folder.File("missing.json")
                                                              : File("run.json", GetParam().Content);
    const auto Before = Contents();

    const TRun Run = this->Run({"--revert", RecordFile});

    // 2 means that the run could not start, against 1 for a run in which some packages could not
    // go ahead.
    EXPECT_EQ(Run.Status, 2);
    EXPECT_EQ(Run.Output, "");
    EXPECT_TRUE(Run.Errors.starts_with("vorsk-rename: cannot revert")) << Run.Errors;
    EXPECT_NE(Run.Errors.find(GetParam().Says), std::string::npos) << Run.Errors;
    EXPECT_EQ(Contents(), Before);
}

// Each case fails at a later step than the one before: opening the file, parsing it, the program's
// name, the kind of run, and last a package's own fields. Packages are counted from 1 in the
// message.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordThatCannotBeRead,
    testing::Values(
        TBadRecordCase{"missing_file", "", "missing.json"},
        TBadRecordCase{"not_json", "{\"program\": ", "not JSON"},
        TBadRecordCase{"another_program", R"({"program": "other", "run": "apply", "packages": []})",
                       "not a record of vorsk-rename"},
        TBadRecordCase{"dry_run", R"({"program": "vorsk-rename", "run": "dry_run", "packages": []})",
                       "without --apply"},
        TBadRecordCase{"renamed_package_without_new_path",
                       R"({"program": "vorsk-rename", "run": "apply", "packages": [{"path": "a.zip",)"
                       R"("file_name": "a.zip", "new_file_name": "One - A.zip", "outcome": "renamed"}]})",
                       "package 1 was renamed, but its \"new_path\""}),
    [](const testing::TestParamInfo<TBadRecordCase>& Info) { return std::string(Info.param.Name); });

} // namespace
