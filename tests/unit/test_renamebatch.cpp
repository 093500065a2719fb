#include "platform/renamebatch.h"

#include "platform/filesystem.h"
#include "platform/foldersource.h"
#include "tests/support/testfolder.h"
#include "util/pathparts.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Platform::TRenameRequest;
namespace fs = std::filesystem;

struct TKept {
    std::string FileName;
    TNotRenamedReason Reason;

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
        return {FileName, Folder.File(FileName), NewFileName};
    }

    std::string Package(const std::string& FileName)
    {
        WriteTestFile(Folder.File(FileName), "package " + FileName);
        return Folder.File(FileName);
    }

    TTestFolder Folder;
    Platform::TSystemFolderSource Folders;
};

TEST_F(RenameFiles, RenamesInOrderAndTellsWhyEachOtherFileKeptItsName)
{
    for (const char* Name : {"a.zip", "b.zip", "c.zip", "d.zip", "e.zip", "f.zip", "Taken.zip"})
        Package(Name);
    const std::string Nul("Band - Night\0Drive.zip", 22);

    const Platform::TRenameBatchResult Result = Platform::RenameFiles(
        {Request("a.zip", "Artist - Title.zip"), Request("b.zip", "Artist - Title.zip"),
         Request("c.zip", "AC/DC - Song.zip"), Request("d.zip", "d.zip"), Request("e.zip", "Taken.zip"),
         Request("gone.zip", "Gone.zip"), Request("f.zip", Nul)},
        Folders);

    EXPECT_EQ(Result.RenameCounter, 1);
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

// What the system answers reaches the report as it is.
TEST_F(RenameFiles, TheSystemsAnswerIsTheReason)
{
    Package("a.zip");
    Package("b.zip");
    const Platform::TRenameFunction Refusing = [](const std::string& Source, const std::string&) {
        if (FileNamePart(Source) == "a.zip")
            return Platform::TRenameOutcome{Platform::TRenameResult::NameNotAllowed, "Invalid argument"};
        return Platform::TRenameOutcome{Platform::TRenameResult::Refused, "Permission denied"};
    };

    const Platform::TRenameBatchResult Result =
        Platform::RenameFiles({Request("a.zip", "Why - Song.zip"), Request("b.zip", "Other.zip")}, Folders, Refusing);

    EXPECT_EQ(Result.RenameCounter, 0);
    EXPECT_EQ(NotRenamedDetails(Result.NotRenamed),
              "a.zip: not renamed, the name \"Why - Song.zip\" is not allowed on this drive (the system says: Invalid "
              "argument).\r\n"
              "b.zip: not renamed, the name \"Other.zip\" was refused: Permission denied.");
}

} // namespace
