#include "platform/largebuffer.h"

#if !defined(_WIN32)
#include "tests/support/residentmemory.h"
#endif

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>

namespace {

class LargeBuffer : public testing::TestWithParam<std::size_t> {};

} // namespace

// Either side of the size from which the buffer comes from the system.
INSTANTIATE_TEST_SUITE_P(Sizes, LargeBuffer,
                         testing::Values(std::size_t(0), std::size_t(1), (std::size_t(2) << 20) - 1,
                                         std::size_t(2) << 20, (std::size_t(5) << 20) + 3));

TEST_P(LargeBuffer, HoldsEveryByteAskedForAndKeepsThemThroughMoves)
{
    const std::size_t Bytes = GetParam();
    Platform::TLargeBuffer Buffer(Bytes);
    ASSERT_EQ(Buffer.Size(), Bytes);
    if (Bytes != 0)
        std::memset(Buffer.Data(), 0x5A, Bytes);

    Platform::TLargeBuffer Moved(std::move(Buffer));
    EXPECT_EQ(Buffer.Size(), 0u);
    EXPECT_EQ(Buffer.Data(), nullptr);
    Platform::TLargeBuffer Assigned(std::size_t(3) << 20);
    Assigned = std::move(Moved);
    ASSERT_EQ(Assigned.Size(), Bytes);
    if (Bytes == 0)
        return;
    for (const std::size_t At : {std::size_t(0), Bytes / 2, Bytes - 1})
        EXPECT_EQ(Assigned.Data()[At], std::byte{0x5A}) << At;
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

// The sort of a long list fills tens of megabytes: the process must not
// keep them once the sort is over.
TEST(LargeBufferMemory, GoesBackToTheSystemWhenTheBufferGoes)
{
    constexpr std::size_t Bytes = std::size_t(64) << 20;
    auto Buffer = std::make_unique<Platform::TLargeBuffer>(Bytes);
    std::memset(Buffer->Data(), 1, Bytes);
    const long Before = ResidentKilobytes();
    Buffer.reset();
    const long After = ResidentKilobytes();
    EXPECT_GT(Before - After, 60 * 1024) << "resident before " << Before << " KB, after " << After << " KB";
}

#endif
