#pragma once

namespace Platform {

// Has the C library load the local time zone once for the whole run. With TZ
// unset, glibc reads the zone file again for every time it converts, and the
// archive reader converts one per member of every archive; with TZ naming the
// system's own zone file the times stay the same. Does nothing where TZ is set
// or the system keeps the zone otherwise.
void KeepLocalTimeZoneLoaded() noexcept;

} // namespace Platform
