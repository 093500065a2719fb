#pragma once

#include <string>
#include <unistd.h>
#include <utility>

namespace Platform {

// Closes the descriptor on every way out.
class TDescriptor {
public:
    explicit TDescriptor(int Descriptor) : Descriptor_(Descriptor) {}
    ~TDescriptor()
    {
        if (Descriptor_ >= 0)
            ::close(Descriptor_);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return Descriptor_; }
    // Hands the descriptor over; it is no longer closed here.
    int Release() { return std::exchange(Descriptor_, -1); }

private:
    int Descriptor_;
};

// Throws TFileError: What, the path in quotes, and the system's words for
// ErrorNumber.
[[noreturn]] void ThrowFileError(const char* What, const std::string& Utf8Path, int ErrorNumber);

} // namespace Platform
