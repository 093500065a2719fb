#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

// Waiting on other threads in tests: for a condition, never for a clock.

// Instrumented builds (sanitizers) and emulators run several times slower.
inline double SlowBuildFactor()
{
    const char* Factor = std::getenv("VORSK_SLOW_BUILD_FACTOR");
    return Factor != nullptr ? std::max(1.0, std::atof(Factor)) : 1.0;
}

// How long to wait at most for what should happen at once: a bound that
// only a hang reaches.
inline std::chrono::milliseconds Scaled(std::chrono::milliseconds Time)
{
    return std::chrono::milliseconds(static_cast<long long>(static_cast<double>(Time.count()) * SlowBuildFactor()));
}

template <class Condition>
bool WaitFor(Condition&& Holds, std::chrono::milliseconds Timeout)
{
    const auto Deadline = std::chrono::steady_clock::now() + Timeout;
    while (!Holds()) {
        if (std::chrono::steady_clock::now() > Deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Holds threads until the test lets them go.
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
