#include "platform/archive/archivemember.h"

#include "platform/packagefile.h"
#include "util/asciicase.h"

#include <zip.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>

namespace Platform {

namespace {

// libzip reads the archive through the file opened here, so that what it
// reads is the file whose identity is taken, and through positional reads
// that share no file position.
struct TPackageSource {
    explicit TPackageSource(const TPackageFile& Package) : File(Package) { zip_error_init(&Error); }
    ~TPackageSource() { zip_error_fini(&Error); }
    TPackageSource(const TPackageSource&) = delete;
    TPackageSource& operator=(const TPackageSource&) = delete;

    const TPackageFile& File;
    zip_uint64_t Position = 0;
    zip_error_t Error;
};

zip_int64_t ReadPackageSource(void* State, void* Data, zip_uint64_t Length, zip_source_cmd_t Command)
{
    TPackageSource& Source = *static_cast<TPackageSource*>(State);
    switch (Command) {
    case ZIP_SOURCE_OPEN:
        Source.Position = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const std::int64_t Count = Source.File.ReadAt(Source.Position, Data, static_cast<std::size_t>(Length));
        if (Count < 0) {
            zip_error_set(&Source.Error, ZIP_ER_READ, errno);
            return -1;
        }
        Source.Position += static_cast<zip_uint64_t>(Count);
        return Count;
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE: // the state belongs to the caller
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* Stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, Data, Length, &Source.Error);
        if (Stat == nullptr)
            return -1;
        zip_stat_init(Stat);
        Stat->size = Source.File.Size();
        Stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&Source.Error, Data, Length);
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t Position =
            zip_source_seek_compute_offset(Source.Position, Source.File.Size(), Data, Length, &Source.Error);
        if (Position < 0)
            return -1;
        Source.Position = static_cast<zip_uint64_t>(Position);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(Source.Position);
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_SEEKABLE | ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_ACCEPT_EMPTY);
    case ZIP_SOURCE_ACCEPT_EMPTY:
        return 0; // an empty file is no archive
    default:
        zip_error_set(&Source.Error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

struct TArchiveCloser {
    void operator()(zip_t* Archive) const { zip_discard(Archive); }
};
struct TMemberCloser {
    void operator()(zip_file_t* Member) const { zip_fclose(Member); }
};
using TArchive = std::unique_ptr<zip_t, TArchiveCloser>;
using TMemberFile = std::unique_ptr<zip_file_t, TMemberCloser>;

char FoldNameByte(char Byte)
{
    if (Byte == '\\')
        return '/';
    return AsciiSmall(Byte);
}

bool NameMatches(std::string_view StoredName, std::string_view MemberName)
{
    if (StoredName.size() != MemberName.size())
        return false;
    for (std::size_t Index = 0; Index < StoredName.size(); ++Index) {
        if (FoldNameByte(StoredName[Index]) != FoldNameByte(MemberName[Index]))
            return false;
    }
    return true;
}

// What the matching members may still cost. Several entries of one central
// directory can point at the same compressed data, so the sizes are counted
// over all of them together: however many there are, no more than MaxBytes
// are inflated and no more than twice that is taken from the archive.
struct TReadBudget {
    zip_uint64_t Inflated;
    zip_uint64_t Compressed;
};

// Reads one member into memory: exactly its declared size, or nothing.
std::optional<std::string> ReadMember(zip_t* Archive, zip_uint64_t Index, TReadBudget& Budget)
{
    zip_stat_t Stat;
    zip_stat_init(&Stat);
    if (zip_stat_index(Archive, Index, 0, &Stat) != 0)
        return std::nullopt;
    constexpr zip_uint64_t SizesKnown = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
    if ((Stat.valid & SizesKnown) != SizesKnown || Stat.size > Budget.Inflated ||
        Stat.comp_size > Budget.Compressed)
        return std::nullopt;

    // Encrypted members and unknown methods fail here.
    TMemberFile Member(zip_fopen_index(Archive, Index, 0));
    if (!Member)
        return std::nullopt;

    // One byte of room past the declared size shows a member that inflates
    // to more than it declares. The checksum is tested only by the read that
    // reaches the end, so the loop goes on until zip_fread answers 0.
    std::string Data(static_cast<std::size_t>(Stat.size) + 1, '\0');
    zip_uint64_t Total = 0;
    for (;;) {
        const zip_int64_t Count = zip_fread(Member.get(), Data.data() + Total, Data.size() - Total);
        if (Count < 0)
            return std::nullopt;
        if (Count == 0)
            break;
        Total += static_cast<zip_uint64_t>(Count);
        if (Total > Stat.size)
            return std::nullopt;
    }
    if (Total != Stat.size)
        return std::nullopt;
    Data.resize(static_cast<std::size_t>(Total));
    Budget.Inflated -= Stat.size;
    Budget.Compressed -= Stat.comp_size;
    return Data;
}

TMemberRead ReadMatchingMembers(zip_t* Archive, std::string_view MemberName, std::size_t MaxBytes)
{
    const zip_int64_t EntryCount = zip_get_num_entries(Archive, 0);
    if (EntryCount < 0)
        return {TMemberReadStatus::Failed, {}, {}};

    const auto Cap = static_cast<zip_uint64_t>(MaxBytes);
    TReadBudget Budget{Cap, Cap > UINT64_MAX / 2 ? UINT64_MAX : 2 * Cap};
    TMemberRead Result{TMemberReadStatus::NoMember, {}, {}};
    for (zip_uint64_t Index = 0; Index < static_cast<zip_uint64_t>(EntryCount); ++Index) {
        // Raw bytes: the comparison folds ASCII letters only, so no name needs converting.
        const char* StoredName = zip_get_name(Archive, Index, ZIP_FL_ENC_RAW);
        if (!StoredName || !NameMatches(StoredName, MemberName))
            continue;
        std::optional<std::string> Data = ReadMember(Archive, Index, Budget);
        if (!Data)
            return {TMemberReadStatus::Failed, {}, {}};
        Result = {TMemberReadStatus::Read, std::move(*Data), {}};
    }
    return Result;
}

} // namespace

TMemberRead ReadTopLevelMember(const std::string& ArchiveUtf8Path, std::string_view MemberName,
                               std::size_t MaxBytes)
{
    const std::optional<TPackageFile> File = TPackageFile::Open(ArchiveUtf8Path);
    if (!File)
        return {TMemberReadStatus::Failed, {}, {}};
    const TFileIdentity& Identity = File->Identity();
    // Made before the archive, so it goes after it.
    TPackageSource SourceState(*File);
    zip_source_t* Source = zip_source_function_create(ReadPackageSource, &SourceState, nullptr);
    if (Source == nullptr)
        return {TMemberReadStatus::Failed, {}, Identity};
    // No ZIP_CHECKCONS: it refuses two members of the same name, which must be read.
    TArchive Archive(zip_open_from_source(Source, ZIP_RDONLY, nullptr));
    if (!Archive) {
        zip_source_free(Source); // still the caller's when the archive did not open
        return {TMemberReadStatus::Failed, {}, Identity};
    }
    TMemberRead Result = ReadMatchingMembers(Archive.get(), MemberName, MaxBytes);
    Result.Identity = Identity;
    return Result;
}

} // namespace Platform
