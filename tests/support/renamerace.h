#pragma once

#include "platform/filesystem.h"
#include "platform/renamefile.h"
#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

// Creates the file only when the name is free, as another program would.
inline bool CreateIfFree(const std::string& Path, std::string_view Content)
{
    const int File = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (File < 0)
        return false;
    const long long Written = ::write(File, Content.data(), static_cast<unsigned>(Content.size()));
    ::close(File);
    EXPECT_EQ(Written, static_cast<long long>(Content.size()));
    return true;
}

// One round of a race between a rename and another program.
struct TRenameRaceRound {
    int Round = 0;
    Platform::TRenameOutcome Outcome;
    bool OtherMadeIt = false; // the other program made its file at the new name
};

// Another program makes the new name while the rename runs, Rounds times:
// each round the package is written at Source anew, the other thread starts
// in step with the rename and waits DelayOf(Round) before it makes Target if
// the name is free. Whichever comes first keeps the name, and the other one's
// file stays where it was; CheckRound adds what a caller checks besides.
// Both files are removed after each round.
inline void RaceTheRenameAgainstACreator(
    const std::string& Source, const std::string& Target, int Rounds,
    const std::function<Platform::TRenameOutcome(const std::string&, const std::string&)>& Rename,
    const std::function<std::chrono::microseconds(int Round)>& DelayOf,
    const std::function<void(const TRenameRaceRound&)>& CheckRound)
{
    std::atomic<int> Started{0};
    std::atomic<int> Ready{0};
    std::atomic<int> Finished{0};
    std::atomic<bool> OtherMadeIt{false};
    std::thread Other([&] {
        for (int Round = 1; Round <= Rounds; ++Round) {
            while (Started.load() < Round)
                std::this_thread::yield();
            Ready = Round;
            const auto Until = std::chrono::steady_clock::now() + DelayOf(Round);
            while (std::chrono::steady_clock::now() < Until)
                std::this_thread::yield();
            OtherMadeIt = CreateIfFree(Target, "the other package");
            Finished = Round;
        }
    });

    for (int Round = 1; Round <= Rounds; ++Round) {
        WriteTestFile(Source, "the package");
        Started = Round;
        while (Ready.load() < Round)
            std::this_thread::yield();
        const Platform::TRenameOutcome Outcome = Rename(Source, Target);
        while (Finished.load() < Round)
            std::this_thread::yield();

        if (!::testing::Test::HasFailure()) {
            if (OtherMadeIt) {
                EXPECT_EQ(Outcome.Result, Platform::TRenameResult::TargetExists) << "round " << Round;
                EXPECT_EQ(ReadTestFile(Target), "the other package") << "round " << Round;
                EXPECT_EQ(ReadTestFile(Source), "the package") << "round " << Round;
            } else {
                EXPECT_EQ(Outcome.Result, Platform::TRenameResult::Renamed)
                    << "round " << Round << " " << Outcome.SystemReason;
                EXPECT_EQ(ReadTestFile(Target), "the package") << "round " << Round;
            }
            CheckRound({Round, Outcome, OtherMadeIt});
        }
        std::filesystem::remove(Platform::PathFromUtf8(Source));
        std::filesystem::remove(Platform::PathFromUtf8(Target));
    }
    Other.join();
}
