#include "platform/freedmemory.h"

namespace Platform {

// The Windows heap gives large free blocks back to the system itself.
void ReturnFreedMemory() noexcept {}

// The Windows heap merges freed blocks as they are freed.
void MergeFreedBlocks() noexcept {}

} // namespace Platform
