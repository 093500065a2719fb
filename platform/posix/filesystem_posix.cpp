#include "platform/filesystem.h"
#include "platform/posix/filesystem_posix.h"

#include "platform/fileerror.h"
#include "platform/posix/descriptor.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace Platform {

void ThrowFileError(const char* What, const std::string& Utf8Path, int ErrorNumber)
{
    throw TFileError(std::string(What) + " \"" + Utf8Path + "\": " + std::strerror(ErrorNumber));
}

namespace {

bool WriteAll(int Descriptor, std::string_view Data)
{
    while (!Data.empty()) {
        const ssize_t Count = ::write(Descriptor, Data.data(), Data.size());
        if (Count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Data.remove_prefix(static_cast<std::size_t>(Count));
    }
    return true;
}

// Reads from the start to the end of the file; on failure errno tells why.
// A read that asked for more than ExpectedSize and came back short at exactly
// that size has found the end: a file just written needs no second read to
// say so.
bool ReadAllFromStart(int Descriptor, std::string& Content, std::size_t ExpectedSize)
{
    // One byte of room past the expected size lets the read that finds the
    // end of the file be the last one.
    Content.resize(ExpectedSize + 1);
    std::size_t Total = 0;
    for (;;) {
        if (Total == Content.size())
            Content.resize(2 * Content.size());
        const std::size_t Asked = Content.size() - Total;
        const ssize_t Count = ::pread(Descriptor, Content.data() + Total, Asked, static_cast<off_t>(Total));
        if (Count == 0)
            break;
        if (Count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Total += static_cast<std::size_t>(Count);
        if (Total == ExpectedSize && static_cast<std::size_t>(Count) < Asked)
            break;
    }
    Content.resize(Total);
    return true;
}

constexpr unsigned long FuseMagic = 0x65735546; // FUSE_SUPER_MAGIC

// Whether the drive keeps a number for each file (PathOnIt, or else
// Descriptor, names a file on it). A FUSE driver that has none of its own
// (exfat-fuse, fusefat) gets one from the FUSE library for each spelling of a
// name it is asked for, and a new one once the kernel has forgotten the file.
// A FUSE drive is asked once: statfs can cost its driver a walk over its
// whole allocation map. Any other drive's answer is kept for a second only,
// as an unmounted drive's number passes on to the next one mounted, which
// may be FUSE; asking for each file cost ext4 a sum over every core's
// counters, a tenth of reading a package on 15 cores.
bool KeepsFileNumbers(dev_t Device, const char* PathOnIt, int Descriptor)
{
    using Clock = std::chrono::steady_clock;
    constexpr Clock::duration KeptFor = std::chrono::seconds(1);
    static std::mutex Mutex;
    static std::unordered_set<dev_t> FuseDevices;
    static std::unordered_map<dev_t, Clock::time_point> NumberingDevices;
    const Clock::time_point Now = Clock::now();
    {
        const std::lock_guard<std::mutex> Lock(Mutex);
        if (FuseDevices.contains(Device))
            return false;
        const auto Known = NumberingDevices.find(Device);
        if (Known != NumberingDevices.end() && Now - Known->second < KeptFor)
            return true;
    }
    struct statfs Info {};
    const int Asked = PathOnIt ? ::statfs(PathOnIt, &Info) : ::fstatfs(Descriptor, &Info);
    if (Asked != 0)
        return false;
    const bool Fuse = static_cast<unsigned long>(Info.f_type) == FuseMagic;
    const std::lock_guard<std::mutex> Lock(Mutex);
    if (Fuse) {
        NumberingDevices.erase(Device);
        FuseDevices.insert(Device);
        return false;
    }
    NumberingDevices[Device] = Now;
    return true;
}

TFileIdentity IdentityOf(const struct stat& Status, bool KeepsNumbers)
{
    TFileIdentity Identity;
    Identity.Device = static_cast<std::uint64_t>(Status.st_dev);
    Identity.FileNumber = KeepsNumbers ? static_cast<std::uint64_t>(Status.st_ino) : 0;
    Identity.Size = static_cast<std::uint64_t>(Status.st_size);
    Identity.ModificationTime =
        static_cast<std::int64_t>(Status.st_mtim.tv_sec) * 1'000'000'000 + Status.st_mtim.tv_nsec;
    return Identity;
}

} // namespace

std::optional<TFileIdentity> FileIdentityOf(const std::string& Utf8Path)
{
    struct stat Status {};
    if (::stat(Utf8Path.c_str(), &Status) != 0)
        return std::nullopt;
    return IdentityOf(Status, KeepsFileNumbers(Status.st_dev, Utf8Path.c_str(), -1));
}

std::optional<TFileIdentity> FileIdentityOfOpenFile(int Descriptor)
{
    struct stat Status {};
    if (::fstat(Descriptor, &Status) != 0)
        return std::nullopt;
    return IdentityOf(Status, KeepsFileNumbers(Status.st_dev, nullptr, Descriptor));
}

std::string TemporaryFolder()
{
    for (const char* Name : {"TEMP", "TMP", "TMPDIR"}) {
        const char* Value = std::getenv(Name);
        if (Value && *Value)
            return Value;
    }
    return "/tmp";
}

// unlink, unlike std::filesystem::remove, leaves an empty folder of that name.
void RemoveFile(const std::string& Utf8Path) noexcept
{
    ::unlink(Utf8Path.c_str());
}

std::string ReadWholeFile(const std::string& Utf8Path)
{
    TDescriptor File(::open(Utf8Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (File.Get() < 0)
        ThrowFileError("Unable to open file", Utf8Path, errno);
    struct stat Status {};
    const std::size_t ExpectedSize =
        ::fstat(File.Get(), &Status) == 0 && Status.st_size > 0 ? static_cast<std::size_t>(Status.st_size) : 0;
    std::string Content;
    if (!ReadAllFromStart(File.Get(), Content, ExpectedSize))
        ThrowFileError("Unable to read file", Utf8Path, errno);
    return Content;
}

void WriteWholeFile(const std::string& Utf8Path, std::string_view Data)
{
    // O_NOFOLLOW: a link planted at the path is never written through. The
    // scratch file is removed after every read, so it is nearly always new.
    constexpr int Flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
    int Descriptor = ::open(Utf8Path.c_str(), Flags | O_EXCL, 0600);
    if (Descriptor < 0 && errno == EEXIST)
        Descriptor = ::open(Utf8Path.c_str(), Flags | O_TRUNC, 0600);
    TDescriptor File(Descriptor);
    if (File.Get() < 0)
        ThrowFileError("Unable to create file", Utf8Path, errno);
    if (!WriteAll(File.Get(), Data))
        ThrowFileError("Unable to write file", Utf8Path, errno);
}

TPassThroughResult PassThroughNewFileAt(int Folder, const std::string& Name, const std::string& Utf8Path,
                                        std::string_view Data, std::string& Content)
{
    // O_EXCL makes the file new, so its mode is 0600 without a chmod, and a
    // link planted at the path counts as something already there.
    TDescriptor File(::openat(Folder, Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (File.Get() < 0) {
        if (errno == EEXIST)
            return TPassThroughResult::Occupied;
        if (errno == ENOENT && Folder != AT_FDCWD)
            return TPassThroughResult::FolderGone;
        ThrowFileError("Unable to create file", Utf8Path, errno);
    }
    if (!WriteAll(File.Get(), Data)) {
        const int ErrorNumber = errno;
        ::unlinkat(Folder, Name.c_str(), 0);
        ThrowFileError("Unable to write file", Utf8Path, ErrorNumber);
    }
    if (!ReadAllFromStart(File.Get(), Content, Data.size())) {
        const int ErrorNumber = errno;
        ::unlinkat(Folder, Name.c_str(), 0);
        ThrowFileError("Unable to read file", Utf8Path, ErrorNumber);
    }
    ::unlinkat(Folder, Name.c_str(), 0);
    return TPassThroughResult::Read;
}

TPassThroughResult PassThroughNewFile(const std::string& Utf8Path, std::string_view Data, std::string& Content)
{
    return PassThroughNewFileAt(AT_FDCWD, Utf8Path, Utf8Path, Data, Content);
}

} // namespace Platform
