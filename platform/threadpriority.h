#pragma once

namespace Platform {

// Gives the calling thread less of the processor than the program's other
// threads when they compete for it: background work that must never keep
// the window waiting. Failing that, the thread runs as it is.
void LowerThisThreadPriority() noexcept;

} // namespace Platform
