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
    TBenchLayout Layout = TBenchLayout::Mixed;
};

// Reads "--count N [--corpus DIR] [--cold] [--rounds R] [--workers W]
// [--layout classic|v4|mixed]". Gives
// nothing and says why in Error when the arguments do not fit.
std::optional<TBenchOptions> ParseBenchOptions(int ArgumentCount, char** Arguments, std::string& Error);

inline constexpr const char* BenchUsage =
    "usage: vorsk-bench --count N [--corpus DIR] [--cold] [--rounds R] [--workers W] [--layout classic|v4|mixed]";
