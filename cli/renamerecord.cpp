/*
 * Reads the JSON document of an earlier run and makes from it the rows that rename its files back.
 * ReadRenameRecord checks the document and keeps just the packages whose outcome is "renamed";
 * ResolveRecordedPaths may then make their paths independent of the current folder; RevertRows
 * swaps old and new names. Resolving has to come before RevertRows, which copies the paths. Errors
 * in the document are returned as text for the caller to show.
 */
#include "cli/renamerecord.h"

#include "cli/jsonreport.h"
#include "cli/jsontext.h"
#include "cli/renameoptions.h"
#include "platform/filesystem.h"
#include "util/pathparts.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <filesystem>

namespace {

using TValue = rapidjson::Value;

// The text under Key: the exact bytes beside it where there are any.
std::optional<std::string> TextOf(const TValue& Object, std::string_view Key)
{
    const std::string BytesKey = std::string(Key) + std::string(ExactBytesSuffix);
    const auto Bytes = Object.FindMember(BytesKey.c_str());
    // Once the bytes member exists, it decides alone. If it is malformed the result is nothing,
    // not the string beside it, since that string may hold U+FFFD for bytes it could not show and
    // would name a different file.
    if (Bytes != Object.MemberEnd())
        return Bytes->value.IsString() ? BytesOfHex({Bytes->value.GetString(), Bytes->value.GetStringLength()})
                                       : std::nullopt;
    const auto Text = Object.FindMember(std::string(Key).c_str());
    if (Text == Object.MemberEnd() || !Text->value.IsString())
        return std::nullopt;
    // The length is passed along because a JSON string may contain NUL, at which a plain C string
    // would end.
    return std::string(Text->value.GetString(), Text->value.GetStringLength());
}

// Returns false only when the record cannot be used, with Error set. A package that was not
// renamed is skipped and still gives true.
bool ReadRenamed(const TValue& Package, std::size_t Number, TRenameRecord& Record, std::string& Error)
{
    if (!Package.IsObject()) {
        Error = "package " + std::to_string(Number) + " is not an object";
        return false;
    }
    if (TextOf(Package, JsonKeys::Outcome) != std::string("renamed"))
        return true;
    TRecordedRename Renamed;
    TFileListRow& Row = Renamed.Row;
    struct TNeeded {
        const char* Key;
        std::string* Text;
    };
    // The pointers lead into Renamed, so each text lands in its place. Without any one of these
    // four the file could not be found or named again, so a missing or empty one rejects the
    // record, while the fields further down may be absent.
    for (const TNeeded Needed : {TNeeded{JsonKeys::Path, &Row.SubItems[TFileListRow::FullPath]},
                                 TNeeded{JsonKeys::FileName, &Row.Caption},
                                 TNeeded{JsonKeys::NewFileName, &Row.SubItems[TFileListRow::NewFileName]},
                                 TNeeded{JsonKeys::NewPath, &Renamed.NewPath}}) {
        std::optional<std::string> Text = TextOf(Package, Needed.Key);
        if (!Text || Text->empty()) {
            Error = "package " + std::to_string(Number) + " was renamed, but its \"" + Needed.Key +
                    "\" is missing or not a text";
            return false;
        }
        *Needed.Text = std::move(*Text);
    }
    // The fields only go along into the revert's own record.
    for (const auto& [Key, SubItem] : {std::pair{JsonKeys::SongName, TFileListRow::SongName},
                                       std::pair{JsonKeys::SongAuthor, TFileListRow::SongAuthor},
                                       std::pair{JsonKeys::LevelAuthor, TFileListRow::LevelAuthor},
                                       std::pair{JsonKeys::Levels, TFileListRow::Levels}})
        Row.SubItems[SubItem] = TextOf(Package, Key).value_or(std::string());
    // Reached only with all four texts read, so Record holds no half-filled entry.
    Record.Renamed.push_back(std::move(Renamed));
    return true;
}

bool IsRelative(const std::string& Path)
{
    return Platform::PathFromUtf8(Path).is_relative();
}

// Joins the two as paths: "/home/me" and "Songs/a.zip" give "/home/me/Songs/a.zip". An absolute
// Path would replace Folder, which is why callers test IsRelative first.
std::string Resolved(const std::string& Folder, const std::string& Path)
{
    return Platform::Utf8FromPath(Platform::PathFromUtf8(Folder) / Platform::PathFromUtf8(Path));
}

} // namespace

std::optional<TRenameRecord> ReadRenameRecord(std::string_view Text, std::string& Error)
{
    // Encoding is validated while parsing, so text that is not UTF-8 is refused as a parse error
    // before any member is looked at.
    rapidjson::Document Document;
    // Iterative, so that a deeply nested document cannot exhaust the stack.
    Document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(Text.data(), Text.size());
    if (Document.HasParseError()) {
        Error = std::string("not JSON: ") + rapidjson::GetParseError_En(Document.GetParseError()) + " (at byte " +
                std::to_string(Document.GetErrorOffset()) + ")";
        return std::nullopt;
    }
    // IsObject comes first because TextOf looks up members, which RapidJSON allows on objects
    // only.
    if (!Document.IsObject() || TextOf(Document, JsonKeys::Program) != std::string(ProgramName)) {
        Error = "not a record of " + std::string(ProgramName) + " --json";
        return std::nullopt;
    }
    const std::optional<std::string> Run = TextOf(Document, JsonKeys::Run);
    // A dry run gets its own message, as it is a genuine record with nothing to undo.
    if (Run == std::string(RunKey(TRunKind::DryRun))) {
        Error = "the record of a run without --apply, which renamed nothing";
        return std::nullopt;
    }
    // The record of a revert is accepted too, so a revert can itself be reverted.
    if (Run != std::string(RunKey(TRunKind::Apply)) && Run != std::string(RunKey(TRunKind::Revert))) {
        Error = "the record names no run that renamed files";
        return std::nullopt;
    }
    const auto Packages = Document.FindMember(JsonKeys::Packages);
    if (Packages == Document.MemberEnd() || !Packages->value.IsArray()) {
        Error = "the record holds no list of packages";
        return std::nullopt;
    }
    TRenameRecord Record;
    // A missing folder is no error; it leaves an empty text, which ResolveRecordedPaths takes as
    // nothing to resolve against.
    Record.WorkingFolder = TextOf(Document, JsonKeys::WorkingFolder).value_or(std::string());
    std::size_t Number = 0;
    // Numbers in the messages start at 1. One bad package gives up the whole record, so no revert
    // starts from part of it.
    for (const TValue& Package : Packages->value.GetArray())
        if (!ReadRenamed(Package, ++Number, Record, Error))
            return std::nullopt;
    return Record;
}

void ResolveRecordedPaths(TRenameRecord& Record)
{
    if (Record.WorkingFolder.empty())
        return;
    // The two paths are tested separately, and absolute ones stay as recorded.
    for (TRecordedRename& Renamed : Record.Renamed) {
        std::string& Path = Renamed.Row.SubItems[TFileListRow::FullPath];
        if (IsRelative(Path))
            Path = Resolved(Record.WorkingFolder, Path);
        if (IsRelative(Renamed.NewPath))
            Renamed.NewPath = Resolved(Record.WorkingFolder, Renamed.NewPath);
    }
}

std::vector<TFileListRow> RevertRows(const TRenameRecord& Record)
{
    std::vector<TFileListRow> Rows;
    Rows.reserve(Record.Renamed.size());
    for (const TRecordedRename& Renamed : Record.Renamed) {
        // The copy brings the song's fields along; the three names are then set for the way back.
        // If "a.zip" became "B - C.zip", the row has the caption "B - C.zip", the path recorded as
        // new, and "a.zip" as its proposed name.
        TFileListRow Row = Renamed.Row;
        Row.Caption = FileNamePart(Renamed.NewPath);
        Row.SubItems[TFileListRow::FullPath] = Renamed.NewPath;
        Row.SubItems[TFileListRow::NewFileName] = Renamed.Row.Caption;
        // Ticked, as the rows of packages read from disk are, so that every recorded rename takes
        // part.
        Row.Checked = true;
        Rows.push_back(std::move(Row));
    }
    return Rows;
}
