#include "platform/freedmemory.h"

namespace Platform {

// The Windows heap gives large free blocks back to the system itself.
void ReturnFreedMemory() noexcept {}

} // namespace Platform
