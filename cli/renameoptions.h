#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the command line asks of the program.
struct TRenameOptions {
    std::vector<std::string> Paths; // packages or folders, as the system gave them
    bool Recursive = false;
    bool Apply = false;
    bool Json = false;
    bool Verbose = false;
    std::optional<std::string> RevertRecord; // the record to undo, for --revert
};

enum class TArgumentsVerdict { Run, Help, Version, UsageError };

struct TParsedArguments {
    TArgumentsVerdict Verdict = TArgumentsVerdict::UsageError;
    TRenameOptions Options;
    // The help, the version line, or what is wrong with the arguments; each
    // ends with a line break.
    std::string Text;
};

inline constexpr std::string_view ProgramName = "vorsk-rename";

// Reads the arguments that follow the program's own name, UTF-8 on Windows
// and bytes as they are elsewhere. Paths may begin with "-" after "--".
TParsedArguments ParseRenameArguments(const std::vector<std::string>& Arguments, std::string_view Version);
