/*
 * Sorts a package's values into the columns of a fresh row, leaving the NewFileName column empty.
 */
#include "util/filelistrow.h"

#include "util/pathparts.h"

TFileListRow FileListRowOf(std::string FullPath, TSongInfo Info, std::optional<TFileIdentity> Identity)
{
    TFileListRow Row;
    // The caption is cut from FullPath first, because the move further down leaves that string in
    // an unspecified state.
    Row.Caption = FileNamePart(FullPath);
    Row.SubItems[TFileListRow::SongName] = std::move(Info.SongName);
    Row.SubItems[TFileListRow::SongAuthor] = std::move(Info.SongAuthor);
    Row.SubItems[TFileListRow::LevelAuthor] = std::move(Info.LevelAuthor);
    Row.SubItems[TFileListRow::Levels] = std::move(Info.Levels);
    Row.SubItems[TFileListRow::FullPath] = std::move(FullPath);
    Row.Identity = Identity;
    return Row;
}
