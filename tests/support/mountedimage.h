#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A 64 MiB image of a file system that Windows also reads, made inside a
// test's own folder and mounted there through its FUSE driver, as a user's
// USB stick or shared partition would be. Unmounted, and its loop device
// detached, when the object goes, also after a failed test. Needs root,
// /dev/fuse and the Debian packages dosfstools, fusefat, exfatprogs,
// exfat-fuse, ntfs-3g and fuse3.
class TMountedImage {
public:
    enum class TKind { FatThroughFusefat, ExfatThroughExfatFuse, NtfsThroughNtfs3g };

    TMountedImage(TKind Kind, const std::filesystem::path& Folder);
    ~TMountedImage();
    TMountedImage(const TMountedImage&) = delete;
    TMountedImage& operator=(const TMountedImage&) = delete;

    bool Mounted() const { return Mounted_; }
    // Why the image could not be mounted, with the tools' own words.
    const std::string& Failure() const { return Failure_; }

    const std::string& Path() const { return MountPoint_; }
    std::string File(std::string_view Name) const { return MountPoint_ + "/" + std::string(Name); }

private:
    bool Run(const std::vector<std::string>& Command, std::string* Output = nullptr);
    void Mount(TKind Kind);

    std::filesystem::path Folder_;
    std::string Image_;
    std::string MountPoint_;
    std::string LoopDevice_;
    bool Mounted_ = false;
    std::string Failure_;
};
