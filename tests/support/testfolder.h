#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A private folder for one test's files, removed with everything in it.
class TTestFolder {
public:
    TTestFolder();
    ~TTestFolder();
    TTestFolder(const TTestFolder&) = delete;
    TTestFolder& operator=(const TTestFolder&) = delete;

    const std::filesystem::path& Path() const { return Path_; }
    std::string File(std::string_view Name) const; // UTF-8 path of Name inside

private:
    std::filesystem::path Path_;
};

void WriteTestFile(const std::string& Utf8Path, std::string_view Data);
std::string ReadTestFile(const std::string& Utf8Path);

// The names in a folder, sorted, as the platform's UTF-8 texts.
std::vector<std::string> SortedNamesIn(const std::filesystem::path& Folder);
