#include "platform/foldersource.h"

namespace Platform {

TFolderState& TSystemFolderSource::Folder(const std::string& Utf8Folder)
{
    const auto Known = Folders_.find(Utf8Folder);
    if (Known != Folders_.end())
        return Known->second;
    return Folders_.emplace(Utf8Folder, ReadFolderState(Utf8Folder)).first->second;
}

} // namespace Platform
