// Every real info.dat of the shared folder, packed as its source packs it and
// read through the package reader, gives the row that the file's own values
// make, as a JSON library reads them. The files are read where they lie and
// never copied into the project.

#include "platform/archive/songpackagereader.h"
#include "platform/scratchfolder.h"
#include "tests/support/cannotrun.h"
#include "tests/support/scopedenvironment.h"
#include "tests/support/songinfoprint.h"
#include "tests/support/testfolder.h"
#include "tests/support/zipwriter.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

const std::filesystem::path RealDataFolder = VORSK_REALDATA_DIR;

// The files that are no single document of either layout, and what the
// classic rule makes of each.
const std::map<std::string, TSongInfo> OddFiles = {
    // Thirteen minified classic documents, one a line, that a generator
    // appended instead of overwriting: the later line wins for the names,
    // and each document's one difficulty adds a level.
    {"037-subtle-dagger-multidoc-crlf.dat",
     {"02 - A Subtle Dagger", "UNKNOWN", "UNKNOWN",
      "Normal,Normal,Normal,Normal,Normal,Normal,Normal,Normal,Normal,Normal,Normal,Normal,Normal"}},
    // A classic document with a comma after its last difficulty, which no
    // JSON library takes: the scan reads it as written.
    {"040-timelapse-trailing-comma.dat", {"Time Lapse", "TheFatRat", "Timeweaver", "Easy"}},
    // An empty file: a row with empty fields.
    {"056-beatz-empty-file.dat", {}},
    // The oldest layout (songName, authorName without underscores): none of
    // the keys, no version, a row with empty fields.
    {"060-jsmap-empty-filled-v1.dat", {}},
};

std::string ReadFile(const std::filesystem::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// The member name each file's source packs it under, from the path column of
// SOURCES.md ("Song/info.dat", "demo-map.zip :: Info.dat").
std::map<std::string, std::string> MemberNames(const std::string& Sources)
{
    std::map<std::string, std::string> Names;
    std::size_t LineStart = 0;
    while (LineStart < Sources.size()) {
        std::size_t LineEnd = Sources.find('\n', LineStart);
        if (LineEnd == std::string::npos)
            LineEnd = Sources.size();
        const std::string Line = Sources.substr(LineStart, LineEnd - LineStart);
        LineStart = LineEnd + 1;
        std::vector<std::string> Cells;
        for (std::size_t At = 0; (At = Line.find("| ", At)) != std::string::npos; At += 2) {
            const std::size_t End = Line.find(" |", At + 2);
            if (End == std::string::npos)
                break;
            Cells.push_back(Line.substr(At + 2, End - At - 2));
        }
        if (Cells.size() < 3 || !Cells[0].ends_with(".dat"))
            continue;
        std::string Member = Cells[2];
        for (const std::string_view Separator : {"/", ":: "}) {
            const std::size_t Cut = Member.rfind(Separator);
            if (Cut != std::string::npos)
                Member = Member.substr(Cut + Separator.size());
        }
        Names[Cells[0]] = Member;
    }
    return Names;
}


const rapidjson::Value& MemberOf(const rapidjson::Value& Object, const char* Key)
{
    static const rapidjson::Value Nothing;
    if (!Object.IsObject())
        return Nothing;
    const auto Member = Object.FindMember(Key);
    return Member != Object.MemberEnd() ? Member->value : Nothing;
}

const rapidjson::Value* Array(const rapidjson::Value& Object, const char* Key)
{
    const rapidjson::Value& Member = MemberOf(Object, Key);
    return Member.IsArray() ? &Member : nullptr;
}

std::string Text(const rapidjson::Value& Object, const char* Key)
{
    const rapidjson::Value& Member = MemberOf(Object, Key);
    return Member.IsString() ? std::string(Member.GetString(), Member.GetStringLength()) : std::string();
}

std::string Joined(const std::vector<std::string>& Parts, const std::string& Separator)
{
    std::string Result;
    for (std::size_t Index = 0; Index < Parts.size(); ++Index)
        Result += (Index > 0 ? Separator : "") + Parts[Index];
    return Result;
}

bool IsClassic(const rapidjson::Value& Document)
{
    for (const char* Key : {"_songName", "_songAuthorName", "_levelAuthorName", "_difficultyBeatmapSets"})
        if (Document.HasMember(Key))
            return true;
    return false;
}

TSongInfo ClassicRow(const rapidjson::Value& Document)
{
    std::vector<std::string> Levels;
    if (const rapidjson::Value* Sets = Array(Document, "_difficultyBeatmapSets")) {
        for (const rapidjson::Value& Set : Sets->GetArray())
            if (const rapidjson::Value* Beatmaps = Array(Set, "_difficultyBeatmaps"))
                for (const rapidjson::Value& Beatmap : Beatmaps->GetArray())
                    Levels.push_back(Text(Beatmap, "_difficulty"));
    }
    return {Text(Document, "_songName"), Text(Document, "_songAuthorName"), Text(Document, "_levelAuthorName"),
            Joined(Levels, ",")};
}

TSongInfo Version4Row(const rapidjson::Value& Document)
{
    std::vector<std::string> Mappers;
    std::vector<std::string> Levels;
    if (const rapidjson::Value* Beatmaps = Array(Document, "difficultyBeatmaps")) {
        for (const rapidjson::Value& Beatmap : Beatmaps->GetArray()) {
            Levels.push_back(Text(Beatmap, "difficulty"));
            if (const rapidjson::Value* Names = Array(MemberOf(Beatmap, "beatmapAuthors"), "mappers")) {
                for (const rapidjson::Value& Name : Names->GetArray()) {
                    const std::string Mapper = Name.IsString() ? Name.GetString() : "";
                    if (!Mapper.empty() && std::find(Mappers.begin(), Mappers.end(), Mapper) == Mappers.end())
                        Mappers.push_back(Mapper);
                }
            }
        }
    }
    const rapidjson::Value& Song = MemberOf(Document, "song");
    return {Text(Song, "title"), Text(Song, "author"), Joined(Mappers, ", "), Joined(Levels, ",")};
}

// The row that the file's values make, when it is one document of either
// layout.
std::optional<TSongInfo> RowOfTheDocument(const std::string& Content)
{
    rapidjson::Document Document;
    Document.Parse<rapidjson::kParseValidateEncodingFlag>(Content.data(), Content.size());
    if (Document.HasParseError() || !Document.IsObject())
        return std::nullopt;
    if (IsClassic(Document))
        return ClassicRow(Document);
    if (Text(Document, "version").starts_with('4'))
        return Version4Row(Document);
    return std::nullopt;
}

TEST(RealData, EveryFileGivesTheRowOfItsOwnValues)
{
    if (!std::filesystem::is_directory(RealDataFolder))
        VORSK_CANNOT_RUN("no folder of real info.dat files at " << RealDataFolder.string()
                                                                 << " (cmake -DVORSK_REALDATA_DIR=...)");
    const std::map<std::string, std::string> Members = MemberNames(ReadFile(RealDataFolder / "SOURCES.md"));
    std::set<std::string> Files;
    for (const auto& Entry : std::filesystem::directory_iterator(RealDataFolder))
        if (Entry.path().extension() == ".dat")
            Files.insert(Entry.path().filename().string());
    ASSERT_FALSE(Files.empty());

    TTestFolder Folder;
    TScopedEnvironment Temp("TEMP", Folder.File("temp"));
    Platform::TScratchFolder Scratch;
    for (const std::string& Name : Files) {
        SCOPED_TRACE(Name);
        const auto Member = Members.find(Name);
        ASSERT_NE(Member, Members.end()) << "SOURCES.md names no source for it";
        ASSERT_TRUE(Member->second == "info.dat" || Member->second == "Info.dat") << Member->second;
        const std::string Content = ReadFile(RealDataFolder / Name);
        const std::string Package = Folder.File("package.zip");
        WriteZip(Package, {{Member->second, Content}});

        const std::optional<Platform::TSongPackage> Read = Platform::ReadSongPackage(Package, Scratch);
        ASSERT_TRUE(Read) << "no row";
        const std::optional<TSongInfo> Row = Read->Info;
        const std::optional<TSongInfo> Expected = RowOfTheDocument(Content);
        const auto Odd = OddFiles.find(Name);
        if (Odd != OddFiles.end()) {
            EXPECT_FALSE(Expected) << "a single document of a layout, yet listed as odd";
            EXPECT_EQ(*Row, Odd->second);
        } else {
            ASSERT_TRUE(Expected) << "neither layout, nor listed as odd";
            EXPECT_EQ(*Row, *Expected);
        }
    }
    for (const auto& [Name, Row] : OddFiles)
        EXPECT_TRUE(Files.contains(Name)) << Name << " is gone from the folder";
}

} // namespace
