#include "platform/packagereadpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Platform::TPackageRead;
using Platform::TPackageReadPool;
using TClock = std::chrono::steady_clock;

// Instrumented builds (sanitizers) and emulators run several times slower.
double SlowBuildFactor()
{
    const char* Factor = std::getenv("VORSK_SLOW_BUILD_FACTOR");
    return Factor != nullptr ? std::max(1.0, std::atof(Factor)) : 1.0;
}

std::chrono::milliseconds Scaled(std::chrono::milliseconds Time)
{
    return std::chrono::milliseconds(static_cast<long long>(static_cast<double>(Time.count()) * SlowBuildFactor()));
}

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

TSongInfo InfoOf(const std::string& Path)
{
    return {Path, "", "", ""};
}

// The notices of a pool, waited for as the window's event loop waits for its
// posted messages.
class TNotices {
public:
    std::function<void()> Callback()
    {
        return [this] {
            {
                const std::lock_guard<std::mutex> Lock(Mutex_);
                ++Count_;
            }
            Arrived_.notify_all();
        };
    }

    // Waits for a notice not yet waited for; false after the timeout.
    bool Wait(std::chrono::milliseconds Timeout)
    {
        std::unique_lock<std::mutex> Lock(Mutex_);
        if (!Arrived_.wait_for(Lock, Timeout, [this] { return Count_ > Seen_; }))
            return false;
        Seen_ = Count_;
        return true;
    }

private:
    std::mutex Mutex_;
    std::condition_variable Arrived_;
    int Count_ = 0;
    int Seen_ = 0;
};

// Holds readers until the test lets them go.
class TGate {
public:
    void Pass()
    {
        std::unique_lock<std::mutex> Lock(Mutex_);
        Opened_.wait(Lock, [this] { return Open_; });
    }
    void Open()
    {
        {
            const std::lock_guard<std::mutex> Lock(Mutex_);
            Open_ = true;
        }
        Opened_.notify_all();
    }

private:
    std::mutex Mutex_;
    std::condition_variable Opened_;
    bool Open_ = false;
};

template <class Condition>
bool WaitFor(Condition&& Holds, std::chrono::milliseconds Timeout)
{
    const auto Deadline = TClock::now() + Timeout;
    while (!Holds()) {
        if (TClock::now() > Deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Takes results driven by the notices alone, a few at a time, as the window
// does; a lost notice shows as a wait that times out.
std::vector<TPackageRead> TakeAll(TPackageReadPool& Pool, TNotices& Notices, std::size_t Count)
{
    std::vector<TPackageRead> Taken;
    while (Taken.size() < Count) {
        if (!Pool.HasReady() && !Notices.Wait(Scaled(5000ms))) {
            ADD_FAILURE() << "no notice after " << Taken.size() << " results";
            break;
        }
        for (TPackageRead& Read : Pool.TakeReady(std::min<std::size_t>(3, Count - Taken.size())))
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
            return std::optional<TSongInfo>();
        return std::optional<TSongInfo>(InfoOf(Path));
    });
    TNotices Notices;

    Pool.Start(Paths(Count), Notices.Callback());
    const std::vector<TPackageRead> Taken = TakeAll(Pool, Notices, Count);

    ASSERT_EQ(Taken.size(), std::size_t(Count));
    for (int Index = 0; Index < Count; ++Index) {
        SCOPED_TRACE(Index);
        EXPECT_FALSE(Taken[Index].Error);
        EXPECT_EQ(Taken[Index].Info.has_value(), Index % 5 != 0);
        if (Taken[Index].Info) {
            EXPECT_EQ(Taken[Index].Info->SongName, "p" + std::to_string(Index));
        }
        EXPECT_EQ(Reads[Index], 1);
    }
    EXPECT_FALSE(SharedWorker);
    EXPECT_TRUE(Pool.TakeReady(10).empty());
}

TEST(PackageReadPool, AFailedReadIsHandedOnInItsPlaceAndNothingLaterIsBegun)
{
    constexpr int Failing = 40;
    std::atomic<int> Begun{0};
    TPackageReadPool Pool(3, 64, [&](const std::string& Path, int) {
        ++Begun;
        const int Index = IndexOf(Path);
        std::this_thread::sleep_for(Index == Failing ? 5ms : 200us);
        if (Index == Failing)
            throw std::runtime_error("Unable to read file \"p40\"");
        return std::optional<TSongInfo>(InfoOf(Path));
    });
    TNotices Notices;

    Pool.Start(Paths(1000), Notices.Callback());
    const std::vector<TPackageRead> Taken = TakeAll(Pool, Notices, Failing + 1);
    const int BegunWhenTaken = Begun;

    ASSERT_EQ(Taken.size(), std::size_t(Failing + 1));
    for (int Index = 0; Index < Failing; ++Index)
        EXPECT_TRUE(Taken[Index].Info && !Taken[Index].Error) << Index;
    ASSERT_TRUE(Taken[Failing].Error);
    try {
        std::rethrow_exception(Taken[Failing].Error);
    } catch (const std::runtime_error& Error) {
        EXPECT_STREQ(Error.what(), "Unable to read file \"p40\"");
    }
    Pool.WaitUntilIdle();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(Begun, BegunWhenTaken);
    EXPECT_LT(Begun, 1000);
}

TEST(PackageReadPool, ReadsNoFurtherAheadOfTheTakerThanAllowed)
{
    constexpr std::size_t ReadAhead = 5;
    std::atomic<int> Begun{0};
    TPackageReadPool Pool(4, ReadAhead, [&](const std::string& Path, int) {
        ++Begun;
        return std::optional<TSongInfo>(InfoOf(Path));
    });
    TNotices Notices;

    Pool.Start(Paths(50), Notices.Callback());
    ASSERT_TRUE(WaitFor([&] { return Begun == int(ReadAhead) && !Pool.Busy(); }, Scaled(5000ms)));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(Begun, int(ReadAhead));

    EXPECT_EQ(Pool.TakeReady(2).size(), 2u);
    ASSERT_TRUE(WaitFor([&] { return Begun == int(ReadAhead) + 2 && !Pool.Busy(); }, Scaled(5000ms)));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(Begun, int(ReadAhead) + 2);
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
        return std::optional<TSongInfo>(InfoOf(Path));
    });
    TNotices Notices;

    Pool.Start(Paths(10), Notices.Callback());
    ASSERT_TRUE(WaitFor([&] { return Begun == 4; }, Scaled(5000ms)));
    Pool.Stop();
    Gate.Open();
    Pool.WaitUntilIdle();

    const std::vector<TPackageRead> Kept = Pool.TakeReady(100);
    ASSERT_EQ(Kept.size(), 3u);
    for (int Index = 0; Index < 3; ++Index)
        EXPECT_EQ(Kept[Index].Info->SongName, "p" + std::to_string(Index));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(Begun, 4);
    EXPECT_FALSE(Pool.HasReady());
}

TEST(PackageReadPool, StopEndsTheReadingWithinATenthOfASecond)
{
    std::atomic<int> Begun{0};
    TPackageReadPool Pool(4, 1000, [&](const std::string& Path, int) {
        ++Begun;
        std::this_thread::sleep_for(2ms);
        return std::optional<TSongInfo>(InfoOf(Path));
    });
    TNotices Notices;

    Pool.Start(Paths(10000), Notices.Callback());
    ASSERT_TRUE(WaitFor([&] { return Begun > 20; }, Scaled(5000ms)));
    Pool.Stop();
    const auto Stopped = TClock::now();
    ASSERT_TRUE(WaitFor([&] { return !Pool.Busy(); }, Scaled(1000ms)));
    EXPECT_LT(TClock::now() - Stopped, Scaled(100ms));
    const int BegunWhenIdle = Begun;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(Begun, BegunWhenIdle);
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
        return std::optional<TSongInfo>(InfoOf(Path));
    });
    TNotices Notices;

    Pool.Start(Paths(10), Notices.Callback());
    ASSERT_TRUE(WaitFor([&] { return HeldAtGate == 2; }, Scaled(5000ms)));
    Pool.Stop();
    Pool.Start({"q0", "q1", "q2"}, Notices.Callback());
    Gate.Open();

    const std::vector<TPackageRead> Taken = TakeAll(Pool, Notices, 3);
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
            return std::optional<TSongInfo>(InfoOf(Path));
        });
        TNotices Notices;
        Pool.Start(Paths(10000), Notices.Callback());
        ASSERT_TRUE(WaitFor([&] { return Begun > 4; }, Scaled(5000ms)));
    }
    const int AfterwardsBegun = Begun;
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(Begun, AfterwardsBegun);
}

} // namespace
