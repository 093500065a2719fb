#pragma once

#include "platform/songpackage.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Reads one song package, its values and the identity of the file read;
// nothing for a file that is no song package. It is called on several threads
// at once, and may be called after the reading has been given up.
using TSongPackageReader = std::function<std::optional<Platform::TSongPackage>(const std::string& FileName)>;

// Reads the packages on threads of their own, as many as the window's intake
// has, and hands each result to Take on the calling thread, in the order of
// Paths, as soon as it and all before it are read. Between batches of results,
// and at least ten times a second, Pause gets the number taken so far. A
// failure of the reader itself (not a file that is no package) ends the
// reading and is thrown here.
void ReadInOrder(std::vector<std::string> Paths, const TSongPackageReader& Reader,
                 const std::function<void(std::size_t Index, std::optional<Platform::TSongPackage> Package)>& Take,
                 const std::function<void(std::size_t Taken)>& Pause);
