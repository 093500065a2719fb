#pragma once

#include <chrono>

namespace Platform {

// Hands the pages of memory freed so far back to the system. glibc keeps
// what is freed in the middle of its heaps, one heap per thread that
// allocated, for the next allocation of that thread: after 100,000 rows went,
// or a drop's workers ended, the process would keep their pages however
// little it uses. Takes a few milliseconds per 100 MB freed, and holds each
// heap meanwhile: never on the window's thread.
void ReturnFreedMemory() noexcept;

// Merges the small blocks freed so far in the window's heap. glibc sets
// small freed blocks aside unmerged, and merges them all at the next large
// allocation from their heap: when another thread had freed the texts of
// 100,000 rows, made on the window's thread, that allocation was the
// window's, and the merge took it 20 ms. Called by the thread that freed
// them, right after.
void MergeFreedBlocks() noexcept;

// How long a thread that freed much waits, with nothing more to free, before
// it gives the pages back: right after a command the window is painting its
// outcome, and giving them back would keep it from its heap.
constexpr std::chrono::seconds QuietBeforeReturningFreedMemory{1};

} // namespace Platform
