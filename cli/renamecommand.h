#pragma once

#include "cli/orderedreading.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where the program writes. Each writer returns false when the stream refused
// the text.
struct TCommandStreams {
    std::function<bool(std::string_view)> Output;
    std::function<bool(std::string_view)> Errors;
    bool ErrorsOnTerminal = false; // the progress line shows only then
};

// The whole program but its entry: runs with the arguments that follow its
// name, reads packages with Reader on threads of its own, and returns the
// exit status.
int RunRenameCommand(const std::vector<std::string>& Arguments, const TSongPackageReader& Reader,
                     const TCommandStreams& Streams);
