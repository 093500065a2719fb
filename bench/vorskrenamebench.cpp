// vorsk-rename-bench: a dry run of the real vorsk-rename over a corpus folder
// against the parallel floor of the same files, in alternating rounds.
//
//   vorsk-rename-bench --program BUILD/cli/vorsk-rename --corpus DIR [--rounds R] [--cold]
//
// The parallel floor reads every file of the folder that the program reads,
// in the same order, straight into memory and scans it, on as many threads as
// the program and the window's intake have, the results taken in order, and
// nothing else. The dry run is the program started as a script starts it,
// its report going to /dev/null: wall time from start to end of the process,
// and its peak resident memory; and the same run inside this process, which
// like the floor finds its libraries loaded and its memory mapped, so that
// the two differ only in what the program does beyond reading. --cold drops
// the files from the page cache before each pass.

#include "cli/inputfiles.h"
#include "cli/orderedreading.h"
#include "cli/renamecommand.h"
#include "platform/archive/songpackagereader.h"
#include "platform/localtimezone.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

struct TOptions {
    std::string Program;
    std::string Corpus;
    int Rounds = 5;
    bool Cold = false;
};

bool ParseOptions(int Count, char** Arguments, TOptions& Options)
{
    for (int Index = 1; Index < Count; ++Index) {
        const std::string Argument = Arguments[Index];
        const bool HasValue = Index + 1 < Count;
        if (Argument == "--program" && HasValue)
            Options.Program = Arguments[++Index];
        else if (Argument == "--corpus" && HasValue)
            Options.Corpus = Arguments[++Index];
        else if (Argument == "--rounds" && HasValue)
            Options.Rounds = std::max(1, std::atoi(Arguments[++Index]));
        else if (Argument == "--cold")
            Options.Cold = true;
        else
            return false;
    }
    return !Options.Program.empty() && !Options.Corpus.empty();
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const std::size_t Middle = Values.size() / 2;
    return Values.size() % 2 != 0 ? Values[Middle] : (Values[Middle - 1] + Values[Middle]) / 2;
}

double MillisecondsSince(TClock::time_point Start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
}

void Evict(const std::vector<std::string>& Paths)
{
    for (const std::string& Path : Paths) {
        const int File = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
        if (File < 0)
            continue;
        ::posix_fadvise(File, 0, 0, POSIX_FADV_DONTNEED);
        ::close(File);
    }
}

double ProcessorMilliseconds(const rusage& Usage)
{
    return static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e3;
}

// Wall time and what this process spent on every core, which other programs
// on the machine disturb less.
struct TTimes {
    double Milliseconds = 0;
    double ProcessorMilliseconds = 0;
};

TTimes ParallelFloor(const std::vector<std::string>& Paths, std::size_t& Packages)
{
    Packages = 0;
    rusage Before{};
    ::getrusage(RUSAGE_SELF, &Before);
    const auto Start = TClock::now();
    ReadInOrder(
        Paths, &Platform::ReadSongPackageInMemory,
        [&Packages](std::size_t, std::optional<Platform::TSongPackage> Package) { Packages += Package ? 1 : 0; },
        [](std::size_t) {});
    TTimes Times{MillisecondsSince(Start), 0};
    rusage After{};
    ::getrusage(RUSAGE_SELF, &After);
    Times.ProcessorMilliseconds = ProcessorMilliseconds(After) - ProcessorMilliseconds(Before);
    return Times;
}

struct TProcessRun {
    double Milliseconds = 0;
    double ProcessorMilliseconds = 0;
    double PeakMegabytes = 0;
    int Status = -1;
};

TProcessRun RunProgram(const std::string& Program, const std::vector<std::string>& Arguments)
{
    std::vector<char*> Argv{const_cast<char*>(Program.c_str())};
    for (const std::string& Argument : Arguments)
        Argv.push_back(const_cast<char*>(Argument.c_str()));
    Argv.push_back(nullptr);
    TProcessRun Run;
    const auto Start = TClock::now();
    const pid_t Child = ::fork();
    if (Child < 0)
        return Run;
    if (Child == 0) {
        const int Null = ::open("/dev/null", O_RDWR);
        if (Null < 0 || ::dup2(Null, 0) < 0 || ::dup2(Null, 1) < 0 || ::dup2(Null, 2) < 0)
            ::_exit(127);
        ::execv(Program.c_str(), Argv.data());
        ::_exit(127);
    }
    int Status = 0;
    rusage Usage{};
    while (::wait4(Child, &Status, 0, &Usage) < 0 && errno == EINTR) {
    }
    Run.Milliseconds = MillisecondsSince(Start);
    Run.ProcessorMilliseconds = ProcessorMilliseconds(Usage);
    Run.PeakMegabytes = static_cast<double>(Usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    Run.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    return Run;
}

TTimes InProcess(const std::string& Corpus)
{
    rusage Before{};
    ::getrusage(RUSAGE_SELF, &Before);
    const auto Start = TClock::now();
    std::size_t Written = 0;
    const TCommandStreams Streams{[&Written](std::string_view Text) { Written += Text.size(); return true; },
                                  [](std::string_view) { return true; }};
    RunRenameCommand({Corpus}, &Platform::ReadSongPackageInMemory, Streams);
    TTimes Times{MillisecondsSince(Start), 0};
    rusage After{};
    ::getrusage(RUSAGE_SELF, &After);
    Times.ProcessorMilliseconds = ProcessorMilliseconds(After) - ProcessorMilliseconds(Before);
    return Written > 0 ? Times : TTimes{};
}

void Print(const char* Name, double Value, const char* Unit)
{
    char Text[64];
    std::snprintf(Text, sizeof Text, Value < 10 ? "%.3f" : "%.1f", Value);
    std::cout << Name << ' ' << Text << Unit << '\n';
}

} // namespace

int main(int Count, char** Arguments)
{
    Platform::KeepLocalTimeZoneLoaded();
    TOptions Options;
    if (!ParseOptions(Count, Arguments, Options)) {
        std::cerr << "usage: vorsk-rename-bench --program PATH --corpus DIR [--rounds R] [--cold]\n";
        return 2;
    }
    // The files the program reads, in its order.
    const TInputFiles Input = CollectInputFiles({Options.Corpus}, false);
    std::vector<std::string> Paths;
    for (const TInputFile& File : Input.Files)
        if (File.Regular)
            Paths.push_back(File.Path);
    if (!Input.Problems.empty() || Paths.empty()) {
        std::cerr << "vorsk-rename-bench: no files to read in " << Options.Corpus << "\n";
        return 1;
    }

    std::vector<double> Floors, Tables, Documents, Ratios, FloorProcessor, TableProcessor, Inside, InsideProcessor,
        InsideRatios;
    double Peak = 0;
    std::size_t Packages = 0;
    // The first pass of each pays for loading what the others find loaded.
    ParallelFloor(Paths, Packages);
    RunProgram(Options.Program, {Options.Corpus});
    for (int Round = 0; Round < Options.Rounds; ++Round) {
        // Which comes first alternates, so that a drift of the machine falls on both.
        TTimes Floor;
        TProcessRun Table;
        TTimes Run;
        for (int Step = 0; Step < 3; ++Step) {
            if (Options.Cold)
                Evict(Paths);
            switch ((Step + Round) % 3) {
            case 0:
                Floor = ParallelFloor(Paths, Packages);
                break;
            case 1:
                Table = RunProgram(Options.Program, {Options.Corpus});
                break;
            default:
                Run = InProcess(Options.Corpus);
                break;
            }
        }
        if (Options.Cold)
            Evict(Paths);
        const TProcessRun Document = RunProgram(Options.Program, {"--json", Options.Corpus});
        if (Table.Status < 0 || Table.Status > 1 || Document.Status < 0 || Document.Status > 1) {
            std::cerr << "vorsk-rename-bench: the program ended with " << Table.Status << " and " << Document.Status
                      << "\n";
            return 1;
        }
        Floors.push_back(Floor.Milliseconds);
        Tables.push_back(Table.Milliseconds);
        Documents.push_back(Document.Milliseconds);
        Ratios.push_back(Table.Milliseconds / Floor.Milliseconds);
        FloorProcessor.push_back(Floor.ProcessorMilliseconds);
        TableProcessor.push_back(Table.ProcessorMilliseconds);
        Inside.push_back(Run.Milliseconds);
        InsideProcessor.push_back(Run.ProcessorMilliseconds);
        InsideRatios.push_back(Run.Milliseconds / Floor.Milliseconds);
        Peak = std::max({Peak, Table.PeakMegabytes, Document.PeakMegabytes});
    }
    Print("packages", static_cast<double>(Packages), "");
    Print("parallel_floor_ms", Median(Floors), " ms");
    Print("rename_dry_run_ms", Median(Tables), " ms");
    Print("rename_dry_run_json_ms", Median(Documents), " ms");
    Print("rename_in_process_ms", Median(Inside), " ms");
    Print("parallel_floor_cpu_ms", Median(FloorProcessor), " ms");
    Print("rename_dry_run_cpu_ms", Median(TableProcessor), " ms");
    Print("rename_in_process_cpu_ms", Median(InsideProcessor), " ms");
    Print("rename_peak_rss_mb", Peak, " MB");
    Print("rename_in_process_vs_parallel_floor", Median(InsideRatios), "");
    Print("rename_vs_parallel_floor", Median(Ratios), "");
    return 0;
}
