#include "cli/orderedreading.h"

#include "platform/packagereadpool.h"

#include <chrono>
#include <exception>

namespace {

// As the window's intake: cold, eight reads at once keep a disk busier than
// four; warm, any number from four up reads as fast.
constexpr int ReadingWorkers = 8;
// Results waiting to be taken at most; each is a few hundred bytes.
constexpr std::size_t ReadAhead = 2048;

} // namespace

void ReadInOrder(std::vector<std::string> Paths, const TSongPackageReader& Reader,
                 const std::function<void(std::size_t Index, std::optional<Platform::TSongPackage> Package)>& Take,
                 const std::function<void(std::size_t Taken)>& Pause)
{
    const std::size_t Total = Paths.size();
    if (Total == 0)
        return;
    // The reader is a copy: a thread of the pool may outlive this call.
    Platform::TPackageReadPool Pool(ReadingWorkers, ReadAhead,
                                    [Reader](const std::string& Path, int) { return Reader(Path); });
    Pool.Start(std::move(Paths));
    std::size_t Taken = 0;
    while (Taken < Total) {
        Pool.WaitForReady(std::chrono::milliseconds(100));
        for (Platform::TPackageRead& Read : Pool.TakeReady(Total)) {
            if (Read.Error)
                std::rethrow_exception(Read.Error);
            std::optional<Platform::TSongPackage> Package;
            if (Read.Info)
                Package = Platform::TSongPackage{std::move(*Read.Info), Read.Identity};
            Take(Taken++, std::move(Package));
        }
        Pause(Taken);
    }
}
