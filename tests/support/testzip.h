#pragma once

#include "tests/support/zipwriter.h"

#include <string>
#include <vector>

// A song package whose only member info.dat holds InfoDat.
void WriteTestPackage(const std::string& Utf8Path, const std::string& InfoDat);

// A minified info.dat with these values and difficulty names.
std::string TestInfoDat(const std::string& SongName, const std::string& SongAuthor,
                        const std::string& LevelAuthor, const std::vector<std::string>& Levels);
