/*
 * Joins an info.dat text from plain strings and packs it as the single member of a zip through
 * WriteZip.
 */
#include "tests/support/testzip.h"

void WriteTestPackage(const std::string& Utf8Path, const std::string& InfoDat)
{
    WriteZip(Utf8Path, {{"info.dat", InfoDat}});
}

std::string TestInfoDat(const std::string& SongName, const std::string& SongAuthor,
                        const std::string& LevelAuthor, const std::vector<std::string>& Levels)
{
    // Values go in unescaped, so a quote or backslash must arrive already escaped.
    std::string Text = "{\"_version\":\"2.0.0\",\"_songName\":\"" + SongName + "\",\"_songAuthorName\":\"" +
                       SongAuthor + "\",\"_levelAuthorName\":\"" + LevelAuthor +
                       "\",\"_difficultyBeatmapSets\":[{\"_difficultyBeatmaps\":[";
    for (std::size_t Index = 0; Index < Levels.size(); ++Index) {
        if (Index > 0)
            Text += ',';
        // The rank is the position: Easy, Hard get 0 and 1.
        Text += "{\"_difficulty\":\"" + Levels[Index] + "\",\"_difficultyRank\":" + std::to_string(Index) + "}";
    }
    Text += "]}]}";
    return Text;
}
