/*
 * Checks the way from a finished run to its undoing: JsonReport writes the run as a document,
 * ReadRenameRecord takes the renamed files back out of it, ResolveRecordedPaths makes their paths
 * absolute, and RevertRows turns them into rows that rename the other way. Most tests start from
 * AppliedRun, whose names are partly not UTF-8, and follow those bytes through the steps. The bad
 * records are written as text by hand, since they hold what the report would not produce.
 */
#include "cli/jsonreport.h"
#include "cli/renamerecord.h"

#include "platform/filesystem.h"
#include "util/pathparts.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace {

// Adds one row and one package, so that both lists stay in step: the entry at an index in one
// belongs to the same index in the other.
void Add(TRunReport& Report, const std::string& Path, const std::string& NewFileName, bool Renamed)
{
    TFileListRow& Row = Report.Rows.emplace_back();
    // For a path without "/" the search gives npos, and npos + 1 wraps round to 0, so the whole
    // path becomes the caption.
    Row.Caption = Path.substr(Path.find_last_of('/') + 1);
    Row.SubItems[TFileListRow::FullPath] = Path;
    Row.SubItems[TFileListRow::NewFileName] = NewFileName;
    // Every row carries one text that is not UTF-8 and one that is but holds a line break, to try
    // the hex beside a text and the plain escapes of JSON.
    Row.SubItems[TFileListRow::SongName] = "Caf\xE9 Song";
    Row.SubItems[TFileListRow::SongAuthor] = "Line\r\nBreak";
    TPackageReport& Package = Report.Packages.emplace_back();
    Package.Attempted = true;
    Package.Renamed = Renamed;
    if (!Renamed)
        Package.NotRenamed = TNotRenamed{Row.Caption, NewFileName, TNotRenamedReason::TargetExists, {}};
}

// Three packages: a Latin-1 name that was renamed, one that was not, and a UTF-8 name that was.
// The working folder is Latin-1 too.
TRunReport AppliedRun()
{
    TRunReport Report;
    Report.Kind = TRunKind::Apply;
    Report.Version = "1.2.3.4";
    Report.WorkingFolder = "/songs/m\xFCller";
    Add(Report, "/songs/caf\xE9.zip", "Artist - Caf\xE9.zip", true);
    Add(Report, "/songs/b.zip", "Artist - Title.zip", false);
    Add(Report, "songs/\xE6\x9B\xB2.zip", "Artist - \xE6\x9B\xB2.zip", true);
    return Report;
}

TEST(RenameRecord, KeepsTheExactBytesOfEveryRenamedFile)
{
    std::string Error;
    const std::optional<TRenameRecord> Record = ReadRenameRecord(JsonReport(AppliedRun(), false), Error);
    ASSERT_TRUE(Record) << Error;
    EXPECT_EQ(Record->WorkingFolder, "/songs/m\xFCller");
    // The package in the middle was not renamed and is left out, so Renamed[1] below is the third
    // package of the run.
    ASSERT_EQ(Record->Renamed.size(), 2u);
    const TRecordedRename& Latin1 = Record->Renamed[0];
    EXPECT_EQ(Latin1.Row.SubItems[TFileListRow::FullPath], "/songs/caf\xE9.zip");
    EXPECT_EQ(Latin1.Row.Caption, "caf\xE9.zip");
    EXPECT_EQ(Latin1.Row.SubItems[TFileListRow::NewFileName], "Artist - Caf\xE9.zip");
    EXPECT_EQ(Latin1.NewPath, TargetPath("/songs/caf\xE9.zip", "Artist - Caf\xE9.zip"));
    EXPECT_EQ(Latin1.Row.SubItems[TFileListRow::SongName], "Caf\xE9 Song");
    EXPECT_EQ(Latin1.Row.SubItems[TFileListRow::SongAuthor], "Line\r\nBreak");
    EXPECT_EQ(Record->Renamed[1].Row.SubItems[TFileListRow::FullPath], "songs/\xE6\x9B\xB2.zip");
}

// The document is Unicode throughout, so that any JSON reader takes it; the
// exact bytes stand beside a text only where it is no UTF-8.
TEST(RenameRecord, IsValidUtf8WithTheBytesBesideEachTextThatIsNot)
{
    const std::string Text = JsonReport(AppliedRun(), false);
    rapidjson::Document Document;
    // Without this flag RapidJSON does not check the encoding inside strings, and a stray byte
    // would pass.
    Document.Parse<rapidjson::kParseValidateEncodingFlag>(Text.data(), Text.size());
    ASSERT_FALSE(Document.HasParseError());
    const rapidjson::Value& Latin1 = Document["packages"][0];
    EXPECT_STREQ(Latin1["path"].GetString(), "/songs/caf\xEF\xBF\xBD.zip");
    // The byte e9 stands here as it was in the name, where the path above shows U+FFFD; the revert
    // finds the file by these bytes.
    EXPECT_STREQ(Latin1["path_bytes"].GetString(), "2f736f6e67732f636166e92e7a6970");
    EXPECT_STREQ(Latin1["song_author"].GetString(), "Line\r\nBreak");
    EXPECT_FALSE(Latin1.HasMember("song_author_bytes"));
    EXPECT_STREQ(Document["working_folder_bytes"].GetString(), "2f736f6e67732f6dfc6c6c6572");
    const rapidjson::Value& Cjk = Document["packages"][2];
    EXPECT_STREQ(Cjk["path"].GetString(), "songs/\xE6\x9B\xB2.zip");
    EXPECT_FALSE(Cjk.HasMember("path_bytes"));
}

TEST(RenameRecord, RevertRowsGiveEachFileItsFormerName)
{
    std::string Error;
    const std::optional<TRenameRecord> Record = ReadRenameRecord(JsonReport(AppliedRun(), false), Error);
    ASSERT_TRUE(Record) << Error;
    const std::vector<TFileListRow> Rows = RevertRows(*Record);
    ASSERT_EQ(Rows.size(), 2u);
    // The row is turned round: the name the run gave is now the file's own, its path is the new
    // one, and the old name is the one to go to.
    EXPECT_EQ(Rows[0].Caption, "Artist - Caf\xE9.zip");
    EXPECT_EQ(Rows[0].SubItems[TFileListRow::FullPath], TargetPath("/songs/caf\xE9.zip", "Artist - Caf\xE9.zip"));
    EXPECT_EQ(Rows[0].SubItems[TFileListRow::NewFileName], "caf\xE9.zip");
    EXPECT_TRUE(Rows[0].Checked);
}

TEST(RenameRecord, RelativePathsAreTakenFromTheRunsWorkingFolder)
{
    TRenameRecord Record;
    // Both paths are built on the temporary folder so that they are absolute on Windows as well,
    // where a leading "/" alone is not enough. Neither has to exist.
    const std::string Working = Platform::Utf8FromPath(std::filesystem::temp_directory_path() / "run");
    const std::string Absolute = Platform::Utf8FromPath(std::filesystem::temp_directory_path() / "x.zip");
    Record.WorkingFolder = Working;
    Record.Renamed.push_back({});
    Record.Renamed[0].Row.SubItems[TFileListRow::FullPath] = "songs/a.zip";
    Record.Renamed[0].NewPath = Absolute;
    // Joins a relative path to the working folder and leaves an absolute one as it is; the two
    // paths of the same entry are treated separately.
    ResolveRecordedPaths(Record);
    // As paths: Windows takes either separator.
    EXPECT_EQ(Platform::PathFromUtf8(Record.Renamed[0].Row.SubItems[TFileListRow::FullPath]),
              Platform::PathFromUtf8(Working) / "songs" / "a.zip");
    EXPECT_EQ(Record.Renamed[0].NewPath, Absolute);
}

struct TBadRecordCase {
    const char* Name;
    std::string Text;
    std::string Says;
};

void PrintTo(const TBadRecordCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class BadRecord : public testing::TestWithParam<TBadRecordCase> {};

TEST_P(BadRecord, IsRefusedWithTheReason)
{
    std::string Error;
    // A refused record gives nothing back, not even the packages before the bad one, and the
    // reason goes into Error.
    EXPECT_EQ(ReadRenameRecord(GetParam().Text, Error), std::nullopt);
    EXPECT_NE(Error.find(GetParam().Says), std::string::npos) << Error;
}

// The beginning of a good record, up to the open list; a case adds its packages and the closing
// "]}".
const std::string Start = R"({"program": "vorsk-rename", "run": "apply", "packages": [)";

// In "broken_bytes" the first package is empty and is passed over, but still counted, hence
// "package 2". There "61z" has an odd length and a letter that is no digit; the record is refused
// although the plain "file_name" beside it could be read.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRecord,
    testing::Values(
        TBadRecordCase{"empty", "", "not JSON"},
        TBadRecordCase{"cut_short", Start, "not JSON"},
        TBadRecordCase{"no_utf8", Start + "{\"path\": \"caf\xE9\"}]}", "not JSON"},
        // Nesting deep enough to overflow a reader that recurses.
        TBadRecordCase{"deep_nesting", std::string(1000000, '['), "not JSON"},
        TBadRecordCase{"array", "[]", "not a record of vorsk-rename"},
        TBadRecordCase{"no_program", R"({"run": "apply", "packages": []})", "not a record of vorsk-rename"},
        TBadRecordCase{"dry_run", R"({"program": "vorsk-rename", "run": "dry_run", "packages": []})",
                       "without --apply"},
        TBadRecordCase{"no_run", R"({"program": "vorsk-rename", "packages": []})", "no run that renamed files"},
        TBadRecordCase{"no_packages", R"({"program": "vorsk-rename", "run": "apply"})", "no list of packages"},
        TBadRecordCase{"package_not_an_object", Start + "7]}", "package 1 is not an object"},
        TBadRecordCase{"path_not_a_text",
                       Start + R"({"outcome": "renamed", "path": 7, "file_name": "a.zip", "new_file_name": "b.zip",)"
                               R"("new_path": "b.zip"}]})",
                       "package 1 was renamed, but its \"path\""},
        TBadRecordCase{"broken_bytes",
                       Start + R"({}, {"outcome": "renamed", "path": "a.zip", "file_name": "a.zip",)"
                               R"("file_name_bytes": "61z", "new_file_name": "b.zip", "new_path": "b.zip"}]})",
                       "package 2 was renamed, but its \"file_name\""},
        TBadRecordCase{"empty_new_name",
                       Start + R"({"outcome": "renamed", "path": "a.zip", "file_name": "a.zip",)"
                               R"("new_file_name": "", "new_path": "b.zip"}]})",
                       "\"new_file_name\""}),
    [](const testing::TestParamInfo<TBadRecordCase>& Info) { return std::string(Info.param.Name); });

TEST(RenameRecord, PackagesThatWereNotRenamedAreLeftOut)
{
    std::string Error;
    // Only the outcome "renamed" brings a package in. The others are not looked at further, so
    // even a path that is a number, refused above in a renamed package, does no harm here.
    const std::optional<TRenameRecord> Record = ReadRenameRecord(
        Start + R"({"outcome": "not_renamed"}, {"outcome": "unchanged", "path": 3}, {"status": "ready"}]})", Error);
    ASSERT_TRUE(Record) << Error;
    // A record in which nothing was renamed is still a good one: the list is empty and there is no
    // error.
    EXPECT_TRUE(Record->Renamed.empty());
}

} // namespace
