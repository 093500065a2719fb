/*
 * Caches folder states under the exact path text given. Folder reads the disk only on a miss,
 * Install overwrites, and IdentityOf bypasses the cache.
 */
#include "platform/foldersource.h"

#include "platform/filesystem.h"

namespace Platform {

TFolderState& TSystemFolderSource::Folder(const std::string& Utf8Folder)
{
    const auto Known = Folders_.find(Utf8Folder);
    if (Known != Folders_.end())
        return Known->second;
    // The reference survives later insertions, but not Forget.
    return Folders_.emplace(Utf8Folder, ReadFolderState(Utf8Folder)).first->second;
}

void TSystemFolderSource::Install(const std::string& Utf8Folder, TFolderState State)
{
    Folders_.insert_or_assign(Utf8Folder, std::move(State));
}

std::optional<TFileIdentity> TSystemFolderSource::IdentityOf(const std::string& Path)
{
    return FileIdentityOf(Path);
}

} // namespace Platform
