/*
 * Checks and writes the standard streams by raw descriptor, bypassing the buffers of stdio.
 */
#include "platform/console.h"

#include <cerrno>
#include <unistd.h>

namespace Platform {

namespace {

int DescriptorOf(TStandardStream Stream)
{
    return Stream == TStandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

} // namespace

bool IsTerminal(TStandardStream Stream) noexcept
{
    return ::isatty(DescriptorOf(Stream)) == 1;
}

bool WriteStandardStream(TStandardStream Stream, std::string_view Text) noexcept
{
    while (!Text.empty()) {
        const ssize_t Written = ::write(DescriptorOf(Stream), Text.data(), Text.size());
        // A signal came before any byte was written, so the same text is tried again.
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0)
            return false;
        // A write may be partial: if 4 of 10 bytes went out, the other 6 go next.
        Text.remove_prefix(static_cast<std::size_t>(Written));
    }
    return true;
}

TUtf8Console::TUtf8Console() noexcept = default;

TUtf8Console::~TUtf8Console() = default;

} // namespace Platform
