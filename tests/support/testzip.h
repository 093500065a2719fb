#pragma once

#include <string>
#include <vector>

struct TTestMember {
    std::string Name;
    std::string Data;
    bool Deflate = true;
};

// Writes a zip archive with libzip, members in the given order. libzip
// refuses a name that is already in the archive; tests/archive/rawzip.h
// writes archives that hold one name twice.
void WriteTestZip(const std::string& Utf8Path, const std::vector<TTestMember>& Members);

// A song package whose only member info.dat holds InfoDat.
void WriteTestPackage(const std::string& Utf8Path, const std::string& InfoDat);

// A minified info.dat with these values and difficulty names.
std::string TestInfoDat(const std::string& SongName, const std::string& SongAuthor,
                        const std::string& LevelAuthor, const std::vector<std::string>& Levels);
