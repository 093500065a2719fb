#pragma once

#include "util/versionstore.h"

#include <cstdint>
#include <optional>
#include <span>

// Reads VS_VERSIONINFO bytes. Nothing when the bytes hold no version
// resource (empty, too short, or another root key). A damaged resource gives
// what can be read of it: a block that claims more bytes than its parent
// holds is cut to its parent, a block too short for its own header ends its
// list, a fixed part without the signature is left out. Never reads outside
// Bytes.
std::optional<TVersionStore> ReadVersionResource(std::span<const std::uint8_t> Bytes);
