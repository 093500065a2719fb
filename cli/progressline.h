#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// One line on standard error telling how far a long run has come. It shows
// only on a terminal, and only once the run has taken half a second, so that
// short runs, files and pipes get nothing of it; it is redrawn in place at
// most ten times a second and removed before the run's own output.
class TProgressLine {
public:
    using TClock = std::function<std::chrono::steady_clock::time_point()>;
    using TWrite = std::function<void(std::string_view)>;

    TProgressLine(bool Terminal, TWrite Write, TClock Clock = &std::chrono::steady_clock::now);
    ~TProgressLine() { Clear(); }
    TProgressLine(const TProgressLine&) = delete;
    TProgressLine& operator=(const TProgressLine&) = delete;

    // "What Done of Total", for instance "reading packages: 120 of 10000".
    void Show(std::string_view What, std::size_t Done, std::size_t Total);
    // Removes the line, where it was shown.
    void Clear();

private:
    bool Terminal_;
    TWrite Write_;
    TClock Clock_;
    std::chrono::steady_clock::time_point Start_;
    std::chrono::steady_clock::time_point LastShown_;
    std::size_t Width_ = 0; // of the line on the terminal now; 0 when none
};
