#pragma once

#include <cstddef>

namespace Platform {

// Memory straight from the system, in its large pages where it has them;
// nullptr where it has none (the heap serves then). Mapped receives the size
// taken, to give back with GiveBackPages. Throws std::bad_alloc when the
// system has no room.
void* TakeLargePages(std::size_t Bytes, std::size_t& Mapped);
void GiveBackPages(void* Pages, std::size_t Mapped) noexcept;

} // namespace Platform
