#pragma once

#include "bench/benchpackage.h"

#include <optional>
#include <string>

struct TBenchOptions {
    int Count = 0;
    std::string CorpusFolder; // empty: a private temporary folder
    bool Cold = false;
    int Rounds = 5;
    int Workers = 0; // 0: the program's own choice
    int ListRows = 0; // above 0: only the list commands, on this many rows made up
    int RenameFiles = 0; // above 0: only a batch rename of this many files made up
    int Distinct = 0; // packages of their own; the rest are hard links to them. 0: all
    TBenchLayout Layout = TBenchLayout::Mixed;
    int ExplainBlocks = 0; // above 0: every event loop block longer than this many ms is told
};

// Reads "--count N [--distinct D] [--corpus DIR] [--cold] [--rounds R]
// [--workers W] [--layout classic|v4|mixed]", "--list-rows N [--rounds R]"
// or "--rename-files N [--rounds R]"; each may add "--explain-blocks MS".
// Gives nothing and says why in Error when the arguments do not fit.
std::optional<TBenchOptions> ParseBenchOptions(int ArgumentCount, char** Arguments, std::string& Error);

inline constexpr const char* BenchUsage =
    "usage: vorsk-bench --count N [--distinct D] [--corpus DIR] [--cold] [--rounds R] [--workers W]\n"
    "                   [--layout classic|v4|mixed]\n"
    "       vorsk-bench --list-rows N [--rounds R]\n"
    "       vorsk-bench --rename-files N [--rounds R]\n"
    "       any of them with --explain-blocks MS: each block of the event loop longer than MS told on stderr";
