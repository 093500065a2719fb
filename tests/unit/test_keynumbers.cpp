#include "util/keynumbers.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>

namespace {

using namespace std::string_literals;

TEST(KeyNumbers, AKeyKeepsItsNumberAndARemovedNumberIsHandedOutAgain)
{
    TKeyNumbers Numbers;
    const std::uint32_t Song = Numbers.Add("/songs\0Song.zip"s);
    const std::uint32_t Other = Numbers.Add("/songs\0Other.zip"s);
    EXPECT_NE(Song, Other);
    EXPECT_EQ(Numbers.Add("/songs\0Song.zip"s), Song);
    EXPECT_EQ(Numbers.Find("/songs\0Other.zip"s), Other);
    EXPECT_EQ(Numbers.Key(Other), "/songs\0Other.zip"s);

    Numbers.Remove(Song);
    EXPECT_EQ(Numbers.Find("/songs\0Song.zip"s), TKeyNumbers::None);
    EXPECT_EQ(Numbers.Find("/songs\0Other.zip"s), Other);
    EXPECT_EQ(Numbers.Add("/songs\0New.zip"s), Song);
    EXPECT_EQ(Numbers.Count(), 2u);
    EXPECT_EQ(Numbers.Limit(), 2u);
}

// Keys come and go in any order, many of them sharing runs of slots, one by
// one and many at once: every key is found under its number, no removed key
// is found, and the numbers stay below the most keys held at once.
TEST(KeyNumbers, AgreeWithAMapThroughAddsAndRemovals)
{
    TKeyNumbers Numbers;
    std::map<std::string, std::uint32_t> Held;
    std::mt19937 Random(7);
    std::size_t MostHeld = 0;
    auto Check = [&] {
        std::set<std::uint32_t> Distinct;
        for (const auto& [Text, Number] : Held) {
            ASSERT_EQ(Numbers.Find(Text), Number) << Text;
            ASSERT_EQ(Numbers.Key(Number), Text);
            Distinct.insert(Number);
        }
        ASSERT_EQ(Distinct.size(), Held.size());
        for (int Absent = 0; Absent < 3000; Absent += 7) {
            if (!Held.contains("key " + std::to_string(Absent))) {
                ASSERT_EQ(Numbers.Find("key " + std::to_string(Absent)), TKeyNumbers::None);
            }
        }
    };
    for (int Step = 0; Step < 20000; ++Step) {
        // Keys of all lengths, so that the blocks of texts fill unevenly.
        const std::string Key = "key " + std::to_string(Random() % 3000) + std::string(Random() % 4 == 0 ? 900 : 0, 'x');
        if (Step % 2500 == 1249) {
            // Most keys at once, or a few: both ways of removing many.
            std::vector<std::uint32_t> Gone;
            const bool Most = Step % 5000 == 1249;
            for (auto Place = Held.begin(); Place != Held.end();) {
                if (Most ? Random() % 8 != 0 : Random() % 16 == 0) {
                    Gone.push_back(Place->second);
                    Place = Held.erase(Place);
                } else {
                    ++Place;
                }
            }
            Numbers.Remove(Gone);
            ASSERT_EQ(Numbers.Count(), Held.size());
            Check();
        } else if (Random() % 3 != 0) {
            const std::uint32_t Number = Numbers.Add(Key);
            const auto [Place, Added] = Held.emplace(Key, Number);
            ASSERT_EQ(Place->second, Number) << Key;
        } else if (const auto Place = Held.find(Key); Place != Held.end()) {
            Numbers.Remove(Place->second);
            Held.erase(Place);
        }
        MostHeld = std::max(MostHeld, Held.size());
        ASSERT_EQ(Numbers.Count(), Held.size());
        ASSERT_LE(Numbers.Limit(), MostHeld);
        if (Step % 500 == 0)
            Check();
    }
    Numbers.Clear();
    EXPECT_EQ(Numbers.Find("key 1"), TKeyNumbers::None);
    EXPECT_EQ(Numbers.Add("key 1"), 0u);
}

// The texts are kept side by side in blocks: a key longer than a block, an
// empty key and keys holding NUL keep their exact bytes.
TEST(KeyNumbers, KeysOfEveryLengthKeepTheirBytes)
{
    TKeyNumbers Numbers;
    const std::string Long(200000, 'L');
    const std::string Keys[] = {"", "a"s, "\0b\0"s, Long, Long + "!", std::string(65536, 'x'), "after"};
    std::vector<std::uint32_t> Assigned;
    for (const std::string& Key : Keys)
        Assigned.push_back(Numbers.Add(Key));
    for (std::size_t Index = 0; Index < std::size(Keys); ++Index) {
        EXPECT_EQ(Numbers.Key(Assigned[Index]), Keys[Index]) << Index;
        EXPECT_EQ(Numbers.Find(Keys[Index]), Assigned[Index]) << Index;
    }
    EXPECT_EQ(Numbers.Find(Long + "?"), TKeyNumbers::None);
    Numbers.Remove(Assigned[3]);
    EXPECT_EQ(Numbers.Find(Long), TKeyNumbers::None);
    EXPECT_EQ(Numbers.Key(Assigned[4]), Long + "!");
    EXPECT_EQ(Numbers.Key(Assigned[6]), "after");
}

} // namespace
