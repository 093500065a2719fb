#pragma once

namespace Platform {

// Gives the calling thread less of the processor than the program's other
// threads when they compete for it: background work that must never keep
// the window waiting. On Linux the thread joins the idle class, which gives
// up its core the moment another thread wakes, and is made nicer too, for
// where the class is refused. Failing both, the thread runs as it is.
void LowerThisThreadPriority() noexcept;

// The niceness of such a thread on Linux where the program itself runs at
// ProgramNiceness: 10 above it, enough for the window's thread to get most
// of a core while it works, and no more than the weakest, 19.
// Relative, so that a program started with nice keeps its workers below it.
constexpr int BackgroundNiceness(int ProgramNiceness) noexcept
{
    constexpr int Step = 10;
    constexpr int Weakest = 19;
    return ProgramNiceness + Step < Weakest ? ProgramNiceness + Step : Weakest;
}

} // namespace Platform
