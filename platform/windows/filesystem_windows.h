#pragma once

#include "platform/filesystem.h"

#include <windows.h>

#include <optional>

namespace Platform {

// FileIdentityOf for a file held open, by the same rule: a reader takes the
// identity of the very file it reads, and the rename's check, made by path,
// agrees with it.
std::optional<TFileIdentity> FileIdentityOfOpenFile(HANDLE File);

} // namespace Platform
