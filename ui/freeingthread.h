#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

// Destroys what it is given on a thread of its own. Freeing the texts of
// 100,000 rows takes the window's thread longer than a frame; handed over
// here, it costs the window a move, and the small blocks freed are merged
// here too, not at the window's next large allocation. Once nothing came to
// free for a second, and the list was left alone as long, the freed pages go
// back to the system. Whatever is still queued is destroyed before the
// destructor returns.
class TFreeingThread {
public:
    TFreeingThread();
    ~TFreeingThread();
    TFreeingThread(const TFreeingThread&) = delete;
    TFreeingThread& operator=(const TFreeingThread&) = delete;

    template <class Thing>
    void Free(Thing&& Doomed)
    {
        Push(std::make_unique<THeld<std::decay_t<Thing>>>(std::forward<Thing>(Doomed)));
    }

    // Returns once everything given so far is destroyed.
    void WaitUntilIdle();

    // The list is busy (rows joining a drop): giving pages back holds every
    // heap and the address space, the window's too, for tens of
    // milliseconds at 100,000 rows, so it waits for a quiet second again.
    void PutOffReturningPages();

private:
    struct THeldBase {
        virtual ~THeldBase() = default;
    };
    template <class Thing>
    struct THeld final : THeldBase {
        explicit THeld(Thing&& Value) : Held(std::move(Value)) {}
        Thing Held;
    };

    void Push(std::unique_ptr<THeldBase> Doomed);
    void Work();

    std::mutex Mutex_;
    std::condition_variable Changed_;
    std::deque<std::unique_ptr<THeldBase>> Queue_;
    bool Busy_ = false;
    bool Stopping_ = false;
    std::chrono::steady_clock::time_point LastActivity_;
    std::thread Thread_;
};
