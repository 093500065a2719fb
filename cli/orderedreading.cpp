#include "cli/orderedreading.h"

#include "platform/packagereadpool.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace {

// As the window's intake: cold, eight reads at once keep a disk busier than
// four; warm, any number from four up reads as fast.
constexpr int ReadingWorkers = 8;
// Results waiting to be taken at most; each is a few hundred bytes.
constexpr std::size_t ReadAhead = 2048;

} // namespace

void ReadInOrder(std::vector<std::string> Paths, const TSongPackageReader& Reader,
                 const std::function<void(std::size_t Index, std::optional<TSongInfo> Info)>& Take,
                 const std::function<void(std::size_t Taken)>& Pause)
{
    const std::size_t Total = Paths.size();
    if (Total == 0)
        return;
    std::mutex Mutex;
    std::condition_variable Wake;
    bool ResultsWaiting = false;
    // Goes before what its threads' notice touches.
    Platform::TPackageReadPool Pool(ReadingWorkers, ReadAhead,
                                    [&Reader](const std::string& Path, int) { return Reader(Path); });
    Pool.Start(std::move(Paths), [&] {
        {
            const std::lock_guard<std::mutex> Lock(Mutex);
            ResultsWaiting = true;
        }
        Wake.notify_one();
    });
    std::size_t Taken = 0;
    while (Taken < Total) {
        {
            std::unique_lock<std::mutex> Lock(Mutex);
            Wake.wait_for(Lock, std::chrono::milliseconds(100), [&] { return ResultsWaiting; });
            ResultsWaiting = false;
        }
        for (Platform::TPackageRead& Read : Pool.TakeReady(Total)) {
            if (Read.Error)
                std::rethrow_exception(Read.Error);
            Take(Taken++, std::move(Read.Info));
        }
        Pause(Taken);
    }
}
