#include "platform/packagereadpool.h"

#include "platform/threadpriority.h"
#include "tests/support/threadwaits.h"

#include <gtest/gtest.h>
#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Platform::TPackageRead;
using Platform::TPackageReadPool;

std::vector<std::string> Paths(int Count)
{
    std::vector<std::string> Result;
    for (int Index = 0; Index < Count; ++Index)
        Result.push_back("p" + std::to_string(Index));
    return Result;
}

int IndexOf(const std::string& Path)
{
    return std::stoi(Path.substr(1));
}

std::optional<Platform::TSongPackage> PackageOf(const std::string& Path)
{
    return Platform::TSongPackage{{Path, "", "", ""}, {1, static_cast<std::uint64_t>(IndexOf(Path)), 0, 0}};
}

// Takes results as the window does, a few at a time whenever it looks and
// never waiting for the readers (a look that finds them holding the results
// takes nothing); the pool calls nobody, so the taker looks again and again.
std::vector<TPackageRead> TakeAll(TPackageReadPool& Pool, std::size_t Count)
{
    std::vector<TPackageRead> Taken;
    while (Taken.size() < Count) {
        if (!WaitFor([&] { return Pool.HasReady(); }, Scaled(5000ms))) {
            ADD_FAILURE() << "nothing ready after " << Taken.size() << " results";
            break;
        }
        for (TPackageRead& Read : Pool.TakeReadyWithoutWaiting(std::min<std::size_t>(3, Count - Taken.size())))
            Taken.push_back(std::move(Read));
    }
    return Taken;
}

TEST(PackageReadPool, GivesEveryPathOnceInOrderWhateverOrderTheReadsEnd)
{
    constexpr int Workers = 4;
    constexpr int Count = 300;
    std::vector<std::atomic<int>> Reads(Count);
    std::vector<std::atomic<bool>> WorkerBusy(Workers);
    std::atomic<bool> SharedWorker{false};
    TPackageReadPool Pool(Workers, 16, [&](const std::string& Path, int Worker) {
        // Two reads at once never share a worker number, so never a scratch file.
        if (Worker < 0 || Worker >= Workers || WorkerBusy[Worker].exchange(true))
            SharedWorker = true;
        const int Index = IndexOf(Path);
        ++Reads[Index];
        // Later paths often end first.
        std::this_thread::sleep_for(std::chrono::microseconds((Count - Index) % 7 * 150));
        WorkerBusy[Worker] = false;
        if (Index % 5 == 0)
            return std::optional<Platform::TSongPackage>();
        return PackageOf(Path);
    });

    Pool.Start(Paths(Count));
    const std::vector<TPackageRead> Taken = TakeAll(Pool, Count);

    ASSERT_EQ(Taken.size(), std::size_t(Count));
    for (int Index = 0; Index < Count; ++Index) {
        SCOPED_TRACE(Index);
        EXPECT_FALSE(Taken[Index].Error);
        EXPECT_EQ(Taken[Index].Info.has_value(), Index % 5 != 0);
        if (Taken[Index].Info) {
            EXPECT_EQ(Taken[Index].Info->SongName, "p" + std::to_string(Index));
            // The identity comes with the values of the same package.
            EXPECT_EQ(Taken[Index].Identity.FileNumber, std::uint64_t(Index));
        }
        EXPECT_EQ(Reads[Index], 1);
    }
    EXPECT_FALSE(SharedWorker);
    EXPECT_TRUE(Pool.TakeReady(10).empty());
}

// A pool that makes rows makes each on the thread that read its package, so
// that the taker only moves it; a file that is no song package gives none,
// and what the row maker throws is the package's error.
TEST(PackageReadPool, RowsAreMadeOnTheReadingThreadsInPlaceOfTheValues)
{
    const std::thread::id Taker = std::this_thread::get_id();
    std::atomic<bool> MadeByTaker{false};
    TPackageReadPool Pool(
        2, 8,
        [](const std::string& Path, int) {
            return IndexOf(Path) % 3 == 0 ? std::optional<Platform::TSongPackage>() : PackageOf(Path);
        },
        [&](const std::string& Path, Platform::TSongPackage Package) {
            if (std::this_thread::get_id() == Taker)
                MadeByTaker = true;
            if (IndexOf(Path) == 10)
                throw std::runtime_error("no row");
            return FileListRowOf(Path, std::move(Package.Info), Package.Identity);
        });

    Pool.Start(Paths(11));
    const std::vector<TPackageRead> Taken = TakeAll(Pool, 11);

    ASSERT_EQ(Taken.size(), 11u);
    for (int Index = 0; Index < 10; ++Index) {
        SCOPED_TRACE(Index);
        EXPECT_FALSE(Taken[Index].Info);
        EXPECT_FALSE(Taken[Index].Error);
        ASSERT_EQ(Taken[Index].Row != nullptr, Index % 3 != 0);
        if (Taken[Index].Row) {
            EXPECT_EQ(Taken[Index].Row->SubItems[TFileListRow::SongName], "p" + std::to_string(Index));
            EXPECT_EQ(Taken[Index].Row->SubItems[TFileListRow::FullPath], "p" + std::to_string(Index));
            ASSERT_TRUE(Taken[Index].Row->Identity);
            EXPECT_EQ(Taken[Index].Row->Identity->FileNumber, std::uint64_t(Index));
        }
    }
    EXPECT_FALSE(Taken[10].Row);
    EXPECT_TRUE(Taken[10].Error);
    EXPECT_FALSE(MadeByTaker);
}

// Close ends every thread that is not stuck in a read, and no read begins
// afterwards: so a count taken after it is final, with no waiting on a clock.
TEST(PackageReadPool, AFailedReadIsHandedOnInItsPlaceAndNothingLaterIsBegun)
{
    constexpr int Failing = 40;
    std::atomic<int> Begun{0};
    TPackageReadPool Pool(3, 64, [&](const std::string& Path, int) {
        ++Begun;
        const int Index = IndexOf(Path);
        if (Index == Failing)
            throw std::runtime_error("Unable to read file \"p40\"");
        return PackageOf(Path);
    });

    Pool.Start(Paths(1000));
    const std::vector<TPackageRead> Taken = TakeAll(Pool, Failing + 1);
    Pool.WaitUntilIdle();
    const int BegunWhenIdle = Begun;

    ASSERT_EQ(Taken.size(), std::size_t(Failing + 1));
    for (int Index = 0; Index < Failing; ++Index)
        EXPECT_TRUE(Taken[Index].Info && !Taken[Index].Error) << Index;
    ASSERT_TRUE(Taken[Failing].Error);
    try {
        std::rethrow_exception(Taken[Failing].Error);
    } catch (const std::runtime_error& Error) {
        EXPECT_STREQ(Error.what(), "Unable to read file \"p40\"");
    }
    // Taking the results makes room ahead, yet nothing is begun after a failure.
    EXPECT_TRUE(Pool.TakeReady(1000).size() <= std::size_t(64));
    EXPECT_TRUE(Pool.Close(std::chrono::hours(1)));
    EXPECT_EQ(Begun, BegunWhenIdle);
    EXPECT_LE(Begun, Failing + 64);
}

TEST(PackageReadPool, ReadsNoFurtherAheadOfTheTakerThanAllowed)
{
    constexpr std::size_t ReadAhead = 5;
    std::atomic<int> Begun{0};
    TPackageReadPool Pool(4, ReadAhead, [&](const std::string& Path, int) {
        ++Begun;
        return PackageOf(Path);
    });

    Pool.Start(Paths(50));
    ASSERT_TRUE(WaitFor([&] { return Begun == int(ReadAhead) && !Pool.Busy(); }, Scaled(5000ms)));
    EXPECT_EQ(Pool.TakeReady(2).size(), 2u);
    ASSERT_TRUE(WaitFor([&] { return Begun == int(ReadAhead) + 2 && !Pool.Busy(); }, Scaled(5000ms)));
    EXPECT_TRUE(Pool.Close(std::chrono::hours(1)));

    EXPECT_EQ(Begun, int(ReadAhead) + 2);
    EXPECT_EQ(Pool.TakeReady(100).size(), ReadAhead);
}

TEST(PackageReadPool, StopKeepsWhatWasReadAndDropsWhatWasUnderWay)
{
    std::atomic<int> Begun{0};
    TGate Gate;
    // One worker stores each result before it begins the next read.
    TPackageReadPool Pool(1, 100, [&](const std::string& Path, int) {
        ++Begun;
        if (IndexOf(Path) == 3)
            Gate.Pass();
        return PackageOf(Path);
    });

    Pool.Start(Paths(10));
    ASSERT_TRUE(WaitFor([&] { return Begun == 4; }, Scaled(5000ms)));
    Pool.Stop();
    Gate.Open();
    Pool.WaitUntilIdle();
    EXPECT_TRUE(Pool.Close(std::chrono::hours(1)));

    const std::vector<TPackageRead> Kept = Pool.TakeReady(100);
    ASSERT_EQ(Kept.size(), 3u);
    for (int Index = 0; Index < 3; ++Index)
        EXPECT_EQ(Kept[Index].Info->SongName, "p" + std::to_string(Index));
    EXPECT_EQ(Begun, 4);
    EXPECT_FALSE(Pool.HasReady());
}

TEST(PackageReadPool, StopBeginsNoFurtherRead)
{
    std::atomic<int> Begun{0};
    TPackageReadPool Pool(4, 1000, [&](const std::string& Path, int) {
        ++Begun;
        std::this_thread::sleep_for(1ms);
        return PackageOf(Path);
    });

    Pool.Start(Paths(10000));
    ASSERT_TRUE(WaitFor([&] { return Begun > 20; }, Scaled(5000ms)));
    Pool.Stop();
    Pool.WaitUntilIdle();
    const int BegunWhenIdle = Begun;
    EXPECT_TRUE(Pool.Close(std::chrono::hours(1)));
    EXPECT_EQ(Begun, BegunWhenIdle);
    EXPECT_LT(Begun, 10000);
}

TEST(PackageReadPool, ANewStartDropsWhatWasStillBeingRead)
{
    TGate Gate;
    std::atomic<int> HeldAtGate{0};
    TPackageReadPool Pool(2, 100, [&](const std::string& Path, int) {
        if (Path[0] == 'p') {
            ++HeldAtGate;
            Gate.Pass();
        }
        return Platform::TSongPackage{{Path, "", "", ""}, {}};
    });

    Pool.Start(Paths(10));
    ASSERT_TRUE(WaitFor([&] { return HeldAtGate == 2; }, Scaled(5000ms)));
    Pool.Stop();
    Pool.Start({"q0", "q1", "q2"});
    Gate.Open();

    const std::vector<TPackageRead> Taken = TakeAll(Pool, 3);
    ASSERT_EQ(Taken.size(), 3u);
    EXPECT_EQ(Taken[0].Info->SongName, "q0");
    EXPECT_EQ(Taken[2].Info->SongName, "q2");
    Pool.WaitUntilIdle();
    EXPECT_FALSE(Pool.HasReady());
}

TEST(PackageReadPool, GoesWhileItsThreadsAreReading)
{
    std::atomic<int> Begun{0};
    {
        TPackageReadPool Pool(4, 100, [&](const std::string& Path, int) {
            ++Begun;
            std::this_thread::sleep_for(1ms);
            return PackageOf(Path);
        });
        Pool.Start(Paths(10000));
        ASSERT_TRUE(WaitFor([&] { return Begun > 4; }, Scaled(5000ms)));
    }
    // Its reads end within the wait, so the threads were joined: the count is final.
    EXPECT_LT(Begun, 10000);
}

// A read that never comes back (a drive that stopped answering) does not keep
// the pool from closing. The thread is let go with its share of the state:
// when the read comes back after the pool has gone, the thread drops the
// result and ends, and the state goes with its last owner. Sanitizers watch
// for any use of what the pool freed.
TEST(PackageReadPool, CloseLetsAStuckReadGoAndItsThreadEndsHarmlesslyLater)
{
    auto Gate = std::make_shared<TGate>();
    auto Stuck = std::make_shared<std::atomic<bool>>(false);
    const std::weak_ptr<TGate> ReaderState = Gate;
    {
        // The reader owns what it uses, as the window's owns the scratch folder.
        TPackageReadPool Pool(2, 8, [Gate, Stuck](const std::string& Path, int) {
            if (IndexOf(Path) == 0) {
                *Stuck = true;
                Gate->Pass();
            }
            return PackageOf(Path);
        });
        Pool.Start(Paths(5));
        ASSERT_TRUE(WaitFor([&] { return Stuck->load(); }, Scaled(5000ms)));

        EXPECT_FALSE(Pool.Close(0ms));
        EXPECT_FALSE(Pool.Close(0ms)); // a second call returns at once too
        EXPECT_FALSE(Pool.HasReady());
        EXPECT_THROW(Pool.Start(Paths(1)), std::logic_error);
    }
    Gate.reset();
    Stuck.reset();
    // Only the stuck thread still holds the reader, and so the gate.
    ASSERT_FALSE(ReaderState.expired());
    if (const std::shared_ptr<TGate> Held = ReaderState.lock())
        Held->Open();
    EXPECT_TRUE(WaitFor([&] { return ReaderState.expired(); }, Scaled(5000ms)));
}

TEST(PackageReadPool, CloseOnAPoolThatNeverReadReturnsAtOnce)
{
    TPackageReadPool Pool(4, 8, [](const std::string& Path, int) { return PackageOf(Path); });
    EXPECT_TRUE(Pool.Close(0ms));
}

struct TNicenessCase {
    int Program;
    int Workers;
};

class BackgroundNiceness : public testing::TestWithParam<TNicenessCase> {};

TEST_P(BackgroundNiceness, IsTenAboveTheProgramsOwnAndAtMostNineteen)
{
    EXPECT_EQ(Platform::BackgroundNiceness(GetParam().Program), GetParam().Workers);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackgroundNiceness,
                         testing::Values(TNicenessCase{0, 10}, TNicenessCase{5, 15}, TNicenessCase{9, 19},
                                         TNicenessCase{12, 19}, TNicenessCase{19, 19}, TNicenessCase{-20, -10},
                                         TNicenessCase{-5, 5}));

#ifdef __linux__
// Each test runs in a process of its own under CTest, so the niceness given
// to the program here stays in this test.
TEST(PackageReadPool, WorkersRunInTheIdleClassAndTenAboveTheProgramsOwnNiceness)
{
    const auto Program = static_cast<id_t>(::getpid());
    errno = 0;
    const int Before = ::getpriority(PRIO_PROCESS, Program);
    ASSERT_EQ(errno, 0);
    for (const int ProgramNiceness : {Before, std::min(Before + 5, 19)}) {
        SCOPED_TRACE(ProgramNiceness);
        ASSERT_EQ(::setpriority(PRIO_PROCESS, Program, ProgramNiceness), 0);
        std::atomic<int> Seen{-100};
        std::atomic<int> Policy{-1};
        TPackageReadPool Pool(1, 8, [&](const std::string& Path, int) {
            Seen = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
            Policy = ::sched_getscheduler(0);
            return PackageOf(Path);
        });
        Pool.Start(Paths(1));
        ASSERT_TRUE(WaitFor([&] { return Pool.HasReady(); }, Scaled(5000ms)));
        EXPECT_EQ(Seen, std::min(ProgramNiceness + 10, 19));
        // The idle class, so that the window's thread, and the threads it
        // waits for while it paints, take a core the moment they wake.
        EXPECT_EQ(Policy, SCHED_IDLE);
    }
    // Lowering it back needs the right to; failing that it stays with the process.
    ::setpriority(PRIO_PROCESS, Program, Before);
}
#endif

} // namespace
