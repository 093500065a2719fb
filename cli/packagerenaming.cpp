/*
 * Turns the rows into one batch of rename requests, runs it, and spreads the batch's result over
 * the package reports. Rows, requests, Result.Renamed and Packages are matched by index alone, so
 * Packages must have one entry for each row, with Check already filled in.
 */
#include "cli/packagerenaming.h"

#include "platform/renamebatch.h"
#include "platform/renamefile.h"

void RenamePackages(const std::vector<TFileListRow>& Rows, std::vector<TPackageReport>& Packages,
                    TFolderSource& Folders, TProgressLine& Progress)
{
    std::vector<Platform::TRenameRequest> Requests;
    Requests.reserve(Rows.size());
    std::size_t Ready = 0;
    for (std::size_t Index = 0; Index < Rows.size(); ++Index) {
        const TFileListRow& Row = Rows[Index];
        // Rows that are not ready go in too; leaving one out would shift every later index in
        // Result.Renamed.
        Requests.push_back({Row.Caption, Row.SubItems[TFileListRow::FullPath], Row.SubItems[TFileListRow::NewFileName],
                            Row.Identity});
        Ready += StateBeforeRenaming(Packages[Index].Check) == TPackageState::Ready ? 1 : 0;
    }
    std::size_t Attempts = 0;
    Platform::TRenameBatchResult Result =
        Platform::RenameFiles(std::move(Requests), Folders, [&](const std::string& Source, const std::string& Target) {
            Progress.Show("renaming", ++Attempts, Ready);
            return Platform::RenameFileNoReplace(Source, Target);
        });
    auto NotRenamed = Result.NotRenamed.begin();
    for (std::size_t Index = 0; Index < Packages.size(); ++Index) {
        TPackageReport& Package = Packages[Index];
        Package.Attempted = true;
        Package.Renamed = Result.Renamed[Index];
        // NotRenamed is read as a shorter list, with entries just for the failures, in package
        // order. If the second of three packages failed, its first entry belongs to index 1.
        if (!Package.Renamed && NotRenamed != Result.NotRenamed.end())
            Package.NotRenamed = std::move(*NotRenamed++);
    }
}
