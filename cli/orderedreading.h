#pragma once

#include "util/songinfo.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Reads one song package; nothing for a file that is no song package. It is
// called on several threads at once.
using TSongPackageReader = std::function<std::optional<TSongInfo>(const std::string& FileName)>;

// Reads the packages on threads of their own, as many as the window's intake
// has, and hands each result to Take on the calling thread, in the order of
// Paths, as soon as it and all before it are read. Between batches of results,
// and at least ten times a second, Pause gets the number taken so far. A
// failure of the reader itself (not a file that is no package) ends the
// reading and is thrown here.
void ReadInOrder(std::vector<std::string> Paths, const TSongPackageReader& Reader,
                 const std::function<void(std::size_t Index, std::optional<TSongInfo> Info)>& Take,
                 const std::function<void(std::size_t Taken)>& Pause);
