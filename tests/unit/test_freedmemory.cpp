#include "platform/freedmemory.h"

#include "tests/support/residentmemory.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

// The sanitizers bring allocators of their own, which keep what is freed
// for their checks.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

// Blocks the size of a row's texts, freed below one that stays: the heap
// cannot shrink by itself, only handing the pages back frees them.
TEST(FreedMemory, PagesFreedBelowLiveBlocksGoBackToTheSystem)
{
    constexpr std::size_t BlockBytes = 200;
    constexpr std::size_t Blocks = 64 * 1024 * 1024 / BlockBytes;
    std::vector<void*> Freed(Blocks);
    for (void*& Block : Freed) {
        Block = std::malloc(BlockBytes);
        std::memset(Block, 1, BlockBytes);
    }
    void* Staying = std::malloc(BlockBytes);
    std::memset(Staying, 1, BlockBytes);
    for (void* Block : Freed)
        std::free(Block);

    const long Before = ResidentKilobytes();
    Platform::ReturnFreedMemory();
    const long After = ResidentKilobytes();
    std::free(Staying);
    EXPECT_GT(Before - After, 32 * 1024) << "resident before " << Before << " KB, after " << After << " KB";
}

// Small blocks of the window's heap freed by another thread, as the rows
// of a list are: merged at once, not left for the window's next large
// allocation to merge.
TEST(FreedMemory, SmallBlocksFreedElsewhereAreMergedOnTheSpot)
{
    constexpr std::size_t BlockBytes = 64;
    constexpr std::size_t Blocks = 100000;
    std::vector<void*> Made(Blocks);
    for (void*& Block : Made) {
        Block = std::malloc(BlockBytes);
        std::memset(Block, 1, BlockBytes);
    }
    void* Staying = std::malloc(BlockBytes);
    std::thread([&Made] {
        for (void* Block : Made)
            std::free(Block);
    }).join();
    ASSERT_GT(mallinfo2().fsmblks, Blocks * BlockBytes / 2) << "the freed blocks were merged already";

    Platform::MergeFreedBlocks();
    EXPECT_EQ(mallinfo2().fsmblks, 0u);
    std::free(Staying);
}

#endif
