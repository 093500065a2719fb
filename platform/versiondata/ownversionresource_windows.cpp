#include "platform/versiondata/ownversionresource.h"

#ifndef UNICODE
#define UNICODE
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// A loaded executable's resources stay mapped for the life of the process,
// so the bytes need no copy.
std::span<const std::uint8_t> OwnVersionResource()
{
    const HRSRC Resource = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_VERSION);
    if (!Resource)
        return {};
    const HGLOBAL Loaded = LoadResource(nullptr, Resource);
    const DWORD Size = SizeofResource(nullptr, Resource);
    const void* Data = Loaded ? LockResource(Loaded) : nullptr;
    if (!Data || Size == 0)
        return {};
    return {static_cast<const std::uint8_t*>(Data), Size};
}
