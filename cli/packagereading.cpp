#include "cli/packagereading.h"

#include "util/newfilename.h"
#include "util/pathparts.h"

namespace {

// The row the window makes of a package it has read.
TFileListRow RowOf(const std::string& Path, Platform::TSongPackage Package)
{
    TSongInfo& Info = Package.Info;
    TFileListRow Row;
    Row.Caption = FileNamePart(Path);
    Row.SubItems[TFileListRow::NewFileName] =
        ComposeNewFileName(Info.SongAuthor, Info.SongName, Info.Levels, Row.Caption);
    Row.SubItems[TFileListRow::SongName] = std::move(Info.SongName);
    Row.SubItems[TFileListRow::SongAuthor] = std::move(Info.SongAuthor);
    Row.SubItems[TFileListRow::LevelAuthor] = std::move(Info.LevelAuthor);
    Row.SubItems[TFileListRow::Levels] = std::move(Info.Levels);
    Row.SubItems[TFileListRow::FullPath] = Path;
    Row.Identity = Package.Identity;
    // Every package takes part, as if every row of the window were ticked.
    Row.Checked = true;
    return Row;
}

} // namespace

void ReadPackages(const std::vector<TInputFile>& Files, const TSongPackageReader& Reader, TProgressLine& Progress,
                  std::vector<TFileListRow>& Rows, TRenameMarks& Marks, std::vector<std::string>& OtherFiles)
{
    std::vector<std::string> Paths;
    std::vector<std::size_t> FileOfPath;
    for (std::size_t Index = 0; Index < Files.size(); ++Index) {
        if (Files[Index].Regular) {
            Paths.push_back(Files[Index].Path);
            FileOfPath.push_back(Index);
        }
    }
    const std::size_t Total = Paths.size();
    Rows.reserve(Rows.size() + Total);
    std::size_t NextFile = 0;
    std::size_t Marked = 0;
    // Files that are not read keep their place among those that are.
    const auto OthersUpTo = [&](std::size_t End) {
        for (; NextFile < End; ++NextFile)
            OtherFiles.push_back(Files[NextFile].Path);
    };
    ReadInOrder(
        std::move(Paths), Reader,
        [&](std::size_t Index, std::optional<Platform::TSongPackage> Package) {
            OthersUpTo(FileOfPath[Index]);
            const std::string& Path = Files[NextFile++].Path;
            if (Package)
                Rows.push_back(RowOf(Path, std::move(*Package)));
            else
                OtherFiles.push_back(Path);
        },
        [&](std::size_t Taken) {
            if (Rows.size() > Marked)
                Marks.Append(Rows, static_cast<int>(Marked));
            Marked = Rows.size();
            Progress.Show("reading files", Taken, Total);
        });
    OthersUpTo(Files.size());
}
