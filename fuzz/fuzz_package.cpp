// The package reader from archive bytes on disk to a row or a skip. Each
// input is written to a private folder; TEMP points into it. After the read
// the scratch folder must be empty, nothing else in the private folder may
// have changed, and the row must be the scan of the member that the archive
// reader sees.

#include "platform/archive/archivemember.h"
#include "platform/archive/songpackagereader.h"
#include "platform/fileerror.h"
#include "platform/scratchfolder.h"
#include "util/songinfo.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& What)
{
    std::fprintf(stderr, "%s\n", What.c_str());
    std::abort();
}

std::string ReadBytes(const fs::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Content;
    Content << In.rdbuf();
    return Content.str();
}

// Used as a static of the fuzz entry point, so one folder serves every input and goes at normal
// exit. Fail aborts, which skips the destructor, so after a failure package.zip still holds the
// input that caused it.
class TPrivateFolder {
public:
    TPrivateFolder()
    {
        const char* Base = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkdtemp overwrites the six X in place, so the text must
        // be writable and holds the real path afterwards.
        std::string Template = std::string(Base && *Base ? Base : "/tmp") + "/vorsk-fuzz-XXXXXX";
        if (!::mkdtemp(Template.data()))
            Fail("cannot make a private folder");
        Root = Template;
        Temp = Root / "temp";
        Package = Root / "package.zip";
        fs::create_directory(Temp);
        ::setenv("TEMP", Temp.c_str(), 1);
    }
    ~TPrivateFolder()
    {
        std::error_code Ignored;
        fs::remove_all(Root, Ignored);
    }

    fs::path Root;
    fs::path Temp;
    fs::path Package;
};

// Holds no content, so the package's bytes are compared separately.
struct TEntry {
    fs::file_type Type;
    std::uintmax_t Size;
    fs::file_time_type Written;
    bool operator==(const TEntry&) const = default;
};

// Everything under Root but what lies inside Skip.
std::map<fs::path, TEntry> Snapshot(const fs::path& Root, const fs::path& Skip)
{
    std::map<fs::path, TEntry> Entries;
    for (auto It = fs::recursive_directory_iterator(Root); It != fs::recursive_directory_iterator(); ++It) {
        // Looks at a link itself, not at its target, so a file replaced by a link to an equal one
        // still shows.
        const fs::file_status Status = It->symlink_status();
        const bool IsFile = Status.type() == fs::file_type::regular;
        // Skip's own time is blanked, because making and removing a file inside it changes that
        // time. Its type is kept, so its disappearance still counts as a change.
        Entries[It->path()] = {Status.type(), IsFile ? It->file_size() : 0,
                               It->path() == Skip ? fs::file_time_type{} : It->last_write_time()};
        if (It->path() == Skip)
            It.disable_recursion_pending();
    }
    return Entries;
}

void ExpectEmptyFolder(const fs::path& Folder, const char* What)
{
    // Tested first, since directory_iterator throws on a missing folder.
    if (!fs::is_directory(Folder))
        Fail(std::string(What) + " is gone: " + Folder.string());
    for (const auto& Entry : fs::directory_iterator(Folder))
        Fail(std::string(What) + " keeps " + Entry.path().string());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static TPrivateFolder Private;
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    {
        // The enclosing block closes the stream, so the bytes are on disk before the first
        // snapshot and the read.
        std::ofstream Out(Private.Package, std::ios::binary | std::ios::trunc);
        Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
        if (!Out)
            Fail("cannot write the package");
    }

    try {
        // Destroyed at the end of the try block, so the check of Temp at the bottom sees what its
        // destructor left.
        Platform::TScratchFolder Scratch;
        const fs::path ScratchFolder = Scratch.Path();
        // Taken after Path() has been asked, so that the scratch folder is already part of the
        // picture.
        const auto Before = Snapshot(Private.Root, ScratchFolder);

        const std::optional<Platform::TSongPackage> Row = Platform::ReadSongPackage(Private.Package.string(), Scratch);

        ExpectEmptyFolder(ScratchFolder, "the scratch folder");
        if (Snapshot(Private.Root, ScratchFolder) != Before)
            Fail("something outside the scratch folder changed");
        if (ReadBytes(Private.Package) != Bytes)
            Fail("the package changed");

        // A second read with the same name and limit, straight into memory, gives the expected
        // answer.
        const Platform::TMemberRead Member =
            Platform::ReadTopLevelMember(Private.Package.string(), Platform::InfoFileName, Platform::MaxInfoFileBytes);
        // NoMember and Failed both have to give no row.
        if (Row.has_value() != (Member.Status == Platform::TMemberReadStatus::Read))
            Fail("a row without a member, or a member without a row");
        // Info went through a scratch file and Member.Data did not, so a byte lost or altered on
        // that way shows here if it changes the scan.
        if (Row && Row->Info != ScanSongInfo(Member.Data))
            Fail("the row is not the scan of the member");
    } catch (const TFileError& Error) {
        // Damaged input has to end as a skip, so even a reported file error counts as a failure.
        Fail(std::string("TFileError: ") + Error.what());
    }
    ExpectEmptyFolder(Private.Temp, "the temporary folder");
    return 0;
}
