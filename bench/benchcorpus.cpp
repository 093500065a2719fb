#include "benchcorpus.h"

#include "benchpackage.h"
#include "filesystem.h"

#include <zip.h>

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

std::string MarkerText(int Count)
{
    return "vorsk-bench corpus 1 seed " + std::to_string(CorpusSeed) + " count " + std::to_string(Count) + "\n";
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
    int Error = 0;
    zip_t* Archive = zip_open(Path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &Error);
    if (!Archive)
        throw std::runtime_error("cannot create " + Path);
    for (const TBenchMember& Member : Package.Members) {
        zip_source_t* Source = zip_source_buffer(Archive, Member.Data.data(), Member.Data.size(), 0);
        const zip_int64_t Index = Source ? zip_file_add(Archive, Member.Name.c_str(), Source, ZIP_FL_ENC_UTF_8) : -1;
        if (Index < 0) {
            zip_source_free(Source);
            zip_discard(Archive);
            throw std::runtime_error("cannot add " + Member.Name + " to " + Path);
        }
        const auto Entry = static_cast<zip_uint64_t>(Index);
        // Beatmaps are never read back; the fastest level keeps writing quick.
        const zip_uint32_t Level = Member.Name == "info.dat" ? 0 : 1;
        zip_set_file_compression(Archive, Entry, Member.Deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, Level);
        zip_file_set_mtime(Archive, Entry, MemberTime, 0);
    }
    if (zip_close(Archive) != 0) {
        zip_discard(Archive);
        throw std::runtime_error("cannot write " + Path);
    }
}

std::string MakePrivateFolder()
{
    std::string Template = Platform::Utf8FromPath(std::filesystem::temp_directory_path() / "vorsk-bench-XXXXXX");
    if (!::mkdtemp(Template.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return Template;
}

} // namespace

TBenchCorpus::TBenchCorpus(const std::string& Folder, int Count) : Folder_(Folder), Count_(Count)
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
    if (ReadSmallFile(Marker) != MarkerText(Count_))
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
        WritePackage(Paths_[static_cast<std::size_t>(Index)], MakeBenchPackage(CorpusSeed, Index));
        if ((Index + 1) % 1000 == 0)
            std::cerr << "  " << Index + 1 << " of " << Count_ << "\n";
    }
    std::ofstream(Platform::PathFromUtf8(Marker), std::ios::binary) << MarkerText(Count_);
    Written_ = true;
}
