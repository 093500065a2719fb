#include "cli/packagereading.h"

#include "util/newfilename.h"

namespace {

// The row the window makes of a package it has read.
TFileListRow RowOf(const std::string& Path, Platform::TSongPackage Package)
{
    TFileListRow Row = FileListRowOf(Path, std::move(Package.Info), Package.Identity);
    Row.SubItems[TFileListRow::NewFileName] = NewFileNameOf(Row);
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
