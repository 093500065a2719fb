#pragma once

#include <string>
#include <vector>

// Asks the kernel to drop the files' cached pages, so that the next read
// comes from the disk. Dirty pages cannot be dropped, so they are written
// first. Needs no privileges; the kernel may keep pages that others map.
void EvictFromPageCache(const std::vector<std::string>& Paths);
