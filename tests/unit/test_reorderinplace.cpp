#include "util/reorderinplace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Every kind of order: none, one long cycle, many short ones, and shuffles
// of lists up to a few thousand items; the items are move-only, as the
// list's rows are.
TEST(ReorderInPlace, GivesWhatACopyInTheNewOrderGives)
{
    std::mt19937 Random(11);
    std::vector<std::vector<int>> Orders = {{}, {0}, {1, 0}, {1, 2, 3, 0}, {0, 1, 2}, {2, 1, 0}};
    for (const int Size : {7, 100, 4096}) {
        std::vector<int> Order(static_cast<std::size_t>(Size));
        std::iota(Order.begin(), Order.end(), 0);
        std::shuffle(Order.begin(), Order.end(), Random);
        Orders.push_back(Order);
        std::reverse(Order.begin(), Order.end());
        Orders.push_back(Order);
    }
    for (const std::vector<int>& Order : Orders) {
        SCOPED_TRACE(Order.size());
        std::vector<std::unique_ptr<int>> Items;
        for (std::size_t Item = 0; Item < Order.size(); ++Item)
            Items.push_back(std::make_unique<int>(static_cast<int>(Item)));
        ReorderInPlace(Items, Order);
        ASSERT_EQ(Items.size(), Order.size());
        for (std::size_t Place = 0; Place < Order.size(); ++Place) {
            ASSERT_TRUE(Items[Place]);
            ASSERT_EQ(*Items[Place], Order[Place]);
        }
    }
}

} // namespace
