// A batch of renames to be killed: the kill test starts it, counts the steps
// it reports and ends it with SIGKILL at a chosen one.
//
//     vorsk_rename_kill_child REQUESTS RECORD REPORT_FD STOP_AT_STEP system|vfat
//
// REQUESTS holds one rename a line, "full path<TAB>new name". Before each
// call the rename makes, one byte goes to REPORT_FD; at step STOP_AT_STEP
// (0: none) the child waits there to be killed. "vfat" answers as the
// kernel's vfat driver does (names that ignore letter case) over the folder.

#include "platform/foldersource.h"
#include "platform/placeholderrecord.h"
#include "platform/posix/renamefile_posix.h"
#include "platform/renamebatch.h"
#include "tests/support/fatruledfolders.h"
#include "tests/support/forwardingcalls.h"
#include "tests/support/kernelvfatcalls.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Each call, told before it is made.
class TReportingCalls final : public TForwardingCalls {
public:
    TReportingCalls(Platform::TRenameCalls& Inner, Platform::TPlaceholderRecord& Record, int ReportTo, long StopAt)
        : TForwardingCalls(Inner, &Record), ReportTo_(ReportTo), StopAt_(StopAt)
    {
    }

private:
    int Before(TCall, const std::string&, const std::string&) override
    {
        const char Byte = 's';
        if (::write(ReportTo_, &Byte, 1) != 1)
            std::_Exit(3);
        if (++Steps_ == StopAt_)
            for (;;)
                ::pause();
        return 0;
    }

    int ReportTo_;
    long StopAt_;
    long Steps_ = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 6)
        return 2;
    std::vector<Platform::TRenameRequest> Requests;
    std::ifstream Lines(argv[1], std::ios::binary);
    for (std::string Line; std::getline(Lines, Line);) {
        const std::size_t Tab = Line.find('\t');
        if (Tab == std::string::npos)
            return 2;
        const std::string FullPath = Line.substr(0, Tab);
        Requests.push_back({FullPath.substr(FullPath.rfind('/') + 1), FullPath, Line.substr(Tab + 1)});
    }
    Platform::TPlaceholderRecord Record(argv[2]);
    const bool AsVfat = std::string_view(argv[5]) == "vfat";
    TKernelVfatCalls Vfat;
    TReportingCalls Calls(AsVfat ? static_cast<Platform::TRenameCalls&>(Vfat) : Platform::SystemRenameCalls(), Record,
                          std::atoi(argv[3]), std::atol(argv[4]));
    std::unique_ptr<TFolderSource> Folders;
    if (AsVfat)
        Folders = std::make_unique<TFatRuledFolders>();
    else
        Folders = std::make_unique<Platform::TSystemFolderSource>();
    Platform::RenameFiles(Requests, *Folders, [&](const std::string& Source, const std::string& Target) {
        return Platform::RenameFileNoReplace(Source, Target, Calls);
    });
    return 0;
}
