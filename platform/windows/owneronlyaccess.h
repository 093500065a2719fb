#pragma once

#include <windows.h>

namespace Platform {

// Access for the current user alone, nothing inherited from the folder above
// and handed down to everything made inside: what the scratch folder and its
// files get, whatever the temporary folder lets others do.
class TOwnerOnlyAccess {
public:
    TOwnerOnlyAccess();
    ~TOwnerOnlyAccess();
    TOwnerOnlyAccess(const TOwnerOnlyAccess&) = delete;
    TOwnerOnlyAccess& operator=(const TOwnerOnlyAccess&) = delete;

    // ERROR_SUCCESS, or why the access could not be described.
    DWORD Error() const { return Error_; }

    // For CreateDirectoryW and CreateFileW; null after an error.
    SECURITY_ATTRIBUTES* Attributes();

private:
    PSECURITY_DESCRIPTOR Descriptor_ = nullptr;
    SECURITY_ATTRIBUTES Attributes_ {};
    DWORD Error_ = ERROR_SUCCESS;
};

} // namespace Platform
