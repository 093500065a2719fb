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

namespace {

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
    std::string Template = Platform::Utf8FromPath(std::filesystem::temp_directory_path() / "vorsk-bench-XXXXXX");
    if (!::mkdtemp(Template.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return Template;
}

} // namespace

TBenchCorpus::TBenchCorpus(const std::string& Folder, int Count, TBenchLayout Layout)
    : Folder_(Folder), Count_(Count), Layout_(Layout)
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
    if (ReadSmallFile(Marker) != MarkerText(Count_, Layout_))
        return false;
    for (const std::string& Path : Paths_)
        if (!Platform::FileExists(Path))
            return false;
    return true;
}

void TBenchCorpus::Write(const std::string& Marker)
{
    Platform::RemoveFile(Marker);
    std::cerr << "writing " << Count_ << " packages into " << Folder_ << "\n";
    for (int Index = 0; Index < Count_; ++Index) {
        WritePackage(Paths_[static_cast<std::size_t>(Index)], MakeBenchPackage(CorpusSeed, Index, Layout_));
        if ((Index + 1) % 1000 == 0)
            std::cerr << "  " << Index + 1 << " of " << Count_ << "\n";
    }
    std::ofstream(Platform::PathFromUtf8(Marker), std::ios::binary) << MarkerText(Count_, Layout_);
    Written_ = true;
}
