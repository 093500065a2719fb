/*
 * Writes out each file's dirty pages, then advises the kernel to drop them, passing over files
 * that cannot be opened.
 */
#include "bench/pagecache.h"

#include <fcntl.h>
#include <unistd.h>

void EvictFromPageCache(const std::vector<std::string>& Paths)
{
    for (const std::string& Path : Paths) {
        const int File = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
        if (File < 0)
            continue;
        ::fdatasync(File);
        ::posix_fadvise(File, 0, 0, POSIX_FADV_DONTNEED);
        ::close(File);
    }
}
