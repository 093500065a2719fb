/*
 * Draws a progress text over itself by starting each write with a carriage return, and wipes it
 * with blanks. Width_ ties the calls together: it tells Show how much old text to cover, and Clear
 * whether there is a line to remove.
 */
#include "cli/progressline.h"

#include <utility>

namespace {

constexpr std::chrono::milliseconds Delay(500);
constexpr std::chrono::milliseconds Interval(100);

} // namespace

// Start_ is set by calling the member Clock_, so Clock_ must stay declared before Start_ in the
// class.
TProgressLine::TProgressLine(bool Terminal, TWrite Write, TClock Clock)
    : Terminal_(Terminal), Write_(std::move(Write)), Clock_(std::move(Clock)), Start_(Clock_())
{
}

void TProgressLine::Show(std::string_view What, std::size_t Done, std::size_t Total)
{
    if (!Terminal_)
        return;
    const auto Now = Clock_();
    // LastShown_ means something only once a line is drawn, hence the test of Width_.
    if (Now - Start_ < Delay || (Width_ > 0 && Now - LastShown_ < Interval))
        return;
    std::string Line = std::string(What) + ": " + std::to_string(Done) + " of " + std::to_string(Total);
    const std::size_t Width = Line.size();
    // Blanks cover whatever the longer line before left; no terminal codes,
    // which a Windows console may not take.
    if (Width < Width_)
        Line.append(Width_ - Width, ' ');
    Write_("\r" + Line);
    Width_ = Width;
    LastShown_ = Now;
}

void TProgressLine::Clear()
{
    if (Width_ == 0)
        return;
    Write_("\r" + std::string(Width_, ' ') + "\r");
    Width_ = 0;
}
