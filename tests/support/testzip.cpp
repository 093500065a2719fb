#include "testzip.h"

#include <zip.h>

#include <stdexcept>

void WriteTestZip(const std::string& Utf8Path, const std::vector<TTestMember>& Members)
{
    int Error = 0;
    zip_t* Archive = zip_open(Utf8Path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &Error);
    if (!Archive)
        throw std::runtime_error("zip_open failed for " + Utf8Path);
    for (const TTestMember& Member : Members) {
        zip_source_t* Source = zip_source_buffer(Archive, Member.Data.data(), Member.Data.size(), 0);
        const zip_int64_t Index = zip_file_add(Archive, Member.Name.c_str(), Source, ZIP_FL_ENC_UTF_8);
        if (Index < 0) {
            zip_source_free(Source);
            zip_discard(Archive);
            throw std::runtime_error("zip_file_add failed for " + Member.Name);
        }
        zip_set_file_compression(Archive, static_cast<zip_uint64_t>(Index),
                                 Member.Deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    if (zip_close(Archive) != 0) {
        zip_discard(Archive);
        throw std::runtime_error("zip_close failed for " + Utf8Path);
    }
}

void WriteTestPackage(const std::string& Utf8Path, const std::string& InfoDat)
{
    WriteTestZip(Utf8Path, {{"info.dat", InfoDat}});
}

std::string TestInfoDat(const std::string& SongName, const std::string& SongAuthor,
                        const std::string& LevelAuthor, const std::vector<std::string>& Levels)
{
    std::string Text = "{\"_version\":\"2.0.0\",\"_songName\":\"" + SongName + "\",\"_songAuthorName\":\"" +
                       SongAuthor + "\",\"_levelAuthorName\":\"" + LevelAuthor +
                       "\",\"_difficultyBeatmapSets\":[{\"_difficultyBeatmaps\":[";
    for (std::size_t Index = 0; Index < Levels.size(); ++Index) {
        if (Index > 0)
            Text += ',';
        Text += "{\"_difficulty\":\"" + Levels[Index] + "\",\"_difficultyRank\":" + std::to_string(Index) + "}";
    }
    Text += "]}]}";
    return Text;
}
