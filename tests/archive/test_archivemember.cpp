/*
 * Tests ReadTopLevelMember, and ReadSongPackage beside it, on packages that each case writes into
 * the fixture's folder. The first table settles which entry names count as the top-level info.dat
 * and which of several matches wins. The second feeds in damaged, oversized and misleading
 * archives and checks status, data, processor time, inflated bytes and a snapshot of the folder
 * before and after. Cases carry functions that write their package, and these run only inside the
 * test. A last test checks the inflate meter itself.
 */
#include "platform/archive/archivemember.h"
#include "platform/archive/songpackagereader.h"
#include "platform/scratchfolder.h"
#include "tests/archive/inflatemeter.h"
#include "tests/archive/rawzip.h"
#include "tests/support/cannotrun.h"
#include "tests/support/scopedenvironment.h"
#include "tests/support/testfolder.h"
#include "tests/support/testzip.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>

using Platform::MaxInfoFileBytes;
using Platform::ReadTopLevelMember;
using Platform::TMemberReadStatus;

namespace {

constexpr std::uint64_t MiB = 1024 * 1024;
const std::string WorkedExample =
    R"({"_songName":"Night Drive","_songAuthorName":"Some Artist","_levelAuthorName":"Mapper",)"
    R"("_x":[{"_difficulty":"Easy"},{"_difficulty":"Expert"}]})";

using TWritePackage = std::function<void(const std::string& Path)>;

// The returned function owns the members, so a case can outlive the list it was built from. RawZip
// lays out the bytes only when the function is called.
TWritePackage Raw(std::vector<TRawMember> Members)
{
    return [Members = std::move(Members)](const std::string& Path) { WriteTestFile(Path, RawZip(Members)); };
}

TWritePackage Libzip(std::vector<TZipMember> Members)
{
    return [Members = std::move(Members)](const std::string& Path) { WriteZip(Path, Members); };
}

// Lets a failed comparison print a word instead of a raw enum value. The final return is reached
// only by a value outside the three cases.
std::string StatusName(TMemberReadStatus Status)
{
    switch (Status) {
    case TMemberReadStatus::Read:
        return "Read";
    case TMemberReadStatus::NoMember:
        return "NoMember";
    case TMemberReadStatus::Failed:
        return "Failed";
    }
    return "?";
}

// A declared checksum takes precedence over the payload's in RawZip, so the headers and the data
// no longer agree.
TRawMember WithCrc(TRawMember Member, std::uint32_t Crc)
{
    Member.Crc = Crc;
    return Member;
}

// ---------------------------------------------------------------------------
// Which members are read

struct TMemberCase {
    // Becomes the end of the test's name, so it must be unique in its table and use only letters,
    // digits and underscores.
    const char* Name;
    TWritePackage Write;
    TMemberReadStatus Expected;
    // Compared for every status: a case that expects Failed or NoMember also expects that no
    // partial data comes back.
    std::string ExpectedData;
};

// GoogleTest finds this overload by argument type; without it a failure would print the bytes of
// the struct.
void PrintTo(const TMemberCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class ArchiveMember : public testing::TestWithParam<TMemberCase> {
protected:
    // GoogleTest builds a new fixture for each case, so packages of the same name do not meet.
    TTestFolder Folder;
};

TEST_P(ArchiveMember, ReadsTheTopLevelInfoDat)
{
    const TMemberCase& Case = GetParam();
    const std::string Package = Folder.File("package.zip");
    Case.Write(Package);
    const Platform::TMemberRead Member = ReadTopLevelMember(Package, "info.dat", MaxInfoFileBytes);
    EXPECT_EQ(StatusName(Member.Status), StatusName(Case.Expected));
    EXPECT_EQ(Member.Data, Case.ExpectedData);
}

// Names match whatever their case, but a slash or backslash in the name rules an entry out. When
// two entries match, the later one supplies the data, yet damage to either fails the read:
// earlier_one_damaged expects Failed although its second entry is whole.
INSTANTIATE_TEST_SUITE_P(
    Names, ArchiveMember,
    testing::Values(
        TMemberCase{"deflated", Libzip({{"info.dat", WorkedExample}}), TMemberReadStatus::Read, WorkedExample},
        TMemberCase{"stored", Libzip({{"info.dat", WorkedExample, false}}), TMemberReadStatus::Read,
                    WorkedExample},
        TMemberCase{"empty_member", Libzip({{"info.dat", ""}}), TMemberReadStatus::Read, ""},
        TMemberCase{"among_other_members", Libzip({{"song.egg", "ogg"}, {"info.dat", "A"}, {"Easy.dat", "{}"}}),
                    TMemberReadStatus::Read, "A"},
        TMemberCase{"upper_case", Libzip({{"INFO.DAT", "A"}}), TMemberReadStatus::Read, "A"},
        TMemberCase{"mixed_case", Libzip({{"Info.dat", "A"}}), TMemberReadStatus::Read, "A"},
        TMemberCase{"nested", Libzip({{"Song/info.dat", "A"}}), TMemberReadStatus::NoMember, ""},
        TMemberCase{"nested_with_backslash", Libzip({{"Song\\info.dat", "A"}}), TMemberReadStatus::NoMember, ""},
        TMemberCase{"backslash_prefix", Libzip({{"\\info.dat", "A"}}), TMemberReadStatus::NoMember, ""},
        TMemberCase{"slash_prefix", Raw({StoredMember("/info.dat", "A")}), TMemberReadStatus::NoMember, ""},
        TMemberCase{"folder_entry", Libzip({{"info.dat/", ""}}), TMemberReadStatus::NoMember, ""},
        TMemberCase{"longer_name", Libzip({{"info.dat.bak", "A"}, {"xinfo.dat", "B"}}), TMemberReadStatus::NoMember,
                    ""},
        TMemberCase{"no_members", Raw({}), TMemberReadStatus::NoMember, ""},
        TMemberCase{"nested_and_top_level", Libzip({{"info.dat", "top"}, {"Song/info.dat", "nested"}}),
                    TMemberReadStatus::Read, "top"},
        TMemberCase{"two_cases_later_wins", Libzip({{"info.dat", "first"}, {"INFO.DAT", "second"}}),
                    TMemberReadStatus::Read, "second"},
        TMemberCase{"same_name_twice_later_wins",
                    Raw({StoredMember("info.dat", "first"), DeflatedMember("info.dat", "second")}),
                    TMemberReadStatus::Read, "second"},
        TMemberCase{"later_one_damaged",
                    Raw({StoredMember("info.dat", "first"), WithCrc(StoredMember("info.dat", "second"), 1)}),
                    TMemberReadStatus::Failed, ""},
        TMemberCase{"earlier_one_damaged",
                    Raw({WithCrc(StoredMember("info.dat", "first"), 1), StoredMember("info.dat", "second")}),
                    TMemberReadStatus::Failed, ""}),
    [](const testing::TestParamInfo<TMemberCase>& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Hostile and broken packages: each is read or skipped within fixed bounds,
// and nothing lands anywhere but in the scratch folder, from which it goes.

struct THostileCase {
    const char* Name;
    // Makes the dropped path inside the folder and returns it.
    std::function<std::string(const TTestFolder& Folder)> Make;
    TMemberReadStatus Expected;
    std::function<std::string()> ExpectedData; // unset: not looked at
    // The most that ReadTopLevelMember may inflate, checked only where the meter counts. 0 demands
    // that inflate() puts out nothing; stored members never pass through it.
    std::uint64_t MaxInflated;
};

// Wraps a fixed text as a function, the form ExpectedData needs so that the 16 MiB case can build
// its text only when compared.
std::function<std::string()> Exactly(std::string Data)
{
    return [Data = std::move(Data)] { return Data; };
}

void PrintTo(const THostileCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Turns a writer, which is given a path, into the Make function of a case, which picks the path in
// the folder and returns it.
std::function<std::string(const TTestFolder&)> Package(TWritePackage Write)
{
    return [Write = std::move(Write)](const TTestFolder& Folder) {
        const std::string Path = Folder.File("package.zip");
        Write(Path);
        return Path;
    };
}

// Bytes is called when the test runs, so the large archives are not all built and held in memory
// while the table is set up.
std::function<std::string(const TTestFolder&)> PackageBytes(std::function<std::string()> Bytes)
{
    return Package([Bytes = std::move(Bytes)](const std::string& Path) { WriteTestFile(Path, Bytes()); });
}

TWritePackage Encrypted(zip_uint16_t Method)
{
    return [Method](const std::string& Path) {
        int Error = 0;
        zip_t* Archive = zip_open(Path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &Error);
        if (!Archive)
            throw std::runtime_error("zip_open failed");
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close, so it has to live until then, as the namespace-level WorkedExample does.
        zip_source_t* Source = zip_source_buffer(Archive, WorkedExample.data(), WorkedExample.size(), 0);
        const zip_int64_t Index = zip_file_add(Archive, "info.dat", Source, 0);
        // The chain stops at the first failure, and the index is tested before its cast to
        // unsigned. A successful zip_close frees the archive; after a failed step it still exists
        // and needs zip_discard.
        if (Index < 0 || zip_file_set_encryption(Archive, static_cast<zip_uint64_t>(Index), Method, "secret") != 0 ||
            zip_close(Archive) != 0) {
            zip_discard(Archive);
            throw std::runtime_error("cannot write an encrypted member");
        }
    };
}

// The payload inflates to 4 GiB whatever size is declared. Declaring 4096 MiB needs Zip64: that is
// 4,294,967,296, one more than a 32-bit field can hold.
TRawMember Bomb(std::uint64_t DeclaredSize, bool Zip64)
{
    TRawMember Member;
    Member.Name = "info.dat";
    Member.Payload = ZeroBomb(4);
    Member.Method = 8;
    Member.Size = DeclaredSize;
    Member.Crc = 0;
    Member.Zip64 = Zip64;
    return Member;
}

// Changes only the method number in the headers. The payload stays as it was, so the reader meets
// plain text under a method that promises something else.
TRawMember WithMethod(TRawMember Member, std::uint16_t Method)
{
    Member.Method = Method;
    return Member;
}

TRawMember SymbolicLink(std::string Name, std::string Target)
{
    // Zip keeps a link's target as the member's data, which is why the case expects the target's
    // text back and not the contents of the file it names.
    TRawMember Member = StoredMember(std::move(Name), std::move(Target));
    Member.MadeBy = 3; // Unix
    constexpr std::uint32_t UnixSymbolicLink = 0120000;
    // Unix hosts keep the file mode in the upper 16 bits: 0120777 octal is 0xA1FF, giving
    // 0xA1FF0000.
    Member.ExternalAttributes = (UnixSymbolicLink | 0777) << 16;
    return Member;
}

std::string Damaged(std::string Zip, std::size_t Offset)
{
    // XOR with a nonzero value always changes the byte: 0x50 becomes 0x05. at() throws if the
    // offset lies outside the archive.
    Zip.at(Offset) = static_cast<char>(Zip.at(Offset) ^ 0x55);
    return Zip;
}

// Returns exactly Size bytes, so that a case can sit right at the size limit or one byte over it.
// Size must be at least 22, for the brace and the tail.
std::string OneLine(std::size_t Size)
{
    // Near misses of every key, so that each key search walks the whole line.
    const std::string Filler = R"("_songNam"_songAuthorNam"_levelAuthorNam"_difficult )";
    const std::string Tail = R"("_difficulty":"Hard"})";
    std::string Line = "{";
    // Adds filler only while the tail still fits, then pads with spaces. For Size 100, with 52
    // bytes of filler and 21 of tail: one filler makes 53, a second would need 126, so 26 spaces
    // and the tail complete 100.
    while (Line.size() + Filler.size() + Tail.size() <= Size)
        Line += Filler;
    Line.append(Size - Line.size() - Tail.size(), ' ');
    return Line + Tail;
}

// A count above 65,535 also makes RawZip write the zip64 end records, though no single member asks
// for them.
std::vector<TRawMember> ManyMembers(std::size_t Count)
{
    std::vector<TRawMember> Members;
    Members.reserve(Count);
    for (std::size_t Index = 0; Index < Count; ++Index)
        Members.push_back(StoredMember("f" + std::to_string(Index), ""));
    return Members;
}

// Deflate data that inflates to nothing: empty stored blocks, then the end.
TRawMember EmptyBlocks(std::size_t Length)
{
    TRawMember Member;
    Member.Name = "info.dat";
    // Each block is 5 bytes: a header byte, length 0 and its complement. The 2 keeps room for the
    // final block, so Length 17 gives three blocks and exactly 17 bytes. The explicit 5 is needed
    // because the literal contains zero bytes.
    while (Member.Payload.size() + 5 + 2 <= Length)
        Member.Payload += std::string("\x00\x00\x00\xFF\xFF", 5);
    Member.Payload += std::string("\x03\x00", 2);
    Member.Method = 8;
    // Size and checksum are true for empty output, so the headers look consistent. As no output
    // reaches the meter either, it is the processor time that shows how often the blocks are
    // walked.
    Member.Size = 0;
    Member.Crc = 0;
    return Member;
}

// Returns Copies + 1 entries over a single stored payload, so the archive stays small however many
// entries it lists.
std::vector<TRawMember> OverlappingCopies(TRawMember Member, std::size_t Copies)
{
    std::vector<TRawMember> Members{std::move(Member)};
    for (std::size_t Copy = 0; Copy < Copies; ++Copy) {
        TRawMember Again;
        // The name must be repeated, since RawZip takes a sharing entry's name from the entry
        // itself.
        Again.Name = Members.front().Name;
        Again.SharesLocalOf = 0;
        Members.push_back(std::move(Again));
    }
    return Members;
}

struct TEntryState {
    bool IsFolder;
    std::uintmax_t Size;
    std::filesystem::file_time_type Written;
    // Compares all three fields, so a file rewritten with the same length still differs by its
    // time.
    bool operator==(const TEntryState&) const = default;
};

void PrintTo(const TEntryState& State, std::ostream* Out)
{
    *Out << (State.IsFolder ? "folder" : "file of " + std::to_string(State.Size) + " bytes") << " written at "
         << State.Written.time_since_epoch().count();
}

// Every path under Root with its kind, size and time of last write; only the
// scratch folder may change, and only by files that come and go.
std::map<std::string, TEntryState> Snapshot(const std::filesystem::path& Root, const std::string& ScratchFolder)
{
    std::map<std::string, TEntryState> Entries;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root)) {
        // A link to a folder is not counted as a folder, in line with the iterator, which does not
        // follow such links by default.
        const bool IsFolder = Entry.is_directory() && !Entry.is_symlink();
        const bool IsScratch = Entry.path() == std::filesystem::path(ScratchFolder);
        // Files that come and go change their folder's write time, so the scratch folder gets a
        // fixed one. A file left behind in it still shows up as an entry of its own.
        const auto Written = IsScratch ? std::filesystem::file_time_type{} : Entry.last_write_time();
        // Keyed by relative path in a sorted map, so the order in which the system lists entries
        // does not affect the comparison.
        Entries[std::filesystem::relative(Entry.path(), Root).string()] = {
            IsFolder, IsFolder ? 0 : Entry.file_size(), Written};
    }
    return Entries;
}

// The order of the members matters: Temp needs Folder's path, and Scratch is constructed and
// destroyed while TEMP points inside Folder. That puts whatever is written below TEMP within reach
// of the snapshots.
class HostilePackage : public testing::TestWithParam<THostileCase> {
protected:
    TTestFolder Folder;
    TScopedEnvironment Temp{"TEMP", Folder.File("temp")};
    Platform::TScratchFolder Scratch;
};

// Processor time, not wall time: other programs on a busy machine do not count.
double ProcessorSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Instrumented builds (sanitizers) run several times slower.
double SlowBuildFactor()
{
    const char* Factor = std::getenv("VORSK_SLOW_BUILD_FACTOR");
    // atof gives 0 for text that is no number, and the maximum keeps such a value from shrinking
    // the limits. A factor of 10 turns 3 seconds into 30.
    return Factor != nullptr ? std::max(1.0, std::atof(Factor)) : 1.0;
}

TEST_P(HostilePackage, IsReadOrSkippedWithinBounds)
{
    const THostileCase& Case = GetParam();
    // Made before the first snapshot, so the package counts as present and any later change to it
    // is noticed.
    const std::string Path = Case.Make(Folder);
    const std::string ScratchFolder = Scratch.Path();
    const auto Before = Snapshot(Folder.Path(), ScratchFolder);

    // The total is process-wide and may hold bytes from earlier tests, so it is cleared right
    // before the read.
    InflateMeter::Reset();
    const double ReadStart = ProcessorSeconds();
    const Platform::TMemberRead Member = ReadTopLevelMember(Path, "info.dat", MaxInfoFileBytes);
    const double ReadTime = ProcessorSeconds() - ReadStart;
    // Taken before ReadSongPackage runs, whose own inflating would otherwise be added to the
    // total.
    const std::uint64_t Inflated = InflateMeter::BytesInflated();
    const double PackageStart = ProcessorSeconds();
    const std::optional<Platform::TSongPackage> Row = Platform::ReadSongPackage(Path, Scratch);
    const double PackageTime = ProcessorSeconds() - PackageStart;

    EXPECT_EQ(StatusName(Member.Status), StatusName(Case.Expected));
    if (Case.ExpectedData) {
        // A plain truth check with the length as message; EXPECT_EQ would print up to 16 MiB of
        // text on failure.
        EXPECT_TRUE(Member.Data == Case.ExpectedData()) << "read " << Member.Data.size() << " bytes";
    }
    // A row is expected exactly when the member can be read, whatever its text: the symbolic
    // link's target holds no song keys and still gives a row.
    EXPECT_EQ(Row.has_value(), Case.Expected == TMemberReadStatus::Read);
    EXPECT_LT(ReadTime, 3.0 * SlowBuildFactor());
    EXPECT_LT(PackageTime, 3.0 * SlowBuildFactor());
    if (InflateMeter::Counts()) {
        EXPECT_LE(Inflated, Case.MaxInflated);
    }
    // Compared after both reads, so a file left behind or altered by either of them fails the
    // case.
    EXPECT_EQ(Snapshot(Folder.Path(), ScratchFolder), Before);
}

// One byte more than the limit, which lets a reader go just far enough to notice that the data
// runs on.
const std::uint64_t AnyBoundedRead = MaxInfoFileBytes + 1;

// Where a member declares more than the limit, or no entry has the right name, the bound of 0
// requires the decision before any inflating. The stream that declares 100 bytes but holds 4 GiB
// may yield 64 KiB at most.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostilePackage,
    testing::Values(
        THostileCase{"inflates_far_beyond_its_declared_size", PackageBytes([] { return RawZip({Bomb(100, false)}); }),
                     TMemberReadStatus::Failed, nullptr, 64 * 1024},
        THostileCase{"declares_4_GiB", PackageBytes([] { return RawZip({Bomb(4096 * MiB, true)}); }),
                     TMemberReadStatus::Failed, nullptr, 0},
        THostileCase{"two_entries_share_one_member",
                     PackageBytes([] { return RawZip(OverlappingCopies(StoredMember("info.dat", WorkedExample), 1)); }),
                     TMemberReadStatus::Read, Exactly(WorkedExample), AnyBoundedRead},
        THostileCase{"a_thousand_entries_share_a_large_member",
                     PackageBytes([] {
                         // Inflating all 1001 entries would produce about 7.8 GiB, while the bound
                         // allows barely more than two passes over the 8 MiB.
                         return RawZip(OverlappingCopies(DeflatedMember("info.dat", std::string(8 * MiB, 'x')), 1000));
                     }),
                     TMemberReadStatus::Failed, nullptr, AnyBoundedRead},
        THostileCase{"a_thousand_entries_share_16_MiB_that_inflate_to_nothing",
                     PackageBytes([] { return RawZip(OverlappingCopies(EmptyBlocks(MaxInfoFileBytes), 1000)); }),
                     TMemberReadStatus::Failed, nullptr, 0},
        THostileCase{"truncated",
                     PackageBytes([] {
                         const std::string Zip = RawZip({StoredMember("info.dat", WorkedExample)});
                         // The archive has 256 bytes: 38 of local header and name, 142 of data, 54
                         // of directory and 22 of end record. The cut at 128 falls inside the
                         // data, so the directory and end record are gone.
                         return Zip.substr(0, Zip.size() / 2);
                     }),
                     TMemberReadStatus::Failed, nullptr, 0},
        THostileCase{"damaged_central_directory",
                     PackageBytes([] {
                         const std::string Zip = RawZip({StoredMember("info.dat", WorkedExample)});
                         // Hits the first byte of the directory's signature, at offset 180, while
                         // the end record still points there.
                         return Damaged(Zip, CentralDirectoryOffset(Zip));
                     }),
                     TMemberReadStatus::Failed, nullptr, 0},
        THostileCase{"flipped_data_byte",
                     PackageBytes([] {
                         const std::string Zip = RawZip({StoredMember("info.dat", WorkedExample)});
                         // Skips the 30-byte local header and the 8-byte name to reach the sixth
                         // byte of data, turning the n of _songName into a semicolon. The length
                         // stays right, so it is the checksum that gives the change away.
                         return Damaged(Zip, 30 + 8 + 5);
                     }),
                     TMemberReadStatus::Failed, nullptr, AnyBoundedRead},
        THostileCase{"encrypted_traditional_pkware", Package(Encrypted(ZIP_EM_TRAD_PKWARE)),
                     TMemberReadStatus::Failed, nullptr, 0},
        THostileCase{"encrypted_aes_256", Package(Encrypted(ZIP_EM_AES_256)), TMemberReadStatus::Failed, nullptr,
                     0},
        THostileCase{"imploded", Package(Raw({WithMethod(StoredMember("info.dat", WorkedExample), 6)})),
                     TMemberReadStatus::Failed, nullptr, 0},
        THostileCase{"method_99_without_its_header",
                     Package(Raw({WithMethod(StoredMember("info.dat", WorkedExample), 99)})),
                     TMemberReadStatus::Failed, nullptr, 0},
        THostileCase{"zip64", Package(Raw({[] {
                         TRawMember Member = DeflatedMember("info.dat", WorkedExample);
                         // Moves the sizes and the offset into extra fields, so the reader has to
                         // look there to get this otherwise ordinary member right.
                         Member.Zip64 = true;
                         return Member;
                     }()})),
                     TMemberReadStatus::Read, Exactly(WorkedExample), AnyBoundedRead},
        THostileCase{"100000_members_none_of_them_info_dat",
                     PackageBytes([] { return RawZip(ManyMembers(100000)); }), TMemberReadStatus::NoMember,
                     nullptr, 0},
        THostileCase{"symbolic_link_entry", Package(Raw({SymbolicLink("info.dat", "/etc/hostname")})),
                     TMemberReadStatus::Read, Exactly("/etc/hostname"), AnyBoundedRead},
        THostileCase{"parent_folder_name",
                     Package(Raw({StoredMember("../info.dat", WorkedExample),
                                  StoredMember("../../info.dat", WorkedExample)})),
                     TMemberReadStatus::NoMember, nullptr, 0},
        THostileCase{"absolute_name", Package(Raw({StoredMember("/info.dat", WorkedExample)})),
                     TMemberReadStatus::NoMember, nullptr, 0},
        THostileCase{"16_MiB_on_one_line",
                     PackageBytes([] { return RawZip({DeflatedMember("info.dat", OneLine(MaxInfoFileBytes))}); }),
                     TMemberReadStatus::Read, [] { return OneLine(MaxInfoFileBytes); }, AnyBoundedRead},
        THostileCase{"one_byte_over_16_MiB",
                     PackageBytes([] { return RawZip({DeflatedMember("info.dat", OneLine(MaxInfoFileBytes + 1))}); }),
                     TMemberReadStatus::Failed, nullptr, 0},
        THostileCase{"not_a_zip", Package([](const std::string& Path) { WriteTestFile(Path, WorkedExample); }),
                     TMemberReadStatus::Failed, nullptr, 0},
        THostileCase{"empty_file", Package([](const std::string& Path) { WriteTestFile(Path, ""); }),
                     TMemberReadStatus::Failed, nullptr, 0},
        THostileCase{"folder",
                     [](const TTestFolder& Folder) {
                         // The path exists and ends in .zip but is a folder, which sets it apart
                         // from the missing file in the next case.
                         std::filesystem::create_directory(Folder.Path() / "package.zip");
                         return Folder.File("package.zip");
                     },
                     TMemberReadStatus::Failed, nullptr, 0},
        THostileCase{"missing", [](const TTestFolder& Folder) { return Folder.File("missing.zip"); },
                     TMemberReadStatus::Failed, nullptr, 0}),
    [](const testing::TestParamInfo<THostileCase>& Info) { return std::string(Info.param.Name); });

// The bounds above mean something only if the meter sees libzip's inflating.
TEST(InflateMeterCheck, SeesWhatLibzipInflates)
{
    // Where nothing is counted the total stays 0 and the last check would fail, so the test is
    // reported as unable to run.
    if (!InflateMeter::Counts())
        VORSK_CANNOT_RUN("no inflate meter on this platform");
    TTestFolder Folder;
    const std::string Path = Folder.File("package.zip");
    WriteTestFile(Path, RawZip({DeflatedMember("info.dat", std::string(MiB, 'x'))}));
    InflateMeter::Reset();
    ASSERT_EQ(ReadTopLevelMember(Path, "info.dat", MaxInfoFileBytes).Status, TMemberReadStatus::Read);
    // A lower bound, so the reader stays free to inflate the member more than once.
    EXPECT_GE(InflateMeter::BytesInflated(), MiB);
}

} // namespace
