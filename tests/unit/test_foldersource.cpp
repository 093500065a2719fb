/*
 * Tests what is learned about a folder before names are compared in it: its listing, its naming
 * rules and the file system beneath. ReadFolderState keys the listing by upper-cased name on
 * Windows and by the name as it stands on Linux. The mount and boot sector helpers work on text
 * and bytes made up here, so they need no real device; only the listing test touches the disk.
 */
#include "platform/foldersource.h"

#include "platform/filesystem.h"
#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <ostream>

#ifndef _WIN32
#include "platform/posix/mountinfo.h"
#endif

namespace {

struct TUpperCase {
    const char* Name;
    std::string Text;
    std::string Upper;
};

void PrintTo(const TUpperCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class UpperCasedName : public testing::TestWithParam<TUpperCase> {};

TEST_P(UpperCasedName, ComparesAsWindowsDoes)
{
    EXPECT_EQ(Platform::UpperCasedName(GetParam().Text), GetParam().Upper);
}

// Upper-casing can leave the Latin-1 range: U+00FF (C3 BF) becomes U+0178 (C5 B8). U+10428 has a
// capital in Unicode, yet is expected back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Names, UpperCasedName,
    testing::Values(TUpperCase{"Ascii", "Artist - title (easy).zip", "ARTIST - TITLE (EASY).ZIP"},
                    TUpperCase{"Latin", "caf\xC3\xA9 \xC3\xBF", "CAF\xC3\x89 \xC5\xB8"},
                    TUpperCase{"GreekAndCyrillic", "\xCF\x83\xD0\xB0", "\xCE\xA3\xD0\x90"},
                    // NTFS upper-cases UTF-16 code units: a surrogate pair stays.
                    TUpperCase{"BeyondTheBasicPlane", "\xF0\x90\x90\xA8", "\xF0\x90\x90\xA8"},
                    TUpperCase{"JapaneseHasNoCase", "\xE5\xA4\x9C\xE3\x81\xAE", "\xE5\xA4\x9C\xE3\x81\xAE"}),
    [](const testing::TestParamInfo<TUpperCase>& Info) { return std::string(Info.param.Name); });

#ifndef _WIN32
TEST(UpperCasedNameBytes, BytesThatAreNoUtf8StayAsTheyAre)
{
    // FF can't occur in UTF-8 and the last C3 lacks its second byte; both stay, while the letters
    // around them are still upper-cased.
    EXPECT_EQ(Platform::UpperCasedName("a\xFF" "b\xC3"), "A\xFF" "B\xC3");
    // C0 AF is an overlong form of "/", which must not be decoded as one.
    EXPECT_EQ(Platform::UpperCasedName("\xC0\xAF" "x"), "\xC0\xAF" "X");
}
#endif

TEST(ReadFolderState, ListsTheFolderAndTellsAMissingOne)
{
    TTestFolder Folder;
    WriteTestFile(Folder.File("1a2f.zip"), "");
    WriteTestFile(Folder.File("Artist - Title.zip"), "");

    const TFolderState State = Platform::ReadFolderState(Platform::Utf8FromPath(Folder.Path()));

    EXPECT_EQ(State.Presence, TFolderState::TPresence::Listed);
    // Exactly the two files: the entries "." and ".." must not be counted.
    EXPECT_EQ(State.NamesByKey.size(), 2u);
#ifdef _WIN32
    EXPECT_TRUE(State.Rules.WindowsNames);
    EXPECT_TRUE(State.IgnoresCase);
    EXPECT_EQ(State.NamesByKey.at("ARTIST - TITLE.ZIP"), "Artist - Title.zip");
#else
    // The tests' temporary folder lies on a Linux file system.
    EXPECT_FALSE(State.Rules.WindowsNames);
    EXPECT_FALSE(State.IgnoresCase);
    EXPECT_EQ(State.NamesByKey.at("Artist - Title.zip"), "Artist - Title.zip");
#endif
    // A missing folder is reported as a state, not by an exception.
    EXPECT_EQ(Platform::ReadFolderState(Folder.File("missing")).Presence, TFolderState::TPresence::Missing);
}

#ifndef _WIN32
TEST(MountInfo, FindsTheMountOfADeviceWithItsTypeAndSource)
{
    // The third field is the device as major:minor. The number of optional fields before the lone
    // dash varies, from none to "shared:1", so type and source have to be found from the dash. A
    // blank within a field is written as \040.
    const std::string MountInfo =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "45 27 0:40 / /media/user/STICK rw,nosuid,nodev,relatime shared:9 - fuse.fusefat fusefat rw,user_id=0\n"
        "46 27 7:0 / /media/user/Song\\040Drive rw,relatime - fuseblk /dev/loop0 rw,blksize=4096\n"
        "47 27 0:41 / /mnt/shared rw,relatime - fuse /srv/disks/My\\040Images/ntfs.img rw\n";

    const auto Fat = Platform::MountOfDevice(MountInfo, 0, 40);
    ASSERT_TRUE(Fat);
    EXPECT_EQ(Fat->FileSystemType, "fuse.fusefat");
    const auto Loop = Platform::MountOfDevice(MountInfo, 7, 0);
    ASSERT_TRUE(Loop);
    EXPECT_EQ(Loop->Source, "/dev/loop0");
    const auto Image = Platform::MountOfDevice(MountInfo, 0, 41);
    ASSERT_TRUE(Image);
    EXPECT_EQ(Image->Source, "/srv/disks/My Images/ntfs.img");
    // 0:4 is the beginning of 0:40 and 0:41, so the numbers must be compared whole.
    EXPECT_FALSE(Platform::MountOfDevice(MountInfo, 0, 4));
    // The last line has the right device but ends before its type and source, so it gives no
    // mount.
    EXPECT_FALSE(Platform::MountOfDevice("garbage\n\n1 2 0:4\n", 0, 4));
}

TEST(MountInfo, NamesTheFileSystemsThatWindowsReads)
{
    // A blank boot sector with only its closing signature, 55 AA. Each check below changes a copy,
    // so no file system name carries over to the next.
    std::string Sector(512, '\0');
    Sector[510] = '\x55';
    Sector[511] = '\xAA';
    EXPECT_EQ(Platform::FileSystemOfBootSector(std::string(Sector).replace(3, 8, "NTFS    ")), "NTFS");
    EXPECT_EQ(Platform::FileSystemOfBootSector(std::string(Sector).replace(3, 8, "EXFAT   ")), "exFAT");
    EXPECT_EQ(Platform::FileSystemOfBootSector(std::string(Sector).replace(82, 8, "FAT32   ")), "FAT");
    EXPECT_EQ(Platform::FileSystemOfBootSector(std::string(Sector).replace(54, 8, "FAT16   ")), "FAT");
    EXPECT_EQ(Platform::FileSystemOfBootSector(Sector), "");
    // Cut to 511 bytes, the sector loses the AA, and the NTFS name alone must not be enough.
    EXPECT_EQ(Platform::FileSystemOfBootSector(std::string(Sector).replace(3, 8, "NTFS    ").substr(0, 511)), "");

    EXPECT_EQ(Platform::FileSystemOfFuseSubtype("fusefat"), "FAT");
    EXPECT_EQ(Platform::FileSystemOfFuseSubtype("exfat"), "exFAT");
    EXPECT_EQ(Platform::FileSystemOfFuseSubtype("ntfs-3g"), "NTFS");
    EXPECT_EQ(Platform::FileSystemOfFuseSubtype("sshfs"), "");
    EXPECT_EQ(Platform::FileSystemOfProbedType("vfat"), "FAT");
    EXPECT_EQ(Platform::FileSystemOfProbedType("ext4"), "");
}
#endif

} // namespace
