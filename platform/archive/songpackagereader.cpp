#include "platform/archive/songpackagereader.h"

#include "platform/archive/archivemember.h"
#include "platform/fileerror.h"
#include "platform/filesystem.h"
#include "platform/scratchfolder.h"

namespace Platform {

namespace {

// Whatever lay at the path is replaced, as any extraction would; what part of
// the file was written before a failure goes at once.
void ExtractTo(const std::string& ScratchFile, std::string_view Data)
{
    try {
        WriteWholeFile(ScratchFile, Data);
    } catch (...) {
        RemoveFile(ScratchFile);
        throw;
    }
}

std::string LoadAndRemove(const std::string& ScratchFile)
{
    std::string Content;
    try {
        Content = ReadWholeFile(ScratchFile);
    } catch (...) {
        RemoveFile(ScratchFile);
        throw;
    }
    RemoveFile(ScratchFile);
    return Content;
}

} // namespace

std::optional<TSongPackage> ReadSongPackage(const std::string& FileName, TScratchFolder& Scratch,
                                            std::string_view ScratchFileName)
{
    TMemberRead Member = ReadTopLevelMember(FileName, InfoFileName, MaxInfoFileBytes);
    if (Member.Status != TMemberReadStatus::Read) {
        // Whatever lies there belongs to no package read now.
        RemoveFile(Scratch.FilePath(ScratchFileName));
        return std::nullopt;
    }
    std::string Content;
    if (Scratch.PassThrough(ScratchFileName, Member.Data, Content) == TPassThroughResult::Read)
        return TSongPackage{ScanSongInfo(Content), Member.Identity};
    // Something lay at the path already.
    const std::string ScratchFile = Scratch.FilePath(ScratchFileName);
    ExtractTo(ScratchFile, Member.Data);
    if (!FileExists(ScratchFile))
        return std::nullopt;
    return TSongPackage{ScanSongInfo(LoadAndRemove(ScratchFile)), Member.Identity};
}

std::optional<TSongPackage> ReadSongPackageInMemory(const std::string& FileName)
{
    const TMemberRead Member = ReadTopLevelMember(FileName, InfoFileName, MaxInfoFileBytes);
    if (Member.Status != TMemberReadStatus::Read)
        return std::nullopt;
    return TSongPackage{ScanSongInfo(Member.Data), Member.Identity};
}

} // namespace Platform
