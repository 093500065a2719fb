/*
 * Checks a package file that is read by absolute offset and told from others by an identity. Each
 * test writes what it needs into a folder of its own and opens it by path. Opening gives an open
 * file, or nothing where the path leads to no readable file; outside Windows, a path too long for
 * the system throws instead. Once open, both content and identity belong to the file itself and no
 * longer to its path.
 */
#include "platform/packagefile.h"

#include "platform/fileerror.h"
#include "platform/filesystem.h"
#include "tests/support/testfolder.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using Platform::TPackageFile;

// One read may bring fewer bytes than asked for, so this goes on from where the last one ended. It
// stops at the end or at a failure and cuts the text to what arrived, so that a short read shows
// up as a difference in the caller's comparison.
std::string ReadAll(const TPackageFile& File)
{
    std::string Content(static_cast<std::size_t>(File.Size()), '\0');
    std::size_t Total = 0;
    while (Total < Content.size()) {
        const std::int64_t Count = File.ReadAt(Total, Content.data() + Total, Content.size() - Total);
        if (Count <= 0)
            break;
        Total += static_cast<std::size_t>(Count);
    }
    Content.resize(Total);
    return Content;
}

TEST(PackageFile, ReadsAtAnyOffsetWithoutAPositionOfItsOwn)
{
    TTestFolder Folder;
    // The name holds a blank and UTF-8 bytes beyond ASCII, so opening has to cope with both.
    const std::string Path = Folder.File("\xE6\x9B\xB2 1a2b.zip");
    WriteTestFile(Path, "0123456789");

    std::optional<TPackageFile> File = TPackageFile::Open(Path);
    ASSERT_TRUE(File);
    EXPECT_EQ(File->Size(), 10u);
    char Buffer[4] = {};
    EXPECT_EQ(File->ReadAt(6, Buffer, 4), 4);
    EXPECT_EQ(std::string(Buffer, 4), "6789");
    // Going back from 6 to 2 would fail if a read carried on from where the last one stopped.
    EXPECT_EQ(File->ReadAt(2, Buffer, 3), 3);
    EXPECT_EQ(std::string(Buffer, 3), "234");
    // Only 2 of the 10 bytes lie beyond offset 8, so a read of 4 gives 2. At the very end the
    // count is 0, which is not an error.
    EXPECT_EQ(File->ReadAt(8, Buffer, 4), 2);
    EXPECT_EQ(File->ReadAt(10, Buffer, 4), 0);

    // Moved, it is the same open file.
    TPackageFile Moved = std::move(*File);
    EXPECT_EQ(ReadAll(Moved), "0123456789");
}

TEST(PackageFile, WhatIsNoFileThatCanBeReadGivesNothing)
{
    TTestFolder Folder;
    fs::create_directory(Folder.Path() / "folder.zip");
    EXPECT_FALSE(TPackageFile::Open(Folder.File("missing.zip")));
    // POSIX systems let a folder be opened for reading, so a successful open alone does not show
    // that the path names a file.
    EXPECT_FALSE(TPackageFile::Open(Folder.File("folder.zip")));
    EXPECT_FALSE(TPackageFile::Open(""));
#ifndef _WIN32
    // Opened as it is, a pipe would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(Folder.File("pipe.zip").c_str(), 0600), 0);
    EXPECT_FALSE(TPackageFile::Open(Folder.File("pipe.zip")));
#endif
}

TEST(PackageFile, TheIdentityTellsFilesApart)
{
    TTestFolder Folder;
    const std::string First = Folder.File("a.zip");
    const std::string Second = Folder.File("b.zip");
    WriteTestFile(First, "same bytes");
    // Same content and same size, so neither can be what tells the two identities apart.
    WriteTestFile(Second, "same bytes");

    const std::optional<TPackageFile> A = TPackageFile::Open(First);
    const std::optional<TPackageFile> AAgain = TPackageFile::Open(First);
    const std::optional<TPackageFile> B = TPackageFile::Open(Second);
    ASSERT_TRUE(A && AAgain && B);
    EXPECT_TRUE(A->Identity() == AAgain->Identity());
    EXPECT_FALSE(A->Identity() == B->Identity());
    EXPECT_EQ(A->Identity().Size, 10u);
    EXPECT_NE(A->Identity().ModificationTime, 0);
}

#ifndef _WIN32
// Another file put at the path while one is open changes neither the bytes
// read nor the identity: both are the open file's.
TEST(PackageFile, TheOpenFileStaysTheOneReadWhateverThePathNamesLater)
{
    TTestFolder Folder;
    const std::string Path = Folder.File("1a2b.zip");
    const std::string Other = Folder.File("other.zip");
    WriteTestFile(Path, "the package dropped");
    WriteTestFile(Other, "another one");
    struct stat Before {};
    // The file number is taken before the rename, while the path still leads to the first file.
    ASSERT_EQ(::stat(Path.c_str(), &Before), 0);

    const std::optional<TPackageFile> File = TPackageFile::Open(Path);
    ASSERT_TRUE(File);
    // The rename replaces the file at the path, but the open one lives on without a name. Its
    // number can't be given to another file meanwhile, so the comparison at the end is sound.
    fs::rename(Other, Path);

    EXPECT_EQ(ReadAll(*File), "the package dropped");
    EXPECT_EQ(File->Identity().FileNumber, static_cast<std::uint64_t>(Before.st_ino));
    const std::optional<TPackageFile> Now = TPackageFile::Open(Path);
    ASSERT_TRUE(Now);
    EXPECT_FALSE(Now->Identity() == File->Identity());
}

TEST(PackageFile, APathTooLongForTheSystemIsAnErrorNamingIt)
{
    TTestFolder Folder;
    std::string Deep = Folder.Path().string();
    // Each part has 250 characters, within the usual limit of 255 for one name, so it is the whole
    // path that is too long. The folders need not exist.
    while (Deep.size() <= 4096)
        Deep += "/" + std::string(250, 'd');
    try {
        TPackageFile::Open(Deep);
        ADD_FAILURE() << "no error";
    } catch (const TFileError& Error) {
        // The message has to hold the entire path, not a shortened one.
        EXPECT_NE(std::string(Error.what()).find(Deep), std::string::npos);
    }
}
#endif

} // namespace
