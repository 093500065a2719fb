/*
 * Feeds song packages built on the spot to the package reader and checks the row it gives, what
 * stays in the scratch folder and what its errors say. An empty optional means that the path gave
 * no package, while a TFileError means that a package could not be judged, and the tests keep
 * these two outcomes apart. Two tables of cases, one of info.dat texts and one of odd paths, put
 * each file through both the scratch file and the in-memory reader and expect equal rows. Single
 * tests then spoil the scratch file, the temporary folder or the drive; the Linux ones also change
 * rights, capabilities and mounts, which helper objects put back.
 */
#include "platform/archive/songpackagereader.h"

#include "platform/fileerror.h"
#include "platform/filesystem.h"
#include "platform/scratchfolder.h"
#include "tests/archive/rawzip.h"
#include "tests/support/cannotrun.h"
#include "tests/support/scopedenvironment.h"
#include "tests/support/songinfoprint.h"
#include "tests/support/testfolder.h"
#include "tests/support/testzip.h"

#include <gtest/gtest.h>
#if defined(__linux__)
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>

namespace {

// The values alone, where the file they came from is not the question.
std::optional<TSongInfo> ReadValues(const std::string& FileName, Platform::TScratchFolder& Scratch)
{
    // A TFileError passes straight through to the caller; the tests of errors depend on that.
    std::optional<Platform::TSongPackage> Package = Platform::ReadSongPackage(FileName, Scratch);
    if (!Package)
        return std::nullopt;
    return std::move(Package->Info);
}

// Takes its argument by value so that a reader's result can be handed in directly and its Info
// moved out. Both readers' results then compare as plain optional rows, where two empty ones count
// as equal.
std::optional<TSongInfo> InfoOf(std::optional<Platform::TSongPackage> Package)
{
    if (!Package)
        return std::nullopt;
    return std::move(Package->Info);
}

// The difficulties are one string, joined by commas in the order in which the text gives them.
const TSongInfo NightDrive{"Night Drive", "Some Artist", "Mapper", "Easy,Expert"};

// Kept as UTF-16 units so that one text can be written in either byte order by Utf16 or narrowed
// by Ascii. The difficulties sit under the key "_x", so the expected row also shows that the name
// of the enclosing array does not matter.
const std::u16string WorkedExample =
    uR"({"_songName":"Night Drive","_songAuthorName":"Some Artist","_levelAuthorName":"Mapper",)"
    uR"("_x":[{"_difficulty":"Easy"},{"_difficulty":"Expert"}]})";

// Line breaks, blanks after the colons and keys that merely begin with "_difficulty", such as
// "_difficultyRank", must not change the row: it is still "Easy,Expert".
const std::string PrettyPrinted = "{\r\n"
                                  "  \"_version\": \"2.0.0\",\r\n"
                                  "  \"_songName\": \"Night Drive\",\r\n"
                                  "  \"_songAuthorName\": \"Some Artist\",\r\n"
                                  "  \"_levelAuthorName\": \"Mapper\",\r\n"
                                  "  \"_difficultyBeatmapSets\": [\r\n"
                                  "    {\r\n"
                                  "      \"_beatmapCharacteristicName\": \"Standard\",\r\n"
                                  "      \"_difficultyBeatmaps\": [\r\n"
                                  "        {\r\n"
                                  "          \"_difficulty\": \"Easy\",\r\n"
                                  "          \"_difficultyRank\": 1\r\n"
                                  "        },\r\n"
                                  "        {\r\n"
                                  "          \"_difficulty\": \"Expert\",\r\n"
                                  "          \"_difficultyRank\": 7\r\n"
                                  "        }\r\n"
                                  "      ]\r\n"
                                  "    }\r\n"
                                  "  ]\r\n"
                                  "}\r\n";

// Writes each unit as two bytes: 'N' is 0x004E and becomes 4E 00 in little endian and 00 4E in big
// endian. Surrogate pairs need no care, because the text already holds them as two units.
std::string Utf16(std::u16string_view Text, bool BigEndian, bool WithMark)
{
    std::string Bytes;
    auto Put = [&](char16_t Unit) {
        const char High = static_cast<char>(Unit >> 8);
        const char Low = static_cast<char>(Unit & 0xFF);
        Bytes += BigEndian ? High : Low;
        Bytes += BigEndian ? Low : High;
    };
    // The mark takes the same way as the text, so its own byte order comes out right: FF FE for
    // little endian, FE FF for big endian.
    if (WithMark)
        Put(u'\xFEFF');
    for (const char16_t Unit : Text)
        Put(Unit);
    return Bytes;
}

// Cuts each unit down to one char, so the text must stay below 0x80; WorkedExample does.
std::string Ascii(std::u16string_view Text)
{
    return std::string(Text.begin(), Text.end());
}

// Not a gtest fixture itself, so that plain and parameterized fixtures can both inherit it. The
// order of the fields matters: Folder must exist before Temp names a path in it, and TEMP must be
// set before Scratch is made. They go in reverse, so the environment and the folder outlast
// Scratch.
class SongPackageFolder {
protected:
    TTestFolder Folder;
    TScopedEnvironment Temp{"TEMP", Folder.File("temp")};
    Platform::TScratchFolder Scratch;

    // Uses the same path on each call, so a test that needs two packages side by side must name
    // the second one itself.
    std::string Package(const std::vector<TZipMember>& Members)
    {
        const std::string Path = Folder.File("1a2b.zip");
        WriteZip(Path, Members);
        return Path;
    }

    // For archives that are put together byte by byte, such as one with a false checksum.
    std::string PackageBytes(const std::string& Bytes)
    {
        const std::string Path = Folder.File("1a2b.zip");
        WriteTestFile(Path, Bytes);
        return Path;
    }

    // Lists folders as well as files, but only those directly in the scratch folder.
    std::vector<std::string> ScratchFiles()
    {
        std::vector<std::string> Names;
        for (const auto& Entry : std::filesystem::directory_iterator(Scratch.Path()))
            Names.push_back(Entry.path().filename().string());
        return Names;
    }

    // The file is well formed and has values of its own: a reader that took it for the package's
    // info.dat would give a row saying "Stale" instead of no row.
    std::string LeaveStaleScratchFile()
    {
        const std::string Stale = Scratch.FilePath("info.dat");
        WriteTestFile(Stale, TestInfoDat("Stale", "Stale", "Stale", {"Stale"}));
        return Stale;
    }
};

// ---------------------------------------------------------------------------

struct TContentCase {
    // Also becomes part of the gtest test name, so it may hold only letters, digits and
    // underscores and must differ from case to case.
    const char* Name;
    std::string MemberName;
    std::string InfoDat;
    TSongInfo Expected;
};

// Found by gtest through the argument's type; without it a failure would print the raw bytes of
// the case.
void PrintTo(const TContentCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class SongPackageContent : public SongPackageFolder, public testing::TestWithParam<TContentCase> {};

TEST_P(SongPackageContent, GivesTheRowAndLeavesNoScratchFile)
{
    const TContentCase& Case = GetParam();
    const std::string Path = Package({{Case.MemberName, Case.InfoDat}});
    // A row is due even when the text holds no known key: such a package gives four empty fields,
    // not an empty optional.
    const std::optional<TSongInfo> Row = ReadValues(Path, Scratch);
    ASSERT_TRUE(Row.has_value());
    EXPECT_EQ(*Row, Case.Expected);
    EXPECT_TRUE(ScratchFiles().empty());
    // Read straight into memory, the package gives the same row.
    EXPECT_EQ(InfoOf(Platform::ReadSongPackageInMemory(Path)), Row);
}

// The moon character U+1F319 is the pair D83C DF19 in UTF-16 and must come out joined as the four
// UTF-8 bytes F0 9F 8C 99, not as two halves. UTF-16 without a mark is not recognized: the package
// still counts, but its fields are empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, SongPackageContent,
    testing::Values(
        TContentCase{"worked_example", "info.dat", Ascii(WorkedExample), NightDrive},
        TContentCase{"minified", "info.dat", TestInfoDat("Night Drive", "Some Artist", "Mapper", {"Easy", "Expert"}),
                     NightDrive},
        TContentCase{"pretty_printed", "info.dat", PrettyPrinted, NightDrive},
        TContentCase{"upper_case_member", "INFO.DAT", Ascii(WorkedExample), NightDrive},
        TContentCase{"utf8_mark", "info.dat", "\xEF\xBB\xBF" + Ascii(WorkedExample), NightDrive},
        TContentCase{"utf16_le_with_mark", "info.dat", Utf16(WorkedExample, false, true), NightDrive},
        TContentCase{"utf16_be_with_mark", "info.dat", Utf16(WorkedExample, true, true), NightDrive},
        TContentCase{"utf16_beyond_the_basic_plane", "info.dat",
                     Utf16(u"{\"_songName\":\"\u00C9t\u00E9 \U0001F319\"}", false, true),
                     {"\xC3\x89t\xC3\xA9 \xF0\x9F\x8C\x99", "", "", ""}},
        TContentCase{"utf16_le_without_mark", "info.dat", Utf16(WorkedExample, false, false), {}},
        TContentCase{"utf16_be_without_mark", "info.dat", Utf16(WorkedExample, true, false), {}},
        TContentCase{"no_keys", "info.dat", "plain text, no keys", {}},
        TContentCase{"empty", "info.dat", "", {}}),
    [](const testing::TestParamInfo<TContentCase>& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------

class SongPackageScratch : public SongPackageFolder, public testing::Test {};

// The only info.dat lies in a subfolder, which does not count, so nothing in the package would
// overwrite the stale file.
TEST_F(SongPackageScratch, StaleFileGivesNoRowAndGoes)
{
    LeaveStaleScratchFile();
    EXPECT_FALSE(ReadValues(Package({{"Song/info.dat", Ascii(WorkedExample)}}), Scratch));
    EXPECT_TRUE(ScratchFiles().empty());
}

TEST_F(SongPackageScratch, FailedExtractionLeavesNoFile)
{
    LeaveStaleScratchFile();
    // Two members share the name info.dat. The first is whole, but the second carries the checksum
    // 0 instead of that of its bytes, and this must cost the package its row although a good text
    // came before it.
    TRawMember Damaged = StoredMember("info.dat", "second");
    Damaged.Crc = 0;
    const std::string Path = PackageBytes(RawZip({StoredMember("info.dat", Ascii(WorkedExample)), Damaged}));
    EXPECT_FALSE(ReadValues(Path, Scratch));
    EXPECT_TRUE(ScratchFiles().empty());
}

TEST_F(SongPackageScratch, PathsBeyondAscii)
{
    // This second TEMP hides the fixture's value until the test ends. Elsewhere has to be declared
    // after it, since the fixture's Scratch was made under the old value. The names hold UTF-8
    // sequences of two, three and four bytes.
    TScopedEnvironment Unicode{"TEMP", Folder.File("T\xC3\xA9mp \xE6\x9B\xB2")};
    Platform::TScratchFolder Elsewhere;
    const std::string Path = Folder.File("Nuit \xC3\xA9t\xC3\xA9 \xF0\x9F\x8C\x99.zip");
    WriteZip(Path, {{"info.dat", Ascii(WorkedExample)}});
    EXPECT_EQ(ReadValues(Path, Elsewhere), NightDrive);
}

// A valid package must not pass for no package because the scratch file
// could not be written.
TEST_F(SongPackageScratch, UnwritableScratchFileIsAnErrorNamingIt)
{
    // A folder in the scratch file's place stops the write for root too, which taking away rights
    // would not.
    const std::string Blocker = Scratch.FilePath("info.dat");
    std::filesystem::create_directory(Blocker);
    try {
        ReadValues(Package({{"info.dat", Ascii(WorkedExample)}}), Scratch);
        ADD_FAILURE() << "no error";
    } catch (const TFileError& Error) {
        EXPECT_NE(std::string(Error.what()).find(Blocker), std::string::npos) << Error.what();
    }
    // The reader must not clear away what it did not write. Once the folder is gone the same
    // Scratch object works again, so a failure leaves nothing behind that spoils later reads.
    EXPECT_TRUE(std::filesystem::is_directory(Blocker));
    std::filesystem::remove(Blocker);
    EXPECT_EQ(ReadValues(Package({{"info.dat", Ascii(WorkedExample)}}), Scratch), NightDrive);
}

#if defined(__linux__)

// Root reads any file; taking away its override for a moment lets a test
// see what a user sees.
class TWithoutFileOverride {
public:
    TWithoutFileOverride()
    {
        if (::syscall(SYS_capget, &Header_, Saved_) != 0)
            return;
        __user_cap_data_struct Reduced[2];
        std::memcpy(Reduced, Saved_, sizeof Reduced);
        // Either capability alone would still let root read the file, so both go. Their numbers
        // are 1 and 2, which makes the mask 6 and puts both in the first of the two words. Only
        // the effective set shrinks; the permitted set keeps them, and that is what allows the
        // destructor to raise them again.
        Reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        Dropped_ = ::syscall(SYS_capset, &Header_, Reduced) == 0;
    }
    ~TWithoutFileOverride()
    {
        if (Dropped_)
            ::syscall(SYS_capset, &Header_, Saved_);
    }
    TWithoutFileOverride(const TWithoutFileOverride&) = delete;
    TWithoutFileOverride& operator=(const TWithoutFileOverride&) = delete;

    // An ordinary user has no override to lose, so only root depends on the drop having worked.
    // Tests must ask this before they trust a refusal.
    bool Holds() const { return ::geteuid() != 0 || Dropped_; }

private:
    // Version 3 of the interface passes the sets as two structs of 32 bits each, hence the arrays
    // of two; process id 0 means the calling thread.
    __user_cap_header_struct Header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Saved_[2]{};
    bool Dropped_ = false;
};

TEST_F(SongPackageScratch, UnreadableScratchFileThrowsNamingItAndGoes)
{
    const std::string ScratchFile = Scratch.FilePath("info.dat");
    // Made in advance with write permission only, so that writing the text succeeds and reading it
    // back is what fails. The package is written before the override goes.
    WriteTestFile(ScratchFile, "");
    ::chmod(ScratchFile.c_str(), S_IWUSR);
    const std::string Path = Package({{"info.dat", Ascii(WorkedExample)}});

    TWithoutFileOverride AsUser;
    if (!AsUser.Holds())
        VORSK_CANNOT_RUN("cannot give up reading any file");
    try {
        ReadValues(Path, Scratch);
        ADD_FAILURE() << "no error";
    } catch (const TFileError& Error) {
        EXPECT_NE(std::string(Error.what()).find(ScratchFile), std::string::npos) << Error.what();
        EXPECT_NE(std::string(Error.what()).find(std::strerror(EACCES)), std::string::npos) << Error.what();
    }
    // Deleting a file takes rights on its folder, not on the file, so an unreadable scratch file
    // can still be removed.
    EXPECT_TRUE(ScratchFiles().empty());
}

#endif

TEST_F(SongPackageScratch, UncreatableTemporaryFolderThrowsNamingIt)
{
    // A plain file cannot have a folder below it, not even for root. Elsewhere is made outside the
    // try block: its constructor must not throw, and the error is due when a package is read.
    WriteTestFile(Folder.File("file"), "");
    const std::string Unmakeable = Folder.File("file") + "/temp";
    TScopedEnvironment UnderAFile{"TEMP", Unmakeable};
    Platform::TScratchFolder Elsewhere;
    try {
        ReadValues(Package({{"info.dat", Ascii(WorkedExample)}}), Elsewhere);
        ADD_FAILURE() << "no error";
    } catch (const TFileError& Error) {
        EXPECT_NE(std::string(Error.what()).find(Unmakeable), std::string::npos) << Error.what();
#ifndef _WIN32
        EXPECT_NE(std::string(Error.what()).find(std::strerror(ENOTDIR)), std::string::npos) << Error.what();
#endif
    }
}

#if defined(__linux__)

// ---------------------------------------------------------------------------
// Dropped paths that are odd: names that are not UTF-8, files that cannot be
// read, things that are no files. Each is read or skipped; none throws, hangs
// or changes a file.

struct TOddPathCase {
    const char* Name;
    // Makes what the path names inside the folder and returns the path.
    std::function<std::string(const TTestFolder& Folder)> Make;
    // An empty optional means that the path is skipped.
    std::optional<TSongInfo> Expected;
    // Takes rights away once the path is made; the case then means
    // something only without root's override.
    void (*Lock)(const std::string& Path) = nullptr;
};

void PrintTo(const TOddPathCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Folders within Name must exist already.
std::string PackageAt(const TTestFolder& Folder, const std::string& Name)
{
    const std::string Path = Folder.File(Name);
    WriteTestPackage(Path, Ascii(WorkedExample));
    return Path;
}

std::map<std::filesystem::path, std::string> FileContents(const std::filesystem::path& Root)
{
    std::map<std::filesystem::path, std::string> Contents;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root)) {
        // The type is that of the entry itself, not of a link's target. Opening the pipe would
        // block and following a dangling or looping link would fail, so only regular files are
        // read.
        if (Entry.symlink_status().type() == std::filesystem::file_type::regular)
            Contents[Entry.path()] = ReadTestFile(Entry.path().string());
    }
    return Contents;
}

// Gives the owner back what Lock took, folders before their content.
void Unlock(const std::filesystem::path& Root)
{
    namespace fs = std::filesystem;
    // The iterator enters a folder when it is advanced, which is after the loop body has given the
    // folder its search right back. Links are left alone, since changing one would change its
    // target.
    for (auto It = fs::recursive_directory_iterator(Root); It != fs::recursive_directory_iterator(); ++It) {
        const fs::file_type Type = It->symlink_status().type();
        std::error_code Ignored;
        if (Type == fs::file_type::directory)
            fs::permissions(It->path(), fs::perms::owner_all, fs::perm_options::add, Ignored);
        else if (Type == fs::file_type::regular)
            fs::permissions(It->path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                            Ignored);
    }
}

class OddDroppedPath : public SongPackageFolder, public testing::TestWithParam<TOddPathCase> {};

TEST_P(OddDroppedPath, IsReadOrSkippedQuietly)
{
    const TOddPathCase& Case = GetParam();
    const std::string Path = Case.Make(Folder);
    Scratch.Path();
    // Taken before Lock, while everything can be read, and compared after Unlock. TEMP lies inside
    // Folder, so the comparison covers the scratch files too.
    const auto Before = FileContents(Folder.Path());

    std::optional<TSongInfo> Row;
    if (Case.Lock) {
        Case.Lock(Path);
        // Lives only in this block, so the Unlock below runs with root's full rights again.
        TWithoutFileOverride AsUser;
        if (!AsUser.Holds()) {
            // Rights go back before the test is given up, so that its folder can be cleared.
            Unlock(Folder.Path());
            VORSK_CANNOT_RUN("cannot give up reading any file");
        }
        // The check for exceptions matters in the cases that expect a skip: a throw would leave
        // Row empty, which looks just like the expected result.
        EXPECT_NO_THROW(Row = ReadValues(Path, Scratch));
        EXPECT_EQ(InfoOf(Platform::ReadSongPackageInMemory(Path)), Case.Expected);
    } else {
        EXPECT_NO_THROW(Row = ReadValues(Path, Scratch));
        EXPECT_EQ(InfoOf(Platform::ReadSongPackageInMemory(Path)), Case.Expected);
    }
    Unlock(Folder.Path());

    EXPECT_EQ(Row, Case.Expected);
    EXPECT_TRUE(ScratchFiles().empty());
    EXPECT_EQ(FileContents(Folder.Path()), Before);
}

// The literal "\xFF" "1a2b.zip" is split because a hex escape runs on through any hex digits and
// would swallow "1a2b". The last cases hang "/info.dat" or "/" on a valid package; the system
// treats that package as a folder, so there is nothing to read.
INSTANTIATE_TEST_SUITE_P(
    Cases, OddDroppedPath,
    testing::Values(
        TOddPathCase{"name_with_byte_ff", [](const TTestFolder& Folder) { return PackageAt(Folder, "\xFF" "1a2b.zip"); },
                     NightDrive},
        TOddPathCase{"folder_name_not_utf8",
                     [](const TTestFolder& Folder) {
                         // C3 needs a continuation byte and 28 is none; ED A0 80 would encode the
                         // surrogate D800, which UTF-8 forbids.
                         std::filesystem::create_directory(Folder.Path() / "\xC3\x28 \xED\xA0\x80");
                         return PackageAt(Folder, "\xC3\x28 \xED\xA0\x80/1a2b.zip");
                     },
                     NightDrive},
        TOddPathCase{"missing_name_not_utf8", [](const TTestFolder& Folder) { return Folder.File("\xFE\xFF.zip"); },
                     std::nullopt},
        TOddPathCase{"link_to_a_package",
                     [](const TTestFolder& Folder) {
                         PackageAt(Folder, "1a2b.zip");
                         // A relative target is looked up from the folder that holds the link, so
                         // the bare name is enough.
                         std::filesystem::create_symlink("1a2b.zip", Folder.Path() / "link.zip");
                         return Folder.File("link.zip");
                     },
                     NightDrive},
        TOddPathCase{"unreadable_file",
                     [](const TTestFolder& Folder) { return PackageAt(Folder, "1a2b.zip"); }, std::nullopt,
                     [](const std::string& Path) { ::chmod(Path.c_str(), 0); }},
        TOddPathCase{"in_a_folder_that_cannot_be_searched",
                     [](const TTestFolder& Folder) {
                         // The lock leaves this folder read and write but no search permission:
                         // its names can be listed, yet nothing in it can be opened.
                         std::filesystem::create_directory(Folder.Path() / "locked");
                         return PackageAt(Folder, "locked/1a2b.zip");
                     },
                     std::nullopt,
                     [](const std::string& Path) {
                         ::chmod(std::filesystem::path(Path).parent_path().c_str(), S_IRUSR | S_IWUSR);
                     }},
        TOddPathCase{"named_pipe",
                     [](const TTestFolder& Folder) {
                         const std::string Path = Folder.File("pipe.zip");
                         // A failure has to be loud, because a missing pipe would also give the
                         // expected empty result. Nobody writes to the pipe, so a reader that
                         // opened it in the blocking way would hang.
                         if (::mkfifo(Path.c_str(), 0600) != 0)
                             throw std::runtime_error("mkfifo failed");
                         return Path;
                     },
                     std::nullopt},
        TOddPathCase{"link_loop",
                     [](const TTestFolder& Folder) {
                         // The link names itself, so following it never reaches a file.
                         std::filesystem::create_symlink("loop.zip", Folder.Path() / "loop.zip");
                         return Folder.File("loop.zip");
                     },
                     std::nullopt},
        TOddPathCase{"dangling_link",
                     [](const TTestFolder& Folder) {
                         std::filesystem::create_symlink("missing.zip", Folder.Path() / "link.zip");
                         return Folder.File("link.zip");
                     },
                     std::nullopt},
        TOddPathCase{"through_a_file",
                     [](const TTestFolder& Folder) { return PackageAt(Folder, "1a2b.zip") + "/info.dat"; },
                     std::nullopt},
        TOddPathCase{"trailing_slash", [](const TTestFolder& Folder) { return PackageAt(Folder, "1a2b.zip") + "/"; },
                     std::nullopt},
        TOddPathCase{"empty_path", [](const TTestFolder&) { return std::string(); }, std::nullopt}),
    [](const testing::TestParamInfo<TOddPathCase>& Info) { return std::string(Info.param.Name); });

// A path the system refuses as too long may well name a package (folders
// nested deep enough): the reader says so rather than skip it.
TEST_F(SongPackageScratch, APathTooLongForTheSystemIsAnErrorNamingIt)
{
    // The two paths break different limits. Each turn adds 201 bytes until the whole path passes
    // 4096: a start of 20 bytes ends at 4241 after 21 turns. The second path is far shorter, but
    // its last name has 304 bytes, more than the usual 255 for one name.
    std::string Deep = Folder.Path().string();
    while (Deep.size() <= 4096)
        Deep += "/" + std::string(200, 'd');
    const std::string Paths[] = {Deep + "/1a2b.zip", Folder.File(std::string(300, 'a') + ".zip")};
    for (const std::string& Path : Paths) {
        try {
            ReadValues(Path, Scratch);
            ADD_FAILURE() << "no error for a path of " << Path.size() << " bytes";
        } catch (const TFileError& Error) {
            EXPECT_NE(std::string(Error.what()).find(Path), std::string::npos) << Error.what();
            EXPECT_NE(std::string(Error.what()).find(std::strerror(ENAMETOOLONG)), std::string::npos)
                << Error.what();
        }
    }
    EXPECT_TRUE(ScratchFiles().empty());
}

// The package is read through the file opened once, and its identity is
// taken from that open file: another file put at the path later has
// another identity.
TEST_F(SongPackageScratch, TheIdentityIsThatOfTheFileRead)
{
    const std::string Path = Package({{"info.dat", Ascii(WorkedExample)}});
    const std::optional<Platform::TSongPackage> First = Platform::ReadSongPackage(Path, Scratch);
    ASSERT_TRUE(First);
    struct stat Status {};
    ASSERT_EQ(::stat(Path.c_str(), &Status), 0);
    EXPECT_EQ(First->Identity.Device, static_cast<std::uint64_t>(Status.st_dev));
    EXPECT_EQ(First->Identity.FileNumber, static_cast<std::uint64_t>(Status.st_ino));
    EXPECT_EQ(First->Identity.Size, static_cast<std::uint64_t>(Status.st_size));
    // Nanoseconds since the epoch: 5 seconds and 7 nanoseconds give 5000000007.
    EXPECT_EQ(First->Identity.ModificationTime,
              static_cast<std::int64_t>(Status.st_mtim.tv_sec) * 1'000'000'000 + Status.st_mtim.tv_nsec);

    // Another package of the same size and time, renamed over the first.
    const std::string Other = Folder.File("other.zip");
    WriteZip(Other, {{"info.dat", Ascii(WorkedExample)}});
    // The times are set after the writing, which would otherwise change them. Both files exist at
    // once before the rename, so they cannot share a file number; deleting the first and writing
    // it anew might get the old number back.
    const timespec Times[2] = {Status.st_atim, Status.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, Other.c_str(), Times, 0), 0);
    std::filesystem::rename(Other, Path);
    const std::optional<Platform::TSongPackage> Second = Platform::ReadSongPackage(Path, Scratch);
    ASSERT_TRUE(Second);
    // Rows, sizes and times agree, so only the file number can tell the two apart.
    EXPECT_EQ(Second->Info, First->Info);
    EXPECT_FALSE(Second->Identity == First->Identity);
    EXPECT_EQ(Second->Identity.Size, First->Identity.Size);
}

// ---------------------------------------------------------------------------
// A temporary folder on a drive that is full: every valid package is an
// error naming the scratch file and the drive's reason, not a package skipped.

// A tmpfs of 256 KiB mounted over a folder for one test, as root; unmounted
// when the object goes.
class TSmallDrive {
public:
    // A failed mount does not throw; its reason is kept so that the test can report why it cannot
    // run.
    explicit TSmallDrive(const std::string& Folder) : Folder_(Folder)
    {
        std::filesystem::create_directories(Folder_);
        if (::mount("tmpfs", Folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0700") == 0)
            Mounted_ = true;
        else
            Failure_ = std::string("mount -t tmpfs: ") + std::strerror(errno);
    }
    ~TSmallDrive()
    {
        // Detaching works even while a file on the drive is still open, so the mount does not stay
        // in the way of removing the folder.
        if (Mounted_)
            ::umount2(Folder_.c_str(), MNT_DETACH);
    }
    TSmallDrive(const TSmallDrive&) = delete;
    TSmallDrive& operator=(const TSmallDrive&) = delete;

    bool Mounted() const { return Mounted_; }
    const std::string& Failure() const { return Failure_; }

    // Writes a file until the drive refuses with ENOSPC.
    void Fill() const
    {
        const int File = ::open((Folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(File, 0) << std::strerror(errno);
        const std::string Block(4096, 'x');
        int Error = 0;
        // A partial write counts as success, and the next one then meets the full drive. The error
        // is stored before close, which may change errno.
        while (Error == 0)
            Error = ::write(File, Block.data(), Block.size()) < 0 ? errno : 0;
        ::close(File);
        ASSERT_EQ(Error, ENOSPC);
    }

private:
    std::string Folder_;
    bool Mounted_ = false;
    std::string Failure_;
};

TEST_F(SongPackageScratch, AFullTemporaryDriveIsAnErrorNamingTheScratchFile)
{
    const std::string Full = Folder.File("full");
    // The trailing blanks do not change the values but push the text past 8192 bytes, so it needs
    // at least three blocks of 4096.
    const std::string Path = Package({{"info.dat", TestInfoDat("Night Drive", "Some Artist", "Mapper",
                                                               {"Easy", "Expert"}) + std::string(8192, ' ')}});
    const TSmallDrive Drive(Full);
    if (!Drive.Mounted())
        VORSK_CANNOT_RUN(Drive.Failure());
    {
        TScopedEnvironment OnTheSmallDrive{"TEMP", Full};
        Platform::TScratchFolder OnIt;
        const std::string ScratchFile = OnIt.FilePath("info.dat");
        // Reading once while there is room proves that the setup works, so the later errors come
        // from the lack of space.
        ASSERT_EQ(ReadValues(Path, OnIt), NightDrive);
        Drive.Fill();

        // Repeated because a first failure must not turn the following packages into silent skips.
        for (int Package = 0; Package < 3; ++Package) {
            try {
                ReadValues(Path, OnIt);
                ADD_FAILURE() << "no error";
            } catch (const TFileError& Error) {
                EXPECT_NE(std::string(Error.what()).find(ScratchFile), std::string::npos) << Error.what();
                EXPECT_NE(std::string(Error.what()).find(std::strerror(ENOSPC)), std::string::npos) << Error.what();
            }
        }
        // No partly written file may stay, and once the filler is gone the same scratch folder
        // must serve again.
        EXPECT_FALSE(std::filesystem::exists(ScratchFile));
        std::filesystem::remove(Full + "/filler");
        EXPECT_EQ(ReadValues(Path, OnIt), NightDrive);
    }
}

#endif

} // namespace
