#include "platform/largepages.h"

namespace Platform {

// Large pages on Windows need a privilege that users do not hold; the heap
// serves.
void* TakeLargePages(std::size_t, std::size_t& Mapped)
{
    Mapped = 0;
    return nullptr;
}

void GiveBackPages(void*, std::size_t) noexcept {}

} // namespace Platform
