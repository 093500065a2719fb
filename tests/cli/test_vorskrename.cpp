// vorsk-rename through its real executable: fixture folders of small song
// packages against the expected table and JSON, renames and their revert,
// exit statuses and usage errors.

#include "platform/filesystem.h"
#include "tests/cli/programrun.h"
#include "tests/support/testfolder.h"
#include "tests/support/testzip.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

const std::string Version = std::to_string(VORSK_FILE_VERSION_MAJOR) + "." +
                            std::to_string(VORSK_FILE_VERSION_MINOR) + "." +
                            std::to_string(VORSK_FILE_VERSION_REVISION) + "." +
                            std::to_string(VORSK_FILE_VERSION_BUILD);

// One file of a fixture folder: a song package with its info.dat, or plain bytes.
struct TFixtureFile {
    // May name folders that do not exist yet, as "deep/er/x.zip" does, since Make creates them.
    // The bytes need not be UTF-8.
    std::string Path; // relative to the fixture's folder
    // For a package this is the text of its info.dat, which Make hands to WriteTestPackage.
    // Otherwise it is the whole file, byte for byte.
    std::string Content;
    // True by default, so a brace list of only a path and an info.dat text, as some cases use, is
    // a package.
    bool Package = true;
};

// The level author is fixed to "Mapper"; a test that needs another one spells out its TestInfoDat
// instead. Without Levels the expected new names have no part in parentheses: "Title" by "Artist"
// gives "Artist - Title.zip".
TFixtureFile Package(const std::string& Path, const std::string& SongName, const std::string& SongAuthor,
                     const std::vector<std::string>& Levels = {})
{
    return {Path, TestInfoDat(SongName, SongAuthor, "Mapper", Levels)};
}

TFixtureFile PlainFile(const std::string& Path, const std::string& Bytes)
{
    return {Path, Bytes, false};
}

// Builds a real zip with members of the caller's choice, for archives that Package cannot make. It
// runs while the test cases are being put together, when no fixture exists, hence a scratch folder
// of its own. The finished bytes are read back into Content.
TFixtureFile Archive(const std::string& Path, const std::vector<TZipMember>& Members)
{
    // Marked as plain bytes although it is a zip: Make must write it as it stands and not put it
    // into another package as its info.dat.
    TFixtureFile File{Path, {}, false};
    const TTestFolder Scratch;
    WriteZip(Scratch.File("archive.zip"), Members);
    File.Content = ReadTestFile(Scratch.File("archive.zip"));
    return File;
}

// A file name and content for every file below Root, folders as names ending in "/".
using TFolderState = std::map<std::string, std::string>;

// Two equal states mean the same folders, the same names and the same bytes in every file. Folders
// are entries of their own, so an added or lost empty folder shows too: "deep/er/x.zip" gives
// "deep/", "deep/er/" and the file. Root must exist, because the iterator throws otherwise; call
// Make first.
TFolderState StateOf(const fs::path& Root)
{
    TFolderState State;
    for (const auto& Entry : fs::recursive_directory_iterator(Root)) {
        // Relative to Root, so that states can be compared with names written out in a test,
        // whatever the temporary folder is called.
        const std::string Relative = Platform::Utf8FromPath(Entry.path().lexically_relative(Root));
        if (Entry.is_directory())
            State[Relative + "/"] = "";
        else
            State[Relative] = ReadTestFile(Platform::Utf8FromPath(Entry.path()));
    }
    return State;
}

// Every test gets a fresh object and with it fresh folders. The usual order is Make, a StateOf
// snapshot, Run, then a comparison with the snapshot.
class VorskRename : public testing::Test {
protected:
    // Fills the songs folder and, through the first file's parent path, creates it. Run in its
    // default folder and StateOf(Songs()) both need it to exist, so a test calls this first and
    // with at least one file.
    void Make(const std::vector<TFixtureFile>& Files)
    {
        for (const TFixtureFile& File : Files) {
            const fs::path Path = Songs() / Platform::PathFromUtf8(File.Path);
            fs::create_directories(Path.parent_path());
            if (File.Package)
                WriteTestPackage(Platform::Utf8FromPath(Path), File.Content);
            else
                WriteTestFile(Platform::Utf8FromPath(Path), File.Content);
        }
    }

    // Runs the program in the fixture's folder.
    TProgramRun Run(const std::vector<std::string>& Arguments, const fs::path& In = {})
    {
        // An empty In stands for the songs folder, because a default argument cannot call a member
        // function of the object.
        return RunProgram(VORSK_RENAME_PROGRAM, Arguments, In.empty() ? Songs() : In, Capture.Path());
    }

    // One level below the temporary folder, so that a test can put another folder beside it, as
    // "elsewhere" is, without changing what StateOf(Songs()) sees.
    fs::path Songs() const { return Folder.Path() / "songs"; }

    TTestFolder Folder;
    // Kept apart from the songs, since a file written among them would turn up in the program's
    // listing and in every StateOf comparison.
    TTestFolder Capture;
};

// ---------------------------------------------------------------------------

struct TTableCase {
    // Becomes the end of the test's name, where GoogleTest takes only letters, digits and
    // underscores, and must differ from the other cases of the suite.
    const char* Name;
    std::vector<TFixtureFile> Files;
    std::vector<std::string> Arguments;
    // The whole of stdout, compared exactly, with its column spacing, blank line and last line
    // break.
    std::string Output;
    int Status = 0;
    std::string Errors = "";
};

// GoogleTest finds this through the argument's namespace, so it must stay beside the type. Without
// it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const TTableCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// WithParamInterface and not TestWithParam: the latter derives from testing::Test as well, which
// VorskRename already does, and a test may have that base only once.
class FixtureFolder : public VorskRename, public testing::WithParamInterface<TTableCase> {};

TEST_P(FixtureFolder, GivesTheExpectedTableAndTouchesNothing)
{
    const TTableCase& Case = GetParam();
    Make(Case.Files);
    // Taken after Make and before the program runs, so that any difference at the end is the
    // program's doing. None of these cases passes --apply, so there must be none.
    const TFolderState Before = StateOf(Songs());

    // The variable hides the method of the same name from its own initializer on, so the call has
    // to go through this.
    const TProgramRun Run = this->Run(Case.Arguments);

    EXPECT_EQ(Run.Output, Case.Output);
    EXPECT_EQ(Run.Errors, Case.Errors);
    EXPECT_EQ(Run.Status, Case.Status);
    EXPECT_EQ(StateOf(Songs()), Before);
}

const std::vector<std::string> NightDriveLevels{"Easy", "Expert"};
// b.zip is made before A.zip, so a listing in order of creation would fail the cases that use this
// folder. c.zip lies one folder deeper and is expected only with -r; cover.jpg is the one file
// that is counted but is no package.
const std::vector<TFixtureFile> FolderWithAFolder{Package("set/b.zip", "Two", "B"), Package("set/A.zip", "One", "A"),
                                                  PlainFile("set/cover.jpg", "\xFF\xD8\xFF"),
                                                  Package("set/more/c.zip", "Three", "C")};

// Packages come first, then with -v the other files, then the counts. In
// "renames_that_cannot_go_ahead" x.zip is ready, y.zip, z.zip and t.zip are blocked and "Band -
// Song.zip" is unchanged: 1 + 3 + 1 = 5 packages, status 1. A file that is no package leaves the
// status at 0, while a missing path makes it 1, though the paths after it are still handled.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixtureFolder,
    testing::Values(
        TTableCase{"one_package",
                   {Package("1a2f.zip", "Night Drive", "Some Artist", NightDriveLevels)},
                   {"1a2f.zip"},
                   "ready       1a2f.zip -> Some Artist - Night Drive (Easy,Expert).zip\n"
                   "\n"
                   "1 song package: 1 can be renamed, 0 cannot, 0 already have their names.\n"},
        TTableCase{"the_worked_example_of_a_minified_info_dat",
                   {{"1a2b.zip", R"({"_songName":"Night Drive","_songAuthorName":"Some Artist",)"
                                 R"("_levelAuthorName":"Mapper","_x":[{"_difficulty":"Easy"},{"_difficulty":"Expert"}]})"}},
                   {"1a2b.zip"},
                   "ready       1a2b.zip -> Some Artist - Night Drive (Easy,Expert).zip\n"
                   "\n"
                   "1 song package: 1 can be renamed, 0 cannot, 0 already have their names.\n"},
        TTableCase{"a_folder_gives_its_files_in_the_byte_order_of_their_names",
                   FolderWithAFolder,
                   {"set"},
                   "ready       set/A.zip -> A - One.zip\n"
                   "ready       set/b.zip -> B - Two.zip\n"
                   "\n"
                   "2 song packages: 2 can be renamed, 0 cannot, 0 already have their names.\n"
                   "1 file is not a song package (--verbose lists them).\n"},
        TTableCase{"recursive_and_verbose",
                   FolderWithAFolder,
                   {"-r", "set", "-v"},
                   "ready       set/A.zip -> A - One.zip\n"
                   "ready       set/b.zip -> B - Two.zip\n"
                   "ready       set/more/c.zip -> C - Three.zip\n"
                   "not a song package: set/cover.jpg\n"
                   "\n"
                   "3 song packages: 3 can be renamed, 0 cannot, 0 already have their names.\n"
                   "1 file is not a song package.\n"},
        TTableCase{"renames_that_cannot_go_ahead",
                   {Package("x.zip", "Same", "Duo"), Package("y.zip", "Same", "Duo"),
                    Package("Band - Song.zip", "Song", "Band"), Package("z.zip", "Thunderstruck", "AC/DC"),
                    PlainFile("Taken - Name.zip", "a file of that name"), Package("t.zip", "Name", "Taken")},
                   {"x.zip", "y.zip", "Band - Song.zip", "z.zip", "t.zip"},
                   "ready       x.zip -> Duo - Same.zip\n"
                   "blocked     y.zip -> Duo - Same.zip\n"
                   "              A ticked row higher in the list proposes the same name; that row's file gets it.\n"
                   "unchanged   Band - Song.zip -> Band - Song.zip\n"
                   "              This is already the file's name.\n"
                   "blocked     z.zip -> AC/DC - Thunderstruck.zip\n"
                   "              The name holds a folder separator (\\ or /), so the file is not renamed.\n"
                   "blocked     t.zip -> Taken - Name.zip\n"
                   "              A file named \"Taken - Name.zip\" is already in its folder.\n"
                   "\n"
                   "5 song packages: 1 can be renamed, 3 cannot, 1 already has its name.\n",
                   1},
        TTableCase{"files_that_are_no_song_packages",
                   {Package("a.zip", "Title", "Artist"), PlainFile("notes.txt", "plain text"),
                    PlainFile("empty.zip", ""), Archive("nothing.zip", {{"song.egg", "ogg"}}),
                    Archive("nested.zip", {{"Song/info.dat", TestInfoDat("T", "A", "M", {})}}),
                    // An info.dat without any of the keys still makes a package, as in the window.
                    Archive("keyless.zip", {{"info.dat", "{}"}})},
                   {"-v", "notes.txt", "empty.zip", "nothing.zip", "a.zip", "nested.zip", "keyless.zip"},
                   "ready       a.zip -> Artist - Title.zip\n"
                   "ready       keyless.zip ->  - .zip\n"
                   "              note: The song name and the song author are empty, so the new name lacks both.\n"
                   "not a song package: notes.txt\n"
                   "not a song package: empty.zip\n"
                   "not a song package: nothing.zip\n"
                   "not a song package: nested.zip\n"
                   "\n"
                   "2 song packages: 2 can be renamed, 0 cannot, 0 already have their names.\n"
                   "4 files are not song packages.\n"},
        TTableCase{"a_path_that_is_not_there",
                   {Package("a.zip", "Title", "Artist")},
                   {"gone.zip", "a.zip"},
                   "ready       a.zip -> Artist - Title.zip\n"
                   "\n"
                   "1 song package: 1 can be renamed, 0 cannot, 0 already have their names.\n"
                   "1 PATH cannot be read.\n",
                   1,
                   "vorsk-rename: gone.zip: No such file or directory\n"},
        TTableCase{"names_and_fields_that_are_no_utf8",
                   {Package("caf\xE9.zip", "Caf\xE9", "Ren\xE9")},
                   {"caf\xE9.zip"},
                   "ready       caf\xE9.zip -> Ren\xE9 - Caf\xE9.zip\n"
                   "\n"
                   "1 song package: 1 can be renamed, 0 cannot, 0 already have their names.\n"},
        // A raw tab inside the quotes is no JSON, but the reader takes the value as it stands.
        TTableCase{"a_control_character_in_a_field_is_shown_as_its_picture",
                   {Package("a.zip", "Tab\there", "Artist")},
                   {"a.zip"},
                   "blocked     a.zip -> Artist - Tab\xE2\x90\x89here.zip\n"
                   "              The name holds a control character (\xE2\x90\x89), such as a line break or a tab, "
                   "which no file name should hold.\n"
                   "\n"
                   "1 song package: 0 can be renamed, 1 cannot, 0 already have their names.\n",
                   1}),
    [](const testing::TestParamInfo<TTableCase>& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------

TEST_F(VorskRename, JsonGivesEveryPackageWithItsFieldsAndStatus)
{
    // a.zip and b.zip differ only in their level author, which is no part of the new name, so both
    // propose the same one. a.zip comes first and gets it; b.zip is blocked, which is why the run
    // ends with 1. The last package has a lone byte E9 in its name and its song name, which is not
    // valid UTF-8.
    Make({Package("a.zip", "Night Drive", "Some Artist", NightDriveLevels),
          {"b.zip", TestInfoDat("Night Drive", "Some Artist", "Another Mapper", NightDriveLevels)},
          PlainFile("notes.txt", "plain"), Package("caf\xE9.zip", "Caf\xE9", "Artist")});

    const TProgramRun Run = this->Run({"--json", "--verbose", "."});

    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Errors, "");
    // Goes into the expected JSON without escaping, so the temporary path must hold no quote or
    // backslash.
    const std::string Working = Platform::Utf8FromPath(Songs());
    // "<?>" marks each place of a byte that is not UTF-8 and is replaced below, before the
    // comparison. A field with such a byte has a second one ending in "_bytes" with the exact
    // bytes in hexadecimal; fields of valid text, such as "song_author" here, have none.
    std::string Expected = R"({
  "program": "vorsk-rename",
  "version": ")" + Version + R"(",
  "run": "dry_run",
  "working_folder": ")" + Working + R"(",
  "packages": [
    {
      "path": "./a.zip",
      "file_name": "a.zip",
      "song_name": "Night Drive",
      "song_author": "Some Artist",
      "level_author": "Mapper",
      "levels": "Easy,Expert",
      "new_file_name": "Some Artist - Night Drive (Easy,Expert).zip",
      "new_path": "./Some Artist - Night Drive (Easy,Expert).zip",
      "status": "ready",
      "problem": "none",
      "message": "",
      "notices": []
    },
    {
      "path": "./b.zip",
      "file_name": "b.zip",
      "song_name": "Night Drive",
      "song_author": "Some Artist",
      "level_author": "Another Mapper",
      "levels": "Easy,Expert",
      "new_file_name": "Some Artist - Night Drive (Easy,Expert).zip",
      "new_path": "./Some Artist - Night Drive (Easy,Expert).zip",
      "status": "blocked",
      "problem": "taken_by_earlier_package",
      "message": "A ticked row higher in the list proposes the same name; that row's file gets it.",
      "notices": []
    },
    {
      "path": "./caf<?>.zip",
      "path_bytes": "2e2f636166e92e7a6970",
      "file_name": "caf<?>.zip",
      "file_name_bytes": "636166e92e7a6970",
      "song_name": "Caf<?>",
      "song_name_bytes": "436166e9",
      "song_author": "Artist",
      "level_author": "Mapper",
      "levels": "",
      "new_file_name": "Artist - Caf<?>.zip",
      "new_file_name_bytes": "417274697374202d20436166e92e7a6970",
      "new_path": "./Artist - Caf<?>.zip",
      "new_path_bytes": "2e2f417274697374202d20436166e92e7a6970",
      "status": "ready",
      "problem": "none",
      "message": "",
      "notices": []
    }
  ],
  "other_files": [
    {
      "path": "./notes.txt"
    }
  ],
  "path_problems": [],
  "counts": {
    "packages": 3,
    "ready": 2,
    "blocked": 1,
    "unchanged": 0,
    "other_files": 1,
    "path_problems": 0
  }
}
)";
    // RapidJSON writes U+FFFD as its UTF-8 bytes.
    for (std::size_t At; (At = Expected.find("<?>")) != std::string::npos;)
        Expected.replace(At, 3, "\xEF\xBF\xBD");
    // Compares text and not parsed values, so the order of the members, the indentation and the
    // last line break are checked too.
    EXPECT_EQ(Run.Output, Expected);
}

// ---------------------------------------------------------------------------

TEST_F(VorskRename, ApplyThenRevertGivesTheFolderBackExactly)
{
    // Of seven packages, five get new names, dup2.zip loses its name to dup1.zip, and "Band -
    // Song.zip" already has its own. The others bring in a byte that is not UTF-8, a line break in
    // the old name and a file in a subfolder.
    Make({Package("1a2f.zip", "Night Drive", "Some Artist", NightDriveLevels),
          Package("caf\xE9.zip", "Caf\xE9", "Ren\xE9", {"Hard"}),
          Package("line\nbreak.zip", "Line", "Break"),
          Package("deep/er/x.zip", "Deep", "Down"),
          Package("dup1.zip", "Same", "Name"),
          Package("dup2.zip", "Same", "Name"),
          Package("Band - Song.zip", "Song", "Band"),
          PlainFile("notes.txt", "plain")});
    // Used twice: the state expected after --apply is derived from it, and so is the one expected
    // after --revert.
    const TFolderState Before = StateOf(Songs());

    const TProgramRun Applied = Run({"--apply", "--json", "-r", "."});
    EXPECT_EQ(Applied.Status, 1) << Applied.Errors; // dup2.zip keeps its name
    EXPECT_EQ(Applied.Errors, "");
    TFolderState Expected = Before;
    for (const auto& [Old, New] : std::vector<std::pair<std::string, std::string>>{
             {"1a2f.zip", "Some Artist - Night Drive (Easy,Expert).zip"},
             {"caf\xE9.zip", "Ren\xE9 - Caf\xE9 (Hard).zip"},
             {"line\nbreak.zip", "Break - Line.zip"},
             {"deep/er/x.zip", "deep/er/Down - Deep.zip"},
             {"dup1.zip", "Name - Same.zip"}}) {
        // The content moves to the new key unchanged, so the comparison also proves that each name
        // got the right file. A mistyped old name would not go unnoticed: it would give the new
        // key empty content.
        Expected[New] = Expected[Old];
        Expected.erase(Old);
    }
    EXPECT_EQ(StateOf(Songs()), Expected);

    rapidjson::Document Record;
    Record.Parse(Applied.Output.c_str());
    // Stops the test here, because the lookups below need a parsed object.
    ASSERT_FALSE(Record.HasParseError()) << Applied.Output;
    EXPECT_STREQ(Record["run"].GetString(), "apply");
    EXPECT_EQ(Record["counts"]["renamed"].GetInt(), 5);
    EXPECT_EQ(Record["counts"]["not_renamed"].GetInt(), 1);
    EXPECT_EQ(Record["counts"]["unchanged"].GetInt(), 1);

    // From another folder, as a script would: the record's relative paths
    // are taken from the folder the run was made in.
    const fs::path Elsewhere = Folder.Path() / "elsewhere";
    // Beside the songs folder, so the record saved in it does not count as a change to the songs.
    fs::create_directory(Elsewhere);
    WriteTestFile(Platform::Utf8FromPath(Elsewhere / "run.json"), Applied.Output);
    const TProgramRun Reverted = Run({"--revert", "run.json"}, Elsewhere);
    // A name with a line break is given to no file, not even back: that one
    // file keeps the name it has now, and the report says why.
    EXPECT_EQ(Reverted.Status, 1) << Reverted.Output << Reverted.Errors;
    // A rename that is refused is part of the report on stdout, so stderr stays empty even though
    // the status is 1.
    EXPECT_EQ(Reverted.Errors, "");
    EXPECT_NE(Reverted.Output.find("holds a control character"), std::string::npos) << Reverted.Output;
    // The state before --apply with one exception: the content of "line\nbreak.zip" is still under
    // "Break - Line.zip". It is copied to that key before the old one is erased.
    TFolderState AllButTheLineBreak = Before;
    AllButTheLineBreak["Break - Line.zip"] = AllButTheLineBreak["line\nbreak.zip"];
    AllButTheLineBreak.erase("line\nbreak.zip");
    EXPECT_EQ(StateOf(Songs()), AllButTheLineBreak);
}

TEST_F(VorskRename, TheRecordOfARevertRedoesTheRun)
{
    Make({Package("a.zip", "One", "A"), Package("b.zip", "Two", "B")});
    const TProgramRun Applied = Run({"--apply", "--json", "."});
    // The output is the input of the next step, so going on after a failure would only add
    // misleading errors.
    ASSERT_EQ(Applied.Status, 0) << Applied.Errors;
    const TFolderState Renamed = StateOf(Songs());
    // Saved outside the songs folder, where it would otherwise be part of the final comparison.
    WriteTestFile(Platform::Utf8FromPath(Capture.Path() / "apply.json"), Applied.Output);
    // With --json a revert writes a record of its own, of the renames it made: "A - One.zip" back
    // to "a.zip", and likewise for the other file.
    const TProgramRun Reverted = Run({"--json", "--revert", Platform::Utf8FromPath(Capture.Path() / "apply.json")});
    ASSERT_EQ(Reverted.Status, 0) << Reverted.Errors;
    WriteTestFile(Platform::Utf8FromPath(Capture.Path() / "revert.json"), Reverted.Output);

    // Reverting that record turns the names around once more, so the folder must equal the state
    // after --apply and not the one at the start.
    const TProgramRun Redone = Run({"--revert", Platform::Utf8FromPath(Capture.Path() / "revert.json")});

    EXPECT_EQ(Redone.Status, 0) << Redone.Output << Redone.Errors;
    EXPECT_EQ(StateOf(Songs()), Renamed);
}

// ---------------------------------------------------------------------------

struct TStatusCase {
    const char* Name;
    std::vector<std::string> Arguments;
    int Status;
    // Only the start of stdout is compared; an empty string accepts any output.
    std::string OutputBegins;
    // A part that stderr must contain, wherever it stands; an empty string accepts anything there.
    std::string ErrorsHold;
};

void PrintTo(const TStatusCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class ExitStatus : public VorskRename, public testing::WithParamInterface<TStatusCase> {};

TEST_P(ExitStatus, TellsTheCallerHowTheRunWent)
{
    // Both packages propose "Artist - Title.zip". That lets the same folder serve for status 0,
    // with a.zip alone, and for status 1, when b.zip is named after it.
    Make({Package("a.zip", "Title", "Artist"), Package("b.zip", "Title", "Artist")});
    // A readable record whose "run" is "dry_run", so the case that reverts it is refused for that
    // and not for its syntax. It is written after Make, which creates the folder, and before the
    // snapshot.
    WriteTestFile(Platform::Utf8FromPath(Songs() / "dry.json"),
                  R"({"program": "vorsk-rename", "run": "dry_run", "packages": []})");
    const TFolderState Before = StateOf(Songs());

    const TProgramRun Run = this->Run(GetParam().Arguments);

    EXPECT_EQ(Run.Status, GetParam().Status) << Run.Output << Run.Errors;
    EXPECT_TRUE(Run.Output.starts_with(GetParam().OutputBegins)) << Run.Output;
    EXPECT_NE(Run.Errors.find(GetParam().ErrorsHold), std::string::npos) << Run.Errors;
    // Checked separately, because the empty OutputBegins of these cases would let any output pass.
    if (GetParam().Status == 2) {
        EXPECT_EQ(Run.Output, "");
    }
    // Holds for every case: none of them is a complete request to rename, and the reverts are all
    // refused.
    EXPECT_EQ(StateOf(Songs()), Before);
}

// 0 means nothing stands in the way, 1 that some package cannot be renamed, and 2 that the
// arguments or the record cannot be used. dry.json exists in the two cases that combine --revert
// with something else, so it is the combination that must be refused, with the hint to --help.
// missing.json is never made.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatus,
    testing::Values(
        TStatusCase{"everything_can_go_ahead", {"a.zip"}, 0, "ready ", ""},
        TStatusCase{"a_package_cannot", {"a.zip", "b.zip"}, 1, "ready ", ""},
        TStatusCase{"help", {"--help"}, 0, "Usage: vorsk-rename [OPTION]... PATH...\n", ""},
        TStatusCase{"version", {"--version"}, 0, "vorsk-rename " + Version + "\n", ""},
        TStatusCase{"no_path", {}, 2, "", "vorsk-rename: no PATH given\nTry 'vorsk-rename --help'"},
        TStatusCase{"unknown_option", {"--dry-run", "a.zip"}, 2, "", "--dry-run"},
        TStatusCase{"revert_with_a_path", {"--revert", "dry.json", "a.zip"}, 2, "", "Try 'vorsk-rename --help'"},
        TStatusCase{"revert_with_apply", {"--revert", "dry.json", "--apply"}, 2, "", "Try 'vorsk-rename --help'"},
        TStatusCase{"record_missing", {"--revert", "missing.json"}, 2, "", "vorsk-rename: cannot revert"},
        TStatusCase{"record_of_a_dry_run", {"--revert", "dry.json"}, 2, "", "without --apply"},
        TStatusCase{"record_that_is_a_package", {"--revert", "a.zip"}, 2, "", "not JSON"}),
    [](const testing::TestParamInfo<TStatusCase>& Info) { return std::string(Info.param.Name); });

} // namespace
