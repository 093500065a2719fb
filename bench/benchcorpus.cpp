/*
 * Settles the names of all packages first, then compares a marker file with the text this corpus
 * should have, writes the distinct packages if that or one of their files does not fit, and last
 * links the remaining names to them. The marker holds the distinct count rather than the full one,
 * so a larger corpus over the same distinct packages only needs more links. Sizes and paths are
 * fixed once the constructor is done; the destructor deletes only a folder made here.
 */
#include "bench/benchcorpus.h"

#include "bench/benchpackage.h"
#include "platform/filesystem.h"
#include "tests/support/zipwriter.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Goes into the package names, their contents and the marker, so another value makes an existing
// folder count as incomplete.
constexpr std::uint64_t CorpusSeed = 20200915;
constexpr const char* MarkerName = ".vorsk-bench-corpus";
// Members get one fixed time, so the same corpus is the same bytes.
constexpr std::time_t MemberTime = 1600128000;

std::string MarkerText(int Count, TBenchLayout Layout)
{
    const char* LayoutName = Layout == TBenchLayout::Classic ? "classic" : Layout == TBenchLayout::V4 ? "v4" : "mixed";
    return "vorsk-bench corpus 2 seed " + std::to_string(CorpusSeed) + " count " + std::to_string(Count) + " layout " +
           LayoutName + "\n";
}

// A file that cannot be opened gives an empty text, which never equals a marker, so a missing
// marker needs no check of its own.
std::string ReadSmallFile(const std::string& Path)
{
    std::ifstream In(Platform::PathFromUtf8(Path), std::ios::binary);
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

void WritePackage(const std::string& Path, const TBenchPackage& Package)
{
    std::vector<TZipMember> Members = Package.Members;
    for (TZipMember& Member : Members) {
        // Beatmaps are never read back; the fastest level keeps writing quick.
        Member.CompressionLevel = Member.Name == "info.dat" ? 0 : 1;
        Member.ModifiedTime = MemberTime;
    }
    WriteZip(Path, Members);
}

std::string MakePrivateFolder()
{
    // mkdtemp overwrites the six X's in this buffer, so the string returned holds the real folder
    // name.
    std::string Template = Platform::Utf8FromPath(std::filesystem::temp_directory_path() / "vorsk-bench-XXXXXX");
    if (!::mkdtemp(Template.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return Template;
}

} // namespace

// A Distinct of 0, below 0 or not below Count means that every package is its own: for Count 10,
// both 0 and 12 give 10, while 4 stays 4.
TBenchCorpus::TBenchCorpus(const std::string& Folder, int Count, int Distinct, TBenchLayout Layout)
    : Folder_(Folder), Count_(Count), Distinct_(Distinct > 0 && Distinct < Count ? Distinct : Count), Layout_(Layout)
{
    if (Folder_.empty()) {
        Folder_ = MakePrivateFolder();
        Private_ = true;
    } else {
        std::filesystem::create_directories(Platform::PathFromUtf8(Folder_));
    }
    Paths_.reserve(static_cast<std::size_t>(Count_));
    for (int Index = 0; Index < Count_; ++Index) {
        Paths_.push_back(Folder_ + "/" + BenchPackageFileName(CorpusSeed, Index));
    }
    const std::string Marker = Folder_ + "/" + MarkerName;
    if (!IsComplete(Marker))
        Write(Marker);
    LinkCopies();
}

TBenchCorpus::~TBenchCorpus()
{
    if (!Private_)
        return;
    std::error_code Ignored;
    std::filesystem::remove_all(Platform::PathFromUtf8(Folder_), Ignored);
}

bool TBenchCorpus::IsComplete(const std::string& Marker) const
{
    if (ReadSmallFile(Marker) != MarkerText(Distinct_, Layout_))
        return false;
    // Only the distinct packages are looked for; LinkCopies puts the other names right on every
    // run.
    for (int Index = 0; Index < Distinct_; ++Index)
        if (!Platform::FileExists(Paths_[static_cast<std::size_t>(Index)]))
            return false;
    return true;
}

void TBenchCorpus::Write(const std::string& Marker)
{
    // The marker goes first and comes back last, so a run that stops halfway leaves a folder that
    // is written again.
    Platform::RemoveFile(Marker);
    std::cerr << "writing " << Distinct_ << " packages into " << Folder_ << "\n";
    for (int Index = 0; Index < Distinct_; ++Index) {
        WritePackage(Paths_[static_cast<std::size_t>(Index)], MakeBenchPackage(CorpusSeed, Index, Layout_));
        if ((Index + 1) % 1000 == 0)
            std::cerr << "  " << Index + 1 << " of " << Distinct_ << "\n";
    }
    std::ofstream(Platform::PathFromUtf8(Marker), std::ios::binary) << MarkerText(Distinct_, Layout_);
    Written_ = true;
}

// Package Index of the corpus, for every Index past the distinct ones, is the
// same file as package Index modulo Distinct; what lies under its name
// otherwise is replaced.
void TBenchCorpus::LinkCopies()
{
    // With 4 distinct packages of 10, Index 9 links to package 1, and none of the originals is
    // touched.
    for (int Index = Distinct_; Index < Count_; ++Index) {
        const std::string& Copy = Paths_[static_cast<std::size_t>(Index)];
        const std::string& Original = Paths_[static_cast<std::size_t>(Index % Distinct_)];
        struct stat CopyStatus {};
        struct stat OriginalStatus {};
        if (::stat(Original.c_str(), &OriginalStatus) != 0)
            throw std::runtime_error("no package " + Original);
        // lstat looks at the name itself, so a symbolic link to the original is replaced too.
        // Inode numbers are unique only within one device, hence both are compared.
        if (::lstat(Copy.c_str(), &CopyStatus) == 0 && CopyStatus.st_ino == OriginalStatus.st_ino &&
            CopyStatus.st_dev == OriginalStatus.st_dev)
            continue;
        ::unlink(Copy.c_str());
        // link does not replace an existing name, which is why the old one is unlinked before.
        if (::link(Original.c_str(), Copy.c_str()) != 0)
            throw std::runtime_error("cannot link " + Copy + " to " + Original);
    }
}
