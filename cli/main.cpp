#include "cli/renamecommand.h"
#include "platform/archive/songpackagereader.h"
#include "platform/console.h"
#include "platform/localtimezone.h"
#include "platform/versiondata/ownversionresource.h"
#include "util/brelt_versioninfo.h"

#ifdef _WIN32
#include "util/unicodetext.h"
#endif

#include <string>
#include <vector>

namespace {

int Run(const std::vector<std::string>& Arguments)
{
    Platform::KeepLocalTimeZoneLoaded();
    // --version tells what the program's own version resource says.
    SetVersionResourceSource(OwnVersionResource);
    const Platform::TUtf8Console Console;
    const TCommandStreams Streams{
        [](std::string_view Text) { return Platform::WriteStandardStream(Platform::TStandardStream::Output, Text); },
        [](std::string_view Text) { return Platform::WriteStandardStream(Platform::TStandardStream::Error, Text); },
        Platform::IsTerminal(Platform::TStandardStream::Error)};
    return RunRenameCommand(Arguments, &Platform::ReadSongPackageInMemory, Streams);
}

} // namespace

#ifdef _WIN32
// The arguments as the system holds them, in UTF-16; the narrow ones would
// have gone through the ANSI code page and lost what it cannot hold.
int wmain(int ArgumentCount, wchar_t** Arguments)
{
    std::vector<std::string> Utf8Arguments;
    for (int Index = 1; Index < ArgumentCount; ++Index) {
        std::u16string Argument;
        for (const wchar_t* Unit = Arguments[Index]; *Unit != L'\0'; ++Unit)
            Argument += static_cast<char16_t>(*Unit);
        Utf8Arguments.push_back(Utf8FromUtf16(Argument));
    }
    return Run(Utf8Arguments);
}
#else
// The arguments as the system gives them: bytes, whatever the locale.
int main(int ArgumentCount, char** Arguments)
{
    return Run(std::vector<std::string>(Arguments + 1, Arguments + ArgumentCount));
}
#endif
