#pragma once

#include "tests/support/zipwriter.h"

#include <cstdint>
#include <string>
#include <vector>

// One song package of the benchmark's corpus, as a download looks: an opaque
// file name, info.dat somewhere among the members, a stored audio file and
// cover, and one deflated beatmap per difficulty.
struct TBenchPackage {
    std::string FileName;
    std::vector<TZipMember> Members;
};

// The layout of the packages' info.dat: the classic one ("_songName" ...),
// that of today's editors ("version" 4), or one package in ten in the latter.
enum class TBenchLayout { Mixed, Classic, V4 };

// The package number Index of the corpus made from Seed; it depends on
// nothing else, so the same corpus comes out on every machine and any order.
// One title in ten holds commas, in every layout.
TBenchPackage MakeBenchPackage(std::uint64_t Seed, int Index, TBenchLayout Layout = TBenchLayout::Mixed);

// Its file name alone, without making the members.
std::string BenchPackageFileName(std::uint64_t Seed, int Index);
