/*
 * Converts between UTF-8 text and filesystem paths, and tells folders from other things at a path.
 * Both queries pass an error_code, so a failed lookup answers false instead of throwing.
 */
#include "platform/filesystem.h"

#include <system_error>

namespace Platform {

std::filesystem::path PathFromUtf8(std::string_view Utf8Path)
{
#ifdef _WIN32
    return std::filesystem::path(std::u8string(Utf8Path.begin(), Utf8Path.end()));
#else
    return std::filesystem::path(std::string(Utf8Path));
#endif
}

std::string Utf8FromPath(const std::filesystem::path& Path)
{
#ifdef _WIN32
    const std::u8string Text = Path.u8string();
    return std::string(Text.begin(), Text.end());
#else
    return Path.native();
#endif
}

bool FolderExists(const std::string& Utf8Path)
{
    std::error_code Error;
    return std::filesystem::is_directory(PathFromUtf8(Utf8Path), Error);
}

bool FileExists(const std::string& Utf8Path)
{
    std::error_code Error;
    const auto Status = std::filesystem::status(PathFromUtf8(Utf8Path), Error);
    // Devices and pipes count as files; a dangling link does not, since status looks at its
    // target.
    return !Error && std::filesystem::exists(Status) && !std::filesystem::is_directory(Status);
}

} // namespace Platform
