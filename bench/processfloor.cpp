/*
 * Times the reading of a list of packages split over several processes, each a fresh run of this
 * same program. The constructor writes the paths to a file; Pass starts the parts, waits until
 * each is ready, releases them together and adds up what they report. In a child, IsFloorPart
 * recognises the arguments and RunFloorPart does the work. The two sides meet only in the argument
 * order, three fixed descriptors and the report line, so a change to one needs the same change in
 * the other.
 */
#include "bench/processfloor.h"

#include "platform/filesystem.h"
#include "platform/posix/filesystem_posix.h"
#include "platform/threadpriority.h"
#include "util/songinfo.h"

#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The descriptors a floor part finds open: the signal to go (closed by the
// parent), the line saying it is ready, and where it tells its rows.
constexpr int GoDescriptor = 3;
constexpr int ReadyDescriptor = 4;
constexpr int RowsDescriptor = 5;

constexpr std::string_view PartArgument = "--floor-part";

// The message is made from errno, so the condition has to be a call that sets it, with nothing in
// between to overwrite it.
void Require(bool Condition, const std::string& What)
{
    if (!Condition)
        throw std::runtime_error(What + ": " + std::strerror(errno));
}

std::string MakeFolder()
{
    std::string Template = Platform::TemporaryFolder() + "/vorsk-bench-floor-XXXXXX";
    // mkdtemp replaces the X's in place, so Template then holds the real name.
    Require(::mkdtemp(Template.data()) != nullptr, "cannot make " + Template);
    return Template;
}

// Plain libzip, as any program would read one member: the first entry named
// info.dat in any letter case, into a buffer kept from package to package.
bool ReadInfoFile(const std::string& Path, std::string& Data)
{
    int Error = 0;
    zip_t* Archive = zip_open(Path.c_str(), ZIP_RDONLY, &Error);
    if (Archive == nullptr)
        return false;
    bool Read = false;
    const zip_int64_t Index = zip_name_locate(Archive, "info.dat", ZIP_FL_NOCASE);
    zip_stat_t Stat;
    if (Index >= 0 && zip_stat_index(Archive, static_cast<zip_uint64_t>(Index), 0, &Stat) == 0) {
        if (zip_file_t* Member = zip_fopen_index(Archive, static_cast<zip_uint64_t>(Index), 0)) {
            Data.resize(static_cast<std::size_t>(Stat.size));
            const zip_int64_t Count = zip_fread(Member, Data.data(), Data.size());
            // A member that yields fewer bytes than its stated size counts as unread.
            Read = Count == static_cast<zip_int64_t>(Stat.size);
            zip_fclose(Member);
        }
    }
    // Closes the archive without writing anything back.
    zip_discard(Archive);
    return Read;
}

std::vector<std::string> ReadLines(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::vector<std::string> Lines;
    for (std::string Line; std::getline(In, Line);)
        Lines.push_back(Line);
    return Lines;
}

// What this process has spent so far.
double OwnProcessorMilliseconds()
{
    rusage Usage{};
    ::getrusage(RUSAGE_SELF, &Usage);
    const auto Milliseconds = [](const timeval& Time) {
        return static_cast<double>(Time.tv_sec) * 1e3 + static_cast<double>(Time.tv_usec) / 1e3;
    };
    return Milliseconds(Usage.ru_utime) + Milliseconds(Usage.ru_stime);
}

} // namespace

TProcessFloor::TProcessFloor(const std::vector<std::string>& Paths, int Processes)
    : Folder_(MakeFolder()), PathList_(Folder_ + "/paths"), Processes_(Processes)
{
    std::ofstream Out(PathList_, std::ios::binary);
    for (const std::string& Path : Paths)
        Out << Path << '\n';
    Require(static_cast<bool>(Out), "cannot write " + PathList_);
}

TProcessFloor::~TProcessFloor()
{
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code Ignored;
    std::filesystem::remove_all(Folder_, Ignored);
}

double TProcessFloor::Pass(int& Rows, double& Processor)
{
    int Go[2], Ready[2], Told[2];
    // Close-on-exec leaves a child only the copies made by dup2 below. Were a child to inherit the
    // write end of Go, closing it in the parent would not end the parts' wait.
    Require(::pipe2(Go, O_CLOEXEC) == 0 && ::pipe2(Ready, O_CLOEXEC) == 0 && ::pipe2(Told, O_CLOEXEC) == 0,
            "pipe");
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Go[0], GoDescriptor);
    posix_spawn_file_actions_adddup2(&Actions, Ready[1], ReadyDescriptor);
    posix_spawn_file_actions_adddup2(&Actions, Told[1], RowsDescriptor);
    const std::string Parts = std::to_string(Processes_);
    std::vector<pid_t> Children;
    for (int Part = 0; Part < Processes_; ++Part) {
        const std::string Number = std::to_string(Part);
        std::string Program = "vorsk-bench";
        std::string Flag(PartArgument);
        char* Arguments[] = {Program.data(), Flag.data(), const_cast<char*>(Number.c_str()),
                             const_cast<char*>(Parts.c_str()), PathList_.data(), nullptr};
        pid_t Child = 0;
        // posix_spawn returns its error rather than setting errno, so it is stored there for
        // Require to report.
        errno = ::posix_spawn(&Child, "/proc/self/exe", &Actions, nullptr, Arguments, environ);
        Require(errno == 0, "cannot start a floor part");
        Children.push_back(Child);
    }
    // The parent gives up its copies of the children's ends. While it held a write end, reading
    // the reports would never come to an end, and a part that died early would leave the wait for
    // readiness hanging.
    posix_spawn_file_actions_destroy(&Actions);
    ::close(Go[0]);
    ::close(Ready[1]);
    ::close(Told[1]);

    char Byte;
    for (int Part = 0; Part < Processes_; ++Part)
        Require(::read(Ready[0], &Byte, 1) == 1, "a floor part did not get ready");
    // The clock starts once every part has sent its byte, so starting the processes is not
    // counted. Closing the write end then releases them all at once.
    const auto Start = std::chrono::steady_clock::now();
    ::close(Go[1]);
    std::string Report;
    char Buffer[256];
    // The end of the pipe comes when the last part has closed its descriptor, normally by exiting.
    for (ssize_t Count; (Count = ::read(Told[0], Buffer, sizeof Buffer)) > 0;)
        Report.append(Buffer, static_cast<std::size_t>(Count));
    bool AllWell = true;
    for (const pid_t Child : Children) {
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        // Goes on after a failure so that each child is still waited for and none stays a zombie.
        AllWell = AllWell && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    }
    const auto Stop = std::chrono::steady_clock::now();
    ::close(Ready[0]);
    ::close(Told[0]);
    if (!AllWell)
        throw std::runtime_error("a floor part failed");
    // A line from each part: its rows and what it spent after the signal.
    Rows = 0;
    Processor = 0;
    // For example, "120 35.5" and "118 33.25" on two lines give 238 rows and 68.75 ms.
    for (std::size_t At = 0; At < Report.size();) {
        const std::size_t End = Report.find('\n', At);
        const std::string Line = Report.substr(At, End - At);
        Rows += std::atoi(Line.c_str());
        const std::size_t Blank = Line.find(' ');
        if (Blank != std::string::npos)
            Processor += std::atof(Line.c_str() + Blank + 1);
        At = End == std::string::npos ? Report.size() : End + 1;
    }
    return std::chrono::duration<double, std::milli>(Stop - Start).count();
}

bool IsFloorPart(int ArgumentCount, char** Arguments)
{
    // Five counts the program name, the flag, the part's number, the number of parts and the path
    // list.
    return ArgumentCount == 5 && Arguments[1] == PartArgument;
}

// Returns the exit status that Pass checks: anything but 0 makes the whole pass throw.
int RunFloorPart(int, char** Arguments)
{
    const int Part = std::atoi(Arguments[2]);
    const int Parts = std::atoi(Arguments[3]);
    const std::vector<std::string> Paths = ReadLines(Arguments[4]);
    // Multiplying before dividing makes neighbouring parts meet without gap or overlap: 10 paths
    // in 4 parts give 0-2, 2-5, 5-7 and 7-10, the end not included.
    const std::size_t First = Paths.size() * static_cast<std::size_t>(Part) / static_cast<std::size_t>(Parts);
    const std::size_t End = Paths.size() * static_cast<std::size_t>(Part + 1) / static_cast<std::size_t>(Parts);
    // As intake's workers run, so that both meet the same competition.
    ::setpriority(PRIO_PROCESS, 0, Platform::BackgroundNiceness(::getpriority(PRIO_PROCESS, 0)));
    const std::string Folder = MakeFolder();
    const int Held = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Held < 0)
        return 1;

    // Sent only after the path list is read and the folder is open, which keeps both out of the
    // measured time.
    const char Byte = 1;
    if (::write(ReadyDescriptor, &Byte, 1) != 1)
        return 1;
    char Ignored;
    // Nothing is ever written to this pipe; read blocks until the parent closes its end, then
    // returns 0.
    while (::read(GoDescriptor, &Ignored, 1) > 0) {
    }
    // Starting a program is not the work measured.
    const double ProcessorAtGo = OwnProcessorMilliseconds();

    int Rows = 0;
    std::size_t Seen = 0;
    std::string Data;
    std::string Content;
    const std::string ScratchPath = Folder + "/info.dat";
    for (std::size_t Index = First; Index < End; ++Index) {
        // An unreadable package is passed over and adds no row, while a failure of the scratch
        // file below ends the part.
        if (!ReadInfoFile(Paths[Index], Data))
            continue;
        if (Platform::PassThroughNewFileAt(Held, "info.dat", ScratchPath, Data, Content) !=
            Platform::TPassThroughResult::Read)
            return 1;
        const TSongInfo Info = ScanSongInfo(Content);
        Seen += Info.SongName.size();
        ++Rows;
    }
    ::close(Held);
    ::rmdir(Folder.c_str());
    const std::string Line =
        std::to_string(Rows) + " " + std::to_string(OwnProcessorMilliseconds() - ProcessorAtGo) + "\n";
    // One write of a line this short is atomic on a pipe, so the parts' lines cannot mix.
    const bool Told = ::write(RowsDescriptor, Line.data(), Line.size()) == static_cast<ssize_t>(Line.size());
    // Rows without a single non-empty song name count as a failure; a part that read no rows at
    // all does not.
    return Told && (Seen > 0 || Rows == 0) ? 0 : 1;
}
