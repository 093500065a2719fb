#pragma once

#include "util/fileidentity.h"
#include "util/songinfo.h"

namespace Platform {

// What one song package gave, and which file gave it: by the time the file is
// renamed its path may name another one.
struct TSongPackage {
    TSongInfo Info;
    TFileIdentity Identity;
};

} // namespace Platform
