#include "util/keynumbers.h"

#include <algorithm>
#include <functional>

namespace {

constexpr std::size_t FewestSlots = 16;

std::uint64_t HashOf(std::string_view Key)
{
    return std::hash<std::string_view>{}(Key);
}

} // namespace

// The slot that holds Key, or the empty slot where it would go.
std::size_t TKeyNumbers::Probe(std::string_view Key, std::uint64_t Hash) const
{
    const std::size_t Mask = Slots_.size() - 1;
    for (std::size_t Slot = SlotOf(Hash);; Slot = (Slot + 1) & Mask) {
        const std::uint32_t Held = Slots_[Slot];
        if (Held == 0)
            return Slot;
        const TKey& Candidate = Keys_[Held - 1];
        if (Candidate.Hash == Hash && Candidate.Text == Key)
            return Slot;
    }
}

std::uint32_t TKeyNumbers::Find(std::string_view Key) const
{
    if (Slots_.empty())
        return None;
    const std::uint32_t Held = Slots_[Probe(Key, HashOf(Key))];
    return Held == 0 ? None : Held - 1;
}

std::uint32_t TKeyNumbers::Add(std::string Key)
{
    if ((Count_ + 1) * 2 > Slots_.size())
        Grow();
    const std::uint64_t Hash = HashOf(Key);
    const std::size_t Slot = Probe(Key, Hash);
    if (Slots_[Slot] != 0)
        return Slots_[Slot] - 1;
    std::uint32_t Number = 0;
    if (Free_.empty()) {
        Number = static_cast<std::uint32_t>(Keys_.size());
        Keys_.emplace_back();
    } else {
        Number = Free_.back();
        Free_.pop_back();
    }
    Keys_[Number] = TKey{std::move(Key), Hash, true};
    Slots_[Slot] = Number + 1;
    ++Count_;
    return Number;
}

void TKeyNumbers::Remove(std::uint32_t Number)
{
    const std::size_t Mask = Slots_.size() - 1;
    std::size_t Gap = SlotOf(Keys_[Number].Hash);
    while (Slots_[Gap] != Number + 1)
        Gap = (Gap + 1) & Mask;
    // The keys after it in its run move up into the gap, each unless the gap
    // lies before the slot it hashes to: without a gap in the run, a probe
    // finds every key it holds.
    for (std::size_t Next = (Gap + 1) & Mask; Slots_[Next] != 0; Next = (Next + 1) & Mask) {
        const std::size_t Home = SlotOf(Keys_[Slots_[Next] - 1].Hash);
        if (((Next - Home) & Mask) >= ((Next - Gap) & Mask)) {
            Slots_[Gap] = Slots_[Next];
            Gap = Next;
        }
    }
    Slots_[Gap] = 0;
    Keys_[Number] = TKey{};
    // Room for every number at the first removal: tens of thousands of rows
    // leave at once, and growing the list step by step took a third of it.
    if (Free_.capacity() < Keys_.size())
        Free_.reserve(Keys_.size());
    Free_.push_back(Number);
    --Count_;
}

void TKeyNumbers::Clear()
{
    Keys_.clear();
    Free_.clear();
    Slots_.clear();
    Count_ = 0;
}

void TKeyNumbers::Grow()
{
    Slots_.assign(std::max(FewestSlots, Slots_.size() * 2), 0);
    const std::size_t Mask = Slots_.size() - 1;
    for (std::size_t Number = 0; Number < Keys_.size(); ++Number) {
        if (!Keys_[Number].Held)
            continue;
        std::size_t Slot = SlotOf(Keys_[Number].Hash);
        while (Slots_[Slot] != 0)
            Slot = (Slot + 1) & Mask;
        Slots_[Slot] = static_cast<std::uint32_t>(Number) + 1;
    }
}
