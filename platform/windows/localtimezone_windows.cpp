/*
 * Loading the time zone ahead takes no work here.
 */
#include "platform/localtimezone.h"

namespace Platform {

void KeepLocalTimeZoneLoaded() noexcept {}

} // namespace Platform
