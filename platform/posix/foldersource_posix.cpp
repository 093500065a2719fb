#include "platform/foldersource.h"

#include "platform/posix/mountinfo.h"
#include "platform/posix/renamefile_posix.h"
#include "util/asciicase.h"
#include "util/unicodetext.h"

#include <cerrno>
#include <clocale>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <locale.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <wctype.h>

namespace Platform {

namespace {

locale_t Utf8Locale()
{
    static const locale_t Locale = [] {
        for (const char* Name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (const locale_t Found = ::newlocale(LC_CTYPE_MASK, Name, locale_t{}))
                return Found;
        return locale_t{};
    }();
    return Locale;
}

// The code point of the two- or three-byte sequence at Text[Index], that is
// one of the Basic Multilingual Plane, or 0 with Length 1 for anything else.
char32_t BasicCodePointAt(std::string_view Text, std::size_t Index, std::size_t& Length)
{
    const TUtf8Sequence Sequence = Utf8SequenceAt(Text, Index);
    const bool Basic = Sequence.Length == 2 || Sequence.Length == 3;
    Length = Basic ? Sequence.Length : 1;
    return Basic ? Sequence.CodePoint : 0;
}

std::string ReadText(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

// The first sector of a device or image, read without waiting on it.
std::string FirstSectorOf(const std::string& Path)
{
    const int Descriptor = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (Descriptor < 0)
        return {};
    std::string Sector(512, '\0');
    const ssize_t Read = ::pread(Descriptor, Sector.data(), Sector.size(), 0);
    ::close(Descriptor);
    Sector.resize(Read > 0 ? static_cast<std::size_t>(Read) : 0);
    return Sector;
}

// A FUSE mount of a device or image names no file system; udev has probed
// the device (readable by every user), and the boot sector tells where it may
// be read.
std::string FileSystemOfSource(const std::string& Source)
{
    struct stat Status {};
    if (::stat(Source.c_str(), &Status) != 0)
        return {};
    if (S_ISBLK(Status.st_mode)) {
        std::istringstream Udev(ReadText("/run/udev/data/b" + std::to_string(major(Status.st_rdev)) + ":" +
                                         std::to_string(minor(Status.st_rdev))));
        constexpr std::string_view Key = "E:ID_FS_TYPE=";
        for (std::string Line; std::getline(Udev, Line);)
            if (Line.starts_with(Key))
                if (std::string Named = FileSystemOfProbedType(std::string_view(Line).substr(Key.size()));
                    !Named.empty())
                    return Named;
    }
    if (!S_ISBLK(Status.st_mode) && !S_ISREG(Status.st_mode))
        return {};
    return FileSystemOfBootSector(FirstSectorOf(Source));
}

std::string FuseFileSystem(dev_t Device)
{
    const std::optional<TMountEntry> Mount =
        MountOfDevice(ReadText("/proc/self/mountinfo"), major(Device), minor(Device));
    if (!Mount)
        return {};
    const std::string_view Type = Mount->FileSystemType;
    if (const std::size_t Dot = Type.find('.'); Dot != std::string_view::npos)
        return FileSystemOfFuseSubtype(Type.substr(Dot + 1));
    if (Type == "fuse" || Type == "fuseblk")
        return FileSystemOfSource(Mount->Source);
    return {};
}

// "FAT", "exFAT" or "NTFS" for a folder on a drive that Windows also reads,
// whether the kernel or a FUSE driver serves it; empty for any other.
std::string WindowsDriveOf(const std::string& Folder, dev_t Device)
{
    struct statfs Info {};
    if (::statfs(Folder.c_str(), &Info) != 0)
        return {};
    switch (static_cast<unsigned long>(Info.f_type)) {
    case 0x4d44: // MSDOS_SUPER_MAGIC, vfat and msdos
        return "FAT";
    case 0x2011BAB0: // EXFAT_SUPER_MAGIC
        return "exFAT";
    case 0x5346544e: // NTFS_SB_MAGIC, the older ntfs driver
    case 0x7366746e: // ntfs3
        return "NTFS";
    case 0x65735546: // FUSE_SUPER_MAGIC
        return FuseFileSystem(Device);
    default:
        return {};
    }
}

// Whether this program may change names in the folder: access() asks the
// kernel with this process's own rights, read-only mounts included.
TFolderState::TWriting WritingIn(const std::string& Folder)
{
    if (::access(Folder.c_str(), W_OK | X_OK) == 0)
        return TFolderState::TWriting::Allowed;
    return errno == EROFS ? TFolderState::TWriting::ReadOnlyDrive : TFolderState::TWriting::NoPermission;
}

// The longest name in bytes a drive with Linux's rules holds; drives that
// Windows reads count 255 UTF-16 units whatever their driver says.
std::size_t LongestNameIn(const std::string& Folder)
{
    struct statvfs Info {};
    if (::statvfs(Folder.c_str(), &Info) != 0 || Info.f_namemax == 0)
        return 255;
    return static_cast<std::size_t>(Info.f_namemax);
}

std::string WithLetterCaseSwapped(std::string_view Name)
{
    std::string Swapped(Name);
    for (char& Character : Swapped)
        Character = Character == AsciiSmall(Character) ? AsciiCapital(Character) : AsciiSmall(Character);
    return Swapped;
}

// Asks the file system: a name of the folder with its letter case swapped
// finds the file, though the folder holds no such name.
bool IgnoresCaseByAnswer(const std::string& Folder, const TFolderState& State)
{
    for (const auto& [Key, Name] : State.NamesByKey) {
        const std::string Swapped = WithLetterCaseSwapped(Name);
        if (Swapped == Name)
            continue;
        if (State.NamesByKey.contains(Swapped))
            return false;
        struct stat Status {};
        return ::lstat((Folder + "/" + Swapped).c_str(), &Status) == 0;
    }
    return false;
}

} // namespace

std::string UpperCasedName(std::string_view Utf8Name)
{
    const locale_t Locale = Utf8Locale();
    std::string Upper;
    Upper.reserve(Utf8Name.size());
    for (std::size_t Index = 0; Index < Utf8Name.size();) {
        const char Character = Utf8Name[Index];
        if (static_cast<unsigned char>(Character) < 0x80) {
            Upper += AsciiCapital(Character);
            ++Index;
            continue;
        }
        std::size_t Length = 1;
        const char32_t CodePoint = BasicCodePointAt(Utf8Name, Index, Length);
        if (CodePoint == 0 || Locale == locale_t{}) {
            Upper.append(Utf8Name.substr(Index, Length));
            Index += Length;
            continue;
        }
        auto Upcased = static_cast<char32_t>(::towupper_l(static_cast<wint_t>(CodePoint), Locale));
        if (Upcased > 0xFFFF || (Upcased >= 0xD800 && Upcased <= 0xDFFF))
            Upcased = CodePoint;
        AppendUtf8(Upper, Upcased);
        Index += Length;
    }
    return Upper;
}

TFolderState ReadFolderState(const std::string& Utf8Folder)
{
    TFolderState State;
    const std::string Folder = Utf8Folder.empty() ? std::string(".") : Utf8Folder;
    struct stat Status {};
    if (::stat(Folder.c_str(), &Status) != 0 || !S_ISDIR(Status.st_mode))
        return State;
    State.Rules.DriveName = WindowsDriveOf(Folder, Status.st_dev);
    State.Rules.WindowsNames = !State.Rules.DriveName.empty();
    if (!State.Rules.WindowsNames)
        State.Rules.MaxNameLength = LongestNameIn(Folder);
    State.Writing = WritingIn(Folder);
    // Windows cannot tell apart names that differ only in letter case, even
    // where its drive's Linux driver can (ntfs-3g).
    State.IgnoresCase = State.Rules.WindowsNames;
    std::vector<std::string> Names;
    if (!SystemRenameCalls().Names(Folder, Names)) {
        State.Presence = TFolderState::TPresence::Unlisted;
        return State;
    }
    State.Presence = TFolderState::TPresence::Listed;
    State.NamesByKey.reserve(Names.size());
    if (!State.IgnoresCase) {
        for (std::string& Name : Names)
            State.NamesByKey.emplace(Name, Name);
        State.IgnoresCase = IgnoresCaseByAnswer(Folder, State);
        if (!State.IgnoresCase)
            return State;
        State.NamesByKey.clear();
    }
    for (std::string& Name : Names)
        State.NamesByKey.emplace(UpperCasedName(Name), std::move(Name));
    return State;
}

} // namespace Platform
