/*
 * Sets TZ to the system's zone file unless TZ already exists.
 */
#include "platform/localtimezone.h"

#include <cstdlib>

namespace Platform {

void KeepLocalTimeZoneLoaded() noexcept
{
    if (std::getenv("TZ") == nullptr)
        ::setenv("TZ", ":/etc/localtime", 1);
}

} // namespace Platform
