#pragma once

#include <string_view>

namespace Platform {

enum class TStandardStream { Output, Error };

// Whether the stream goes to a terminal that a person reads, rather than to a
// file or a pipe.
bool IsTerminal(TStandardStream Stream) noexcept;

// Writes Text to the stream at once, as bytes, past any buffer; false when
// the stream refused it (closed, full).
bool WriteStandardStream(TStandardStream Stream, std::string_view Text) noexcept;

// While it lives, a Windows console shows the program's UTF-8 as UTF-8; the
// console gets its own code page back afterwards. Elsewhere terminals take
// the bytes as they are.
class TUtf8Console {
public:
    TUtf8Console() noexcept;
    ~TUtf8Console();
    TUtf8Console(const TUtf8Console&) = delete;
    TUtf8Console& operator=(const TUtf8Console&) = delete;

private:
    unsigned int FormerCodePage_ = 0;
};

} // namespace Platform
