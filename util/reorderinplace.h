#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Puts Items in a new order given as the old positions in their new order
// (NewOrder[i] is where item i comes from), in place: a second vector of
// 100,000 items would be fresh memory, and on a virtual machine each page of
// it faults in at a cost. The items are moved along each cycle of the order
// with one of them held aside.
template <class Item>
void ReorderInPlace(std::vector<Item>& Items, const std::vector<int>& NewOrder)
{
    std::vector<bool> Placed(Items.size(), false);
    for (std::size_t Start = 0; Start < Items.size(); ++Start) {
        if (Placed[Start])
            continue;
        Item Held = std::move(Items[Start]);
        std::size_t Place = Start;
        for (;;) {
            Placed[Place] = true;
            const auto From = static_cast<std::size_t>(NewOrder[Place]);
            if (From == Start)
                break;
            Items[Place] = std::move(Items[From]);
            Place = From;
        }
        Items[Place] = std::move(Held);
    }
}
