/*
 * Checks the batch rename from its requests to the text of its report. A request holds a shown
 * name, a path, a new name and optionally the identity of the file as it was read. RenameFiles
 * takes the requests in order, using the real rename or one passed in by the test, and returns a
 * count, a flag per request and the files that kept their names, with reasons; NotRenamedDetails
 * turns that list into sentences. Most tests then compare the result with what the test folder
 * holds.
 */
#include "platform/renamebatch.h"

#include "platform/filesystem.h"
#include "platform/foldersource.h"
#include "tests/support/testfolder.h"
#include "util/pathparts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

namespace {

using Platform::TRenameRequest;
namespace fs = std::filesystem;

// The two parts of a TNotRenamed that the batch tests compare directly; the system's words are
// checked through the report text instead.
struct TKept {
    std::string FileName;
    TNotRenamedReason Reason;

    // EXPECT_EQ on vectors of TKept needs this.
    bool operator==(const TKept&) const = default;
};

std::vector<TKept> KeptOf(const Platform::TRenameBatchResult& Result)
{
    std::vector<TKept> Kept;
    for (const TNotRenamed& File : Result.NotRenamed)
        Kept.push_back({File.FileName, File.Reason});
    return Kept;
}

void PrintTo(const TKept& Kept, std::ostream* Out)
{
    *Out << Kept.FileName << " (reason " << static_cast<int>(Kept.Reason) << ")";
}

class RenameFiles : public testing::Test {
protected:
    TRenameRequest Request(const std::string& FileName, const std::string& NewFileName)
    {
        // The optional identity is left out here; the FileReadIsFileRenamed tests cover requests
        // that carry one.
        return {FileName, Folder.File(FileName), NewFileName};
    }

    std::string Package(const std::string& FileName)
    {
        // The content names the file it was made as, so a later read tells which package ended up
        // under which name.
        WriteTestFile(Folder.File(FileName), "package " + FileName);
        return Folder.File(FileName);
    }

    TTestFolder Folder;
    Platform::TSystemFolderSource Folders;
};

// A stop asked for while a file is renamed: that file finishes, the later
// ones are not touched and are told as cancelled; every file is named as its
// turn comes and counts as done.
TEST_F(RenameFiles, AStopLeavesTheLaterFilesUntouched)
{
    for (const char* Name : {"a.zip", "b.zip", "c.zip"})
        Package(Name);
    std::stop_source Stop;
    int Done = 0;
    std::vector<std::string> Begun;
    int Renames = 0;
    const Platform::TRenameBatchResult Result = Platform::RenameFiles(
        {Request("a.zip", "One.zip"), Request("b.zip", "Two.zip"), Request("c.zip", "Three.zip")}, Folders,
        [&](const std::string& Source, const std::string& Target) {
            ++Renames;
            // The stop is asked for from inside the first rename, before the file moves. The batch
            // must still finish and count this file, and look at the token before it renames the
            // next.
            Stop.request_stop();
            return Platform::RenameFileNoReplace(Source, Target);
        },
        {Stop.get_token(), [&] { ++Done; },
         [&](const std::string& FileName) {
             // Both numbers stand for the files finished so far: when b.zip is named, one name is
             // in the list and one file is done. Naming a file ahead of its turn would make them
             // differ.
             EXPECT_EQ(static_cast<int>(Begun.size()), Done) << "a file is named before it is done";
             Begun.push_back(FileName);
         }});

    // Cancelled files are named and counted too, so a progress display still reaches 3 of 3 after
    // a stop.
    EXPECT_EQ(Begun, (std::vector<std::string>{"a.zip", "b.zip", "c.zip"}));
    EXPECT_EQ(Renames, 1);
    EXPECT_EQ(Result.RenameCounter, 1);
    EXPECT_EQ(KeptOf(Result), (std::vector<TKept>{{"b.zip", TNotRenamedReason::Canceled},
                                                  {"c.zip", TNotRenamedReason::Canceled}}));
    EXPECT_EQ(Done, 3);
    // Capitals sort before small letters here, so One.zip comes first.
    EXPECT_EQ(SortedNamesIn(Folder.Path()), (std::vector<std::string>{"One.zip", "b.zip", "c.zip"}));
}

TEST_F(RenameFiles, RenamesInOrderAndTellsWhyEachOtherFileKeptItsName)
{
    for (const char* Name : {"a.zip", "b.zip", "c.zip", "d.zip", "e.zip", "f.zip", "Taken.zip"})
        Package(Name);
    // The length is given because a C string would end at the NUL and leave just "Band - Night":
    // 12 bytes before the NUL, the NUL itself and 9 after it make 22.
    const std::string Nul("Band - Night\0Drive.zip", 22);

    // a.zip and b.zip ask for the same name. The first in order gets it and the second finds it
    // taken, so a target has to be checked when its turn comes and not for the whole list
    // beforehand. gone.zip is requested but was not made above.
    const Platform::TRenameBatchResult Result = Platform::RenameFiles(
        {Request("a.zip", "Artist - Title.zip"), Request("b.zip", "Artist - Title.zip"),
         Request("c.zip", "AC/DC - Song.zip"), Request("d.zip", "d.zip"), Request("e.zip", "Taken.zip"),
         Request("gone.zip", "Gone.zip"), Request("f.zip", Nul)},
        Folders);

    EXPECT_EQ(Result.RenameCounter, 1);
    // One flag per request, in request order, so it can be matched to the requests by index.
    EXPECT_EQ(Result.Renamed, (std::vector<bool>{true, false, false, false, false, false, false}));
    EXPECT_EQ(KeptOf(Result), (std::vector<TKept>{{"b.zip", TNotRenamedReason::TargetExists},
                                                  {"c.zip", TNotRenamedReason::NameHoldsSeparator},
                                                  {"d.zip", TNotRenamedReason::NameUnchanged},
                                                  {"e.zip", TNotRenamedReason::TargetExists},
                                                  {"gone.zip", TNotRenamedReason::SourceGone},
                                                  {"f.zip", TNotRenamedReason::NameFault}}));
    EXPECT_EQ(ReadTestFile(Folder.File("Artist - Title.zip")), "package a.zip");
    for (const char* Name : {"b.zip", "c.zip", "d.zip", "e.zip", "f.zip", "Taken.zip"})
        EXPECT_EQ(ReadTestFile(Folder.File(Name)), std::string("package ") + Name);
    // A name cut at its NUL is not made either.
    EXPECT_FALSE(fs::exists(Platform::PathFromUtf8(Folder.File("Band - Night"))));
    // The NUL is shown as the visible sign U+2400. The literal is split after \x80 because the D
    // of Drive is a hex digit and would be read as part of the escape.
    EXPECT_EQ(NotRenamedDetails({Result.NotRenamed.back()}),
              "f.zip: not renamed, the new name \"Band - Night\xE2\x90\x80" "Drive.zip\" holds a character no file "
              "name may hold (\xE2\x90\x80).");
}

// Linux folders take names that Windows cannot open; on Windows they are
// refused before the system is asked.
TEST_F(RenameFiles, NamesWindowsCannotOpenFollowTheFoldersRules)
{
    Package("a.zip");
    Package("b.zip");

    const Platform::TRenameBatchResult Result =
        Platform::RenameFiles({Request("a.zip", "Subaru - Re:Zero.zip"), Request("b.zip", "Artist - Title.")}, Folders);

#ifdef _WIN32
    EXPECT_EQ(Result.RenameCounter, 0);
    EXPECT_EQ(KeptOf(Result), (std::vector<TKept>{{"a.zip", TNotRenamedReason::NameFault},
                                                  {"b.zip", TNotRenamedReason::NameFault}}));
    // The sentences are joined by \r\n, with none after the last.
    EXPECT_EQ(NotRenamedDetails(Result.NotRenamed),
              "a.zip: not renamed, the new name \"Subaru - Re:Zero.zip\" holds \":\", which Windows does not allow in "
              "file names.\r\n"
              "b.zip: not renamed, the new name \"Artist - Title.\" ends in \".\", which Windows drops from file names.");
#else
    EXPECT_EQ(Result.RenameCounter, 2);
    EXPECT_EQ(ReadTestFile(Folder.File("Subaru - Re:Zero.zip")), "package a.zip");
    EXPECT_EQ(ReadTestFile(Folder.File("Artist - Title.")), "package b.zip");
#endif
}

// What the system answers reaches the report as its cause, in words that
// blame the name only where the name is at fault; the rest keeps the
// system's own words.
TEST_F(RenameFiles, TheSystemsAnswerIsTheReason)
{
    using Platform::TRenameResult;
    // The system's own words appear in two of the sentences, for NameNotAllowed and Refused; the
    // others state the cause outright. The new name is quoted where it plays a part: name or path
    // too long, a character not allowed, or a name already taken.
    const struct {
        TRenameResult Result;
        const char* Line;
    } Answers[] = {
        {TRenameResult::FolderReadOnly, "a.zip: not renamed, its folder is read-only (the drive is mounted read-only "
                                        "or write-protected)."},
        {TRenameResult::NoPermission, "a.zip: not renamed, you do not have permission to rename it in its folder."},
        {TRenameResult::FileInUse, "a.zip: not renamed, the file is in use by another program."},
        {TRenameResult::DriveFull, "a.zip: not renamed, its drive is full."},
        {TRenameResult::NameTooLong,
         "a.zip: not renamed, the new name \"Why - Song.zip\" is longer than its drive allows for a file name."},
        {TRenameResult::PathTooLong, "a.zip: not renamed, with the new name \"Why - Song.zip\" its path (folder and "
                                     "name) would be longer than the system allows."},
        {TRenameResult::NameNotAllowed, "a.zip: not renamed, the new name \"Why - Song.zip\" holds a character its "
                                        "drive does not allow (the system says: Its words)."},
        {TRenameResult::Refused, "a.zip: not renamed, the system refused the rename: Its words."},
        {TRenameResult::SourceGone, "a.zip: not renamed, the file is no longer there (moved, renamed or deleted)."},
        {TRenameResult::TargetExists, "a.zip: not renamed, a file named \"Why - Song.zip\" already exists in its "
                                      "folder."},
    };
    // Made once for all rounds, because Refusing does not move the file and each round finds it
    // again.
    Package("a.zip");
    for (const auto& Answer : Answers) {
        // Answers in place of the system, so a full or read-only drive can be tested without
        // having one. It brings a system text with each result, also where the sentence must not
        // show it.
        const Platform::TRenameFunction Refusing = [&](const std::string&, const std::string&) {
            return Platform::TRenameOutcome{Answer.Result, "Its words"};
        };

        const Platform::TRenameBatchResult Result =
            Platform::RenameFiles({Request("a.zip", "Why - Song.zip")}, Folders, Refusing);

        EXPECT_EQ(Result.RenameCounter, 0);
        EXPECT_EQ(NotRenamedDetails(Result.NotRenamed), Answer.Line);
    }
}

// The file at the row's path right before its rename, against the one read.
struct TSwapCase {
    const char* Name;
    // Runs between the reading of the file's identity and the rename. As a plain function pointer
    // it takes only lambdas without captures, so the folder is passed in.
    void (*Change)(const TTestFolder& Folder, const std::string& Path);
    bool Identified; // the request tells which file was read
    // Empty when the rename must go through.
    std::optional<TNotRenamedReason> Reason;
};

void PrintTo(const TSwapCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class FileReadIsFileRenamed : public testing::TestWithParam<TSwapCase> {
protected:
    TTestFolder Folder;
    Platform::TSystemFolderSource Folders;
};

TEST_P(FileReadIsFileRenamed, OrItKeepsItsName)
{
    const std::string Path = Folder.File("1a2f.zip");
    WriteTestFile(Path, "the package read");
    // Must be taken before Change runs; afterwards it would describe the changed file, and the
    // batch would find no difference.
    const std::optional<TFileIdentity> Read = Platform::FileIdentityOf(Path);
    // A request without an identity is renamed unchecked, so going on with an empty one would test
    // nothing.
    ASSERT_TRUE(Read.has_value());
    GetParam().Change(Folder, Path);
    // What lies at the path after the change, or empty if nothing does. This content must stay
    // where it is on a refusal and arrive at the new name on a rename, even when it is not the
    // package first read.
    const std::string Before = fs::exists(Platform::PathFromUtf8(Path)) ? ReadTestFile(Path) : std::string();

    const Platform::TRenameBatchResult Result = Platform::RenameFiles(
        {{"1a2f.zip", Path, "Artist - Title.zip", GetParam().Identified ? Read : std::nullopt}}, Folders);

    if (GetParam().Reason) {
        EXPECT_EQ(Result.RenameCounter, 0);
        ASSERT_EQ(Result.NotRenamed.size(), 1u);
        EXPECT_EQ(Result.NotRenamed[0].Reason, *GetParam().Reason);
        EXPECT_FALSE(fs::exists(Platform::PathFromUtf8(Folder.File("Artist - Title.zip"))));
        // Empty for the Gone row, where no file is left to compare.
        if (!Before.empty()) {
            EXPECT_EQ(ReadTestFile(Path), Before);
        }
    } else {
        EXPECT_EQ(Result.RenameCounter, 1) << NotRenamedDetails(Result.NotRenamed);
        EXPECT_EQ(ReadTestFile(Folder.File("Artist - Title.zip")), Before);
    }
}

// The rows vary what could give a change away. Replacing the 16 bytes by a longer package makes 23
// and appending makes 25, so the size tells; the swap of equal size has to be noticed by something
// else.
INSTANTIATE_TEST_SUITE_P(
    Changes, FileReadIsFileRenamed,
    testing::Values(
        TSwapCase{"Untouched", [](const TTestFolder&, const std::string&) {}, true, std::nullopt},
        TSwapCase{"ReplacedByAnotherPackage",
                  [](const TTestFolder&, const std::string& Path) {
                      fs::remove(Platform::PathFromUtf8(Path));
                      WriteTestFile(Path, "another package, longer");
                  },
                  true, TNotRenamedReason::SourceChanged},
        // Kept aside, the old file keeps its number from passing on.
        TSwapCase{"ReplacedByOneOfTheSameSize",
                  [](const TTestFolder& Folder, const std::string& Path) {
                      fs::rename(Platform::PathFromUtf8(Path), Platform::PathFromUtf8(Folder.File("aside")));
                      // Again 16 bytes, differing only in letter case, so the size cannot tell the
                      // two files apart.
                      WriteTestFile(Path, "the package READ");
                  },
                  true, TNotRenamedReason::SourceChanged},
        TSwapCase{"WrittenSince",
                  [](const TTestFolder&, const std::string& Path) {
                      // Appending keeps it the same file, so a new file number cannot give it
                      // away. The temporary stream closes at the end of the statement, so the 9
                      // bytes are written before the rename looks.
                      std::ofstream(Platform::PathFromUtf8(Path), std::ios::binary | std::ios::app) << " and more";
                  },
                  true, TNotRenamedReason::SourceChanged},
        TSwapCase{"Gone", [](const TTestFolder&, const std::string& Path) { fs::remove(Platform::PathFromUtf8(Path)); },
                  true, TNotRenamedReason::SourceGone},
        TSwapCase{"ReplacedButNotIdentified",
                  [](const TTestFolder&, const std::string& Path) {
                      // The same change as in ReplacedByAnotherPackage, but with no identity to
                      // hold it against, the batch renames whatever is at the path.
                      fs::remove(Platform::PathFromUtf8(Path));
                      WriteTestFile(Path, "another package, longer");
                  },
                  false, std::nullopt}),
    [](const testing::TestParamInfo<TSwapCase>& Info) { return std::string(Info.param.Name); });

TEST_F(RenameFiles, TheFileChangedSinceItWasReadIsToldSo)
{
    // The entry is made by hand, since only its sentence matters here. Its last member, the
    // system's words, is empty, and the sentence has no place for them.
    EXPECT_EQ(NotRenamedDetails({{"1a2f.zip", "Artist - Title.zip", TNotRenamedReason::SourceChanged, ""}}),
              "1a2f.zip: not renamed, the file has changed since it was read; drop it again.");
}

#ifndef _WIN32
// Linux names are bytes: a name that is no UTF-8 (Latin-1, as older archives
// carry) is renamed as exactly those bytes, never as the text the list shows
// for it, which may be another file's name.
TEST_F(RenameFiles, ANameOfBytesIsRenamedByItsBytes)
{
    const std::string Latin1 = "caf\xE9.zip";
    const std::string LookAlike = "caf\xEF\xBF\xBD.zip"; // what the list shows for it
    const std::string LineBreak = "line\nbreak.zip";
    // All three exist at once. A batch that turned the shown text back into a path would find
    // LookAlike and rename the wrong file without any error.
    for (const std::string& Name : {Latin1, LookAlike, LineBreak})
        Package(Name);

    // The shown name and the path differ on purpose: the byte \xE9 is shown as the replacement
    // character and the line break as the sign U+240A, while the path carries the real bytes. The
    // first request also has an identity, so that check must find the file by its bytes too.
    const Platform::TRenameBatchResult Result = Platform::RenameFiles(
        {{"caf\xEF\xBF\xBD.zip", Folder.File(Latin1), "Latin - One.zip", Platform::FileIdentityOf(Folder.File(Latin1))},
         {"line\xE2\x90\x8A" "break.zip", Folder.File(LineBreak), "Line - Break.zip", std::nullopt}},
        Folders);

    EXPECT_EQ(Result.RenameCounter, 2) << NotRenamedDetails(Result.NotRenamed);
    EXPECT_EQ(ReadTestFile(Folder.File("Latin - One.zip")), "package " + Latin1);
    EXPECT_EQ(ReadTestFile(Folder.File("Line - Break.zip")), "package " + LineBreak);
    // Still under its own name with its own content, so the shown text was not used as a path.
    EXPECT_EQ(ReadTestFile(Folder.File(LookAlike)), "package " + LookAlike);
    EXPECT_FALSE(fs::exists(Folder.File(Latin1)));
}
#endif

} // namespace
