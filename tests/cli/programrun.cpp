/*
 * Runs a program as a child process and gathers its exit status, output and errors. The argument
 * array and the file names are made before the fork, because allocating memory in the child is not
 * safe. The child redirects its streams, changes folder and execs, while the parent waits for its
 * end and only then reads the two files.
 */
#include "tests/cli/programrun.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string ReadAll(const std::filesystem::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Content;
    Content << In.rdbuf();
    return Content.str();
}

} // namespace

TProgramRun RunProgram(const std::string& Program, const std::vector<std::string>& Arguments,
                       const std::filesystem::path& Folder, const std::filesystem::path& Capture)
{
    const std::filesystem::path OutputFile = Capture / "stdout";
    const std::filesystem::path ErrorsFile = Capture / "stderr";
    std::vector<char*> Argv{const_cast<char*>(Program.c_str())};
    for (const std::string& Argument : Arguments)
        Argv.push_back(const_cast<char*>(Argument.c_str()));
    Argv.push_back(nullptr);

    TProgramRun Run;
    const pid_t Child = ::fork();
    if (Child < 0)
        return Run;
    if (Child == 0) {
        // Only calls that are safe between fork and exec.
        const int Input = ::open("/dev/null", O_RDONLY);
        const int Output = ::open(OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int Errors = ::open(ErrorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // A failed setup or exec ends the child with 127, which reads the same as a program's own
        // exit status 127.
        if (Input < 0 || Output < 0 || Errors < 0 || ::dup2(Input, 0) < 0 || ::dup2(Output, 1) < 0 ||
            ::dup2(Errors, 2) < 0 || ::chdir(Folder.c_str()) != 0)
            ::_exit(127);
        ::execv(Program.c_str(), Argv.data());
        ::_exit(127);
    }
    int Status = 0;
    while (::waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gives -1, as does a failed fork.
    Run.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    Run.Output = ReadAll(OutputFile);
    Run.Errors = ReadAll(ErrorsFile);
    return Run;
}
