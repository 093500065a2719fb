#pragma once

#include "util/renameplan.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace Platform {

// Name upper-cased the way Windows compares file names: each UTF-16 code
// unit on its own, by the system's case table (glibc's towupper under a UTF-8
// locale on Linux, CharUpperBuffW on Windows). Letters outside the Basic
// Multilingual Plane stay as they are, as on NTFS. Bytes that are no UTF-8
// stay as they are.
std::string UpperCasedName(std::string_view Utf8Name);

// The folder as the system shows it now: whether it is there, the naming
// rules and case handling of its drive, and its names.
TFolderState ReadFolderState(const std::string& Utf8Folder);

// Reads each folder once and keeps it until Forget. Folders read elsewhere
// (on another thread) can be handed in with Install.
class TSystemFolderSource final : public TFolderSource {
public:
    TFolderState& Folder(const std::string& Utf8Folder) override;
    void Forget() override { Folders_.clear(); }
    // Forgets every folder and hands them over: freeing the names of a big
    // folder takes a while, which the caller may spend elsewhere.
    std::unordered_map<std::string, TFolderState> TakeAll() { return std::exchange(Folders_, {}); }
    // Whether Folder answers without reading the disk.
    bool Has(const std::string& Utf8Folder) const { return Folders_.contains(Utf8Folder); }
    void Install(const std::string& Utf8Folder, TFolderState State);
    std::string UpperCased(std::string_view Name) const override { return UpperCasedName(Name); }
    std::optional<TFileIdentity> IdentityOf(const std::string& Path) override;

private:
    std::unordered_map<std::string, TFolderState> Folders_;
};

} // namespace Platform
