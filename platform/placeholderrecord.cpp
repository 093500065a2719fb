#include "platform/placeholderrecord.h"

#include "platform/filesystem.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Platform {

namespace {

namespace fs = std::filesystem;

// The content, a NUL, the placeholder's path, a NUL: neither holds a NUL.
std::string RecordText(const std::string& PlaceholderPath, std::string_view Content)
{
    std::string Text(Content);
    Text += '\0';
    Text += PlaceholderPath;
    Text += '\0';
    return Text;
}

std::string ReadAtMost(const fs::path& Path, std::size_t MaxBytes)
{
    std::ifstream File(Path, std::ios::binary);
    std::string Text(MaxBytes, '\0');
    File.read(Text.data(), static_cast<std::streamsize>(MaxBytes));
    Text.resize(static_cast<std::size_t>(File.gcount()));
    return Text;
}

} // namespace

void TPlaceholderRecord::Note(const std::string& Utf8PlaceholderPath, std::string_view Content)
{
    const std::string Text = RecordText(Utf8PlaceholderPath, Content);
    std::ofstream File(PathFromUtf8(Path_), std::ios::binary | std::ios::trunc);
    File.write(Text.data(), static_cast<std::streamsize>(Text.size()));
}

TLeftPlaceholder RemoveLeftPlaceholder(const std::string& Utf8RecordPath)
{
    const fs::path RecordPath = PathFromUtf8(Utf8RecordPath);
    std::ifstream Record(RecordPath, std::ios::binary);
    if (!Record)
        return TLeftPlaceholder::NoRecord;
    const std::string Text((std::istreambuf_iterator<char>(Record)), std::istreambuf_iterator<char>());
    Record.close();
    const std::size_t ContentEnd = Text.find('\0');
    const std::size_t PathEnd = ContentEnd == std::string::npos ? ContentEnd : Text.find('\0', ContentEnd + 1);
    std::error_code Error;
    if (PathEnd == std::string::npos || PathEnd == ContentEnd + 1) {
        fs::remove(RecordPath, Error);
        return TLeftPlaceholder::NoRecord;
    }
    const std::string Content = Text.substr(0, ContentEnd);
    const fs::path Placeholder = PathFromUtf8(Text.substr(ContentEnd + 1, PathEnd - ContentEnd - 1));

    // A link is never followed: what lies at the name itself must be ours.
    // A run can end between making the placeholder and writing it: an empty
    // file made at the noted name since the note (FAT keeps times to two
    // seconds) is that placeholder, and holds nothing to lose.
    const fs::file_status Status = fs::symlink_status(Placeholder, Error);
    if (Error || !fs::is_regular_file(Status)) {
        fs::remove(RecordPath, Error);
        return TLeftPlaceholder::NotThere;
    }
    std::error_code SizeError;
    std::error_code NotedError;
    std::error_code MadeError;
    const std::uintmax_t Size = fs::file_size(Placeholder, SizeError);
    const auto Noted = fs::last_write_time(RecordPath, NotedError);
    const auto Made = fs::last_write_time(Placeholder, MadeError);
    const bool Marked =
        !SizeError && Size == Content.size() && ReadAtMost(Placeholder, Content.size() + 1) == Content;
    const bool MadeEmpty =
        !SizeError && !NotedError && !MadeError && Size == 0 && Made + std::chrono::seconds(2) >= Noted;
    const bool Ours = Marked || MadeEmpty;
    const bool Removed = Ours && fs::remove(Placeholder, Error);
    fs::remove(RecordPath, Error);
    return Removed ? TLeftPlaceholder::Removed : TLeftPlaceholder::NotThere;
}

} // namespace Platform
