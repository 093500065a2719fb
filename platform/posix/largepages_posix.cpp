#include "platform/largepages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace Platform {

namespace {

constexpr std::size_t LargePage = std::size_t(2) << 20;

} // namespace

void* TakeLargePages(std::size_t Bytes, std::size_t& Mapped)
{
    // A page more than asked, so that the buffer can start on a page's
    // boundary; what lies outside it goes back at once.
    const std::size_t Rounded = (Bytes + LargePage - 1) / LargePage * LargePage;
    const std::size_t Asked = Rounded + LargePage;
    void* Mapping = ::mmap(nullptr, Asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Mapping == MAP_FAILED)
        throw std::bad_alloc();
    auto* const Start = static_cast<std::byte*>(Mapping);
    const auto Address = reinterpret_cast<std::uintptr_t>(Start);
    auto* const Aligned = Start + (LargePage - Address % LargePage) % LargePage;
    const std::size_t Before = static_cast<std::size_t>(Aligned - Start);
    if (Before != 0)
        ::munmap(Start, Before);
    if (Asked - Before - Rounded != 0)
        ::munmap(Aligned + Rounded, Asked - Before - Rounded);
#if defined(MADV_HUGEPAGE)
    // Where the system keeps no large pages this changes nothing.
    ::madvise(Aligned, Rounded, MADV_HUGEPAGE);
#endif
    Mapped = Rounded;
    return Aligned;
}

void GiveBackPages(void* Pages, std::size_t Mapped) noexcept
{
    ::munmap(Pages, Mapped);
}

} // namespace Platform
