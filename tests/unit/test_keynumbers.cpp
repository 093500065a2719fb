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

// Keys come and go in any order, many of them sharing runs of slots: every
// key is found under its number, no removed key is found, and the numbers
// stay below the most keys held at once.
TEST(KeyNumbers, AgreeWithAMapThroughAddsAndRemovals)
{
    TKeyNumbers Numbers;
    std::map<std::string, std::uint32_t> Held;
    std::mt19937 Random(7);
    std::size_t MostHeld = 0;
    for (int Step = 0; Step < 20000; ++Step) {
        const std::string Key = "key " + std::to_string(Random() % 3000);
        if (Random() % 3 != 0) {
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
        if (Step % 500 == 0) {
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
        }
    }
    Numbers.Clear();
    EXPECT_EQ(Numbers.Find("key 1"), TKeyNumbers::None);
    EXPECT_EQ(Numbers.Add("key 1"), 0u);
}

} // namespace
