/*
 * Tells whether a standard stream is a console, writes text to it in full, and holds the console's
 * output code page at UTF-8 for an object's lifetime.
 */
#include "platform/console.h"

#include <windows.h>

namespace Platform {

namespace {

HANDLE HandleOf(TStandardStream Stream)
{
    return ::GetStdHandle(Stream == TStandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

} // namespace

bool IsTerminal(TStandardStream Stream) noexcept
{
    const HANDLE Handle = HandleOf(Stream);
    DWORD Mode = 0;
    // GetConsoleMode succeeds on console handles only, so a stream redirected to a file or a pipe
    // gives false.
    return Handle != INVALID_HANDLE_VALUE && Handle != nullptr && ::GetConsoleMode(Handle, &Mode) != 0;
}

bool WriteStandardStream(TStandardStream Stream, std::string_view Text) noexcept
{
    const HANDLE Handle = HandleOf(Stream);
    if (Handle == INVALID_HANDLE_VALUE || Handle == nullptr)
        return false;
    while (!Text.empty()) {
        constexpr std::size_t Chunk = 1u << 20;
        const auto Size = static_cast<DWORD>(Text.size() < Chunk ? Text.size() : Chunk);
        DWORD Written = 0;
        if (!::WriteFile(Handle, Text.data(), Size, &Written, nullptr) || Written == 0)
            return false;
        Text.remove_prefix(Written);
    }
    return true;
}

TUtf8Console::TUtf8Console() noexcept : FormerCodePage_(::GetConsoleOutputCP())
{
    ::SetConsoleOutputCP(CP_UTF8);
}

TUtf8Console::~TUtf8Console()
{
    // A former code page of 0 means the query failed, as it does without a console; there is
    // nothing to put back.
    if (FormerCodePage_ != 0)
        ::SetConsoleOutputCP(FormerCodePage_);
}

} // namespace Platform
