/*
 * Makes an image file, formats it and mounts it by running the system's own tools as child
 * processes. The constructor checks what it needs, creates the image and hands over to Mount,
 * which runs the tools for the chosen kind through Run. The first step that fails leaves its
 * reason in Failure_ and Mounted_ false, so callers must ask Mounted() before using the path. The
 * destructor undoes only what was reached: first the mount, then the loop device.
 */
#include "tests/support/mountedimage.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// 64 shifted left by 20 bits is 67,108,864 bytes.
constexpr auto ImageSize = std::uintmax_t{64} << 20;
// The type that Linux's statfs reports for a FUSE file system.
constexpr long FuseMagic = 0x65735546;

// Where Debian puts the tools, also when PATH lacks the sbin folders.
std::string ProgramPath(const std::string& Name)
{
    std::string Folders = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The added folders come last, so a tool found through PATH wins. With PATH unset the list
    // begins with a colon, and the empty piece before it is skipped below.
    Folders += ":/usr/sbin:/sbin:/usr/bin:/bin";
    std::istringstream Each(Folders);
    for (std::string Folder; std::getline(Each, Folder, ':');) {
        const std::string Candidate = Folder + "/" + Name;
        if (!Folder.empty() && ::access(Candidate.c_str(), X_OK) == 0)
            return Candidate;
    }
    return {};
}

} // namespace

TMountedImage::TMountedImage(TKind Kind, const std::filesystem::path& Folder)
    : Folder_(Folder), Image_((Folder / "drive.img").string()), MountPoint_((Folder / "drive").string())
{
    if (::geteuid() != 0) {
        Failure_ = "mounting a test image needs root (losetup, FUSE mounts for other users' files)";
        return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        Failure_ = std::string("/dev/fuse cannot be opened: ") + std::strerror(errno);
        return;
    }
    std::error_code Error;
    std::filesystem::create_directory(MountPoint_, Error);
    { std::ofstream(Image_, std::ios::binary); }
    // The file was just created empty, and this gives it its full size before a tool formats it.
    std::filesystem::resize_file(Image_, ImageSize, Error);
    if (Error) {
        Failure_ = "cannot make the image: " + Error.message();
        return;
    }
    Mount(Kind);
}

void TMountedImage::Mount(TKind Kind)
{
    switch (Kind) {
    case TKind::FatThroughFusefat:
        if (!Run({"mkfs.vfat", "-F", "32", Image_}) || !Run({"fusefat", "-o", "rw+", Image_, MountPoint_}))
            return;
        break;
    case TKind::ExfatThroughExfatFuse:
        // exfat-fuse reads block devices only.
        if (!Run({"mkfs.exfat", Image_}) || !Run({"losetup", "--find", "--show", Image_}, &LoopDevice_))
            return;
        // losetup prints the device name with a line end, so "/dev/loop3\n" becomes "/dev/loop3",
        // fit to be an argument for the mount and the later detach.
        while (!LoopDevice_.empty() && (LoopDevice_.back() == '\n' || LoopDevice_.back() == ' '))
            LoopDevice_.pop_back();
        if (!Run({"mount.exfat-fuse", LoopDevice_, MountPoint_}))
            return;
        break;
    case TKind::NtfsThroughNtfs3g:
        if (!Run({"mkntfs", "-F", "-Q", Image_}) || !Run({"ntfs-3g", Image_, MountPoint_}))
            return;
        break;
    }
    struct statfs Info {};
    // A plain folder also answers statfs, with the type of the file system below it, so the type
    // must match before the mount counts.
    Mounted_ = ::statfs(MountPoint_.c_str(), &Info) == 0 && Info.f_type == FuseMagic;
    if (!Mounted_)
        Failure_ = "the driver reported success, but no FUSE file system is mounted at " + MountPoint_;
}

TMountedImage::~TMountedImage()
{
    // Up to 50 tries with 100 ms between them give the unmount about five seconds.
    if (Mounted_) {
        // A file the test still has open keeps the mount busy for a moment.
        for (int Attempt = 0; Attempt < 50 && !Run({"fusermount", "-u", MountPoint_}); ++Attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Does not depend on Mounted_: a device attached before a failed mount must be detached too.
    if (!LoopDevice_.empty()) {
        // The driver lets go of the device just after the unmount.
        for (int Attempt = 0; Attempt < 50 && !Run({"losetup", "--detach", LoopDevice_}); ++Attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Runs a tool, its output going to a file of the test's own: a driver that
// goes on running in the background would hold a pipe open.
bool TMountedImage::Run(const std::vector<std::string>& Command, std::string* Output)
{
    const std::string Program = ProgramPath(Command.front());
    if (Program.empty()) {
        Failure_ = Command.front() + " is not installed";
        return false;
    }
    const std::string Log = (Folder_ / "tool-output.txt").string();
    const pid_t Child = ::fork();
    if (Child == 0) {
        // The descriptors close on exec, while the copies that dup2 makes on 0, 1 and 2 stay open
        // for the tool. O_TRUNC drops the previous tool's output.
        const int Out = ::open(Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int Nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        // _exit ends the child without running the exit handlers or flushing the stream buffers it
        // inherited from the test process. The parent sees 127 as a failure.
        if (Out < 0 || Nothing < 0 || ::dup2(Nothing, 0) < 0 || ::dup2(Out, 1) < 0 || ::dup2(Out, 2) < 0)
            ::_exit(127);
        std::vector<char*> Arguments;
        for (const std::string& Argument : Command)
            Arguments.push_back(const_cast<char*>(Argument.c_str()));
        // execv finds the end of the arguments by this null pointer.
        Arguments.push_back(nullptr);
        ::execv(Program.c_str(), Arguments.data());
        ::_exit(127);
    }
    int Status = 0;
    // A failed fork gives -1 and skips the wait. Only the direct child is waited for, not a driver
    // it leaves running.
    const bool Ran = Child > 0 && ::waitpid(Child, &Status, 0) == Child;
    std::ifstream Written(Log, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string Text((std::istreambuf_iterator<char>(Written)), std::istreambuf_iterator<char>());
    if (Output)
        *Output = Text;
    // A tool ended by a signal counts as failed, as does any nonzero exit status.
    if (Ran && WIFEXITED(Status) && WEXITSTATUS(Status) == 0)
        return true;
    std::string Line;
    for (const std::string& Argument : Command)
        Line += (Line.empty() ? "" : " ") + Argument;
    Failure_ = Line + " failed: " + Text;
    return false;
}
