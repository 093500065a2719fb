#include "platform/archive/songpackagereader.h"

#include "platform/archive/archivemember.h"
#include "platform/fileerror.h"
#include "platform/filesystem.h"
#include "platform/scratchfolder.h"

namespace Platform {

namespace {

// A failed write counts as a failed extraction: the package is skipped, and
// whatever part of the file was written goes at once.
bool ExtractTo(const std::string& ScratchFile, std::string_view Data)
{
    try {
        WriteWholeFile(ScratchFile, Data);
        return true;
    } catch (const TFileError&) {
        RemoveFile(ScratchFile);
        return false;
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

std::optional<TSongInfo> ReadSongPackage(const std::string& FileName, TScratchFolder& Scratch,
                                         std::string_view ScratchFileName)
{
    TMemberRead Member = ReadTopLevelMember(FileName, InfoFileName, MaxInfoFileBytes);
    if (Member.Status != TMemberReadStatus::Read) {
        // Whatever lies there belongs to no package read now.
        RemoveFile(Scratch.FilePath(ScratchFileName));
        return std::nullopt;
    }
    std::string Content;
    switch (Scratch.PassThrough(ScratchFileName, Member.Data, Content)) {
    case TPassThroughResult::Read:
        return ScanSongInfo(Content);
    case TPassThroughResult::WriteFailed:
    case TPassThroughResult::FolderGone:
        return std::nullopt;
    case TPassThroughResult::Occupied:
        break;
    }
    // Whatever lies at the path is replaced, as any extraction would.
    const std::string ScratchFile = Scratch.FilePath(ScratchFileName);
    if (!ExtractTo(ScratchFile, Member.Data) || !FileExists(ScratchFile))
        return std::nullopt;
    return ScanSongInfo(LoadAndRemove(ScratchFile));
}

std::optional<TSongInfo> ReadSongPackageInMemory(const std::string& FileName)
{
    const TMemberRead Member = ReadTopLevelMember(FileName, InfoFileName, MaxInfoFileBytes);
    if (Member.Status != TMemberReadStatus::Read)
        return std::nullopt;
    return ScanSongInfo(Member.Data);
}

std::string WorkerScratchFileName(int Worker)
{
    return "info-" + std::to_string(Worker + 1) + ".dat";
}

} // namespace Platform
