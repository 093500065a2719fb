/*
 * Gives each test a folder of its own under the system's temporary directory, and reads, writes
 * and lists files for it. File names travel as UTF-8 texts and become paths through Platform just
 * before use.
 */
#include "tests/support/testfolder.h"

#include "platform/filesystem.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

TTestFolder::TTestFolder()
{
    // Tests point TEMP at folders of their own; the base is taken once, first.
    static const std::filesystem::path Base = std::filesystem::temp_directory_path();
    std::random_device Random;
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const auto Candidate = Base / ("vorsk-test-" + std::to_string(Random()));
        // False means the name is already taken, so the loop draws another number; other errors
        // throw.
        if (std::filesystem::create_directory(Candidate)) {
            Path_ = Candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a test folder");
}

TTestFolder::~TTestFolder()
{
    std::error_code Ignored;
    // A test may have taken rights away from the folder, and without them remove_all could not
    // empty it. Errors go to Ignored because a destructor must not throw.
    std::filesystem::permissions(Path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, Ignored);
    std::filesystem::remove_all(Path_, Ignored);
}

std::string TTestFolder::File(std::string_view Name) const
{
    return Platform::Utf8FromPath(Path_ / Platform::PathFromUtf8(Name));
}

void WriteTestFile(const std::string& Utf8Path, std::string_view Data)
{
    std::ofstream Out(Platform::PathFromUtf8(Utf8Path), std::ios::binary | std::ios::trunc);
    Out.write(Data.data(), static_cast<std::streamsize>(Data.size()));
    if (!Out)
        throw std::runtime_error("cannot write test file " + Utf8Path);
}

std::string ReadTestFile(const std::string& Utf8Path)
{
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream In(Platform::PathFromUtf8(Utf8Path), std::ios::binary);
    std::ostringstream Content;
    Content << In.rdbuf();
    return Content.str();
}

std::vector<std::string> SortedNamesIn(const std::filesystem::path& Folder)
{
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Names.push_back(Platform::Utf8FromPath(Entry.path().filename()));
    // directory_iterator gives no fixed order.
    std::sort(Names.begin(), Names.end());
    return Names;
}
