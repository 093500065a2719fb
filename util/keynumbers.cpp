#include "util/keynumbers.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace {

constexpr std::size_t FewestSlots = 16;
// Big enough that 100,000 keys of a hundred bytes take some 150 blocks.
constexpr std::size_t BlockBytes = 64 * 1024;
// Removing more than this share of the keys at once lays the slots out anew.
constexpr std::size_t RemovalsWorthALayOut = 4;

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
        if (Candidate.Hash == Hash && this->Key(Held - 1) == Key)
            return Slot;
    }
}

std::string_view TKeyNumbers::Key(std::uint32_t Number) const
{
    const TKey& Entry = Keys_[Number];
    return {Blocks_[Entry.Block].Bytes.get() + Entry.Offset, Entry.Length};
}

std::uint32_t TKeyNumbers::Find(std::string_view Key) const
{
    if (Slots_.empty())
        return None;
    const std::uint32_t Held = Slots_[Probe(Key, HashOf(Key))];
    return Held == 0 ? None : Held - 1;
}

std::uint32_t TKeyNumbers::Add(std::string_view Key)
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
    TKey& Entry = Keys_[Number];
    Entry.Hash = Hash;
    Entry.Held = true;
    Store(Entry, Key);
    Slots_[Slot] = Number + 1;
    ++Count_;
    return Number;
}

void TKeyNumbers::Store(TKey& Entry, std::string_view Text)
{
    if (Text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a key too long to hold");
    if (Blocks_.empty() || Blocks_.back().Size - Blocks_.back().Used < Text.size()) {
        // The block that was last is kept only while it takes new keys.
        if (!Blocks_.empty() && Blocks_.back().Live == 0)
            Blocks_.back() = TBlock{};
        TBlock Block;
        Block.Size = static_cast<std::uint32_t>(std::max(BlockBytes, Text.size()));
        Block.Bytes = std::make_unique_for_overwrite<char[]>(Block.Size);
        Blocks_.push_back(std::move(Block));
    }
    TBlock& Last = Blocks_.back();
    if (!Text.empty())
        std::memcpy(Last.Bytes.get() + Last.Used, Text.data(), Text.size());
    Entry.Block = static_cast<std::uint32_t>(Blocks_.size() - 1);
    Entry.Offset = Last.Used;
    Entry.Length = static_cast<std::uint32_t>(Text.size());
    Last.Used += Entry.Length;
    ++Last.Live;
}

// The key's number and text go; its slot is the caller's matter.
void TKeyNumbers::Forget(std::uint32_t Number)
{
    TKey& Entry = Keys_[Number];
    TBlock& Block = Blocks_[Entry.Block];
    if (--Block.Live == 0 && Entry.Block + 1 != Blocks_.size())
        Block = TBlock{};
    Entry = TKey{};
    // Room for every number at the first removal: tens of thousands of rows
    // leave at once, and growing the list step by step took a third of it.
    if (Free_.capacity() < Keys_.size())
        Free_.reserve(Keys_.size());
    Free_.push_back(Number);
    --Count_;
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
    Forget(Number);
}

// Taking a key out of its run of slots looks at the keys after it, in slots
// all over the table; for many keys, laying the rest out anew from the hashes
// kept touches each slot once instead.
void TKeyNumbers::Remove(const std::vector<std::uint32_t>& Numbers)
{
    if (Numbers.size() * RemovalsWorthALayOut < Count_) {
        for (const std::uint32_t Number : Numbers)
            Remove(Number);
        return;
    }
    for (const std::uint32_t Number : Numbers)
        Forget(Number);
    LayOutSlots(Slots_.size());
}

void TKeyNumbers::Clear()
{
    Keys_.clear();
    Free_.clear();
    Slots_.clear();
    Blocks_.clear();
    Count_ = 0;
}

void TKeyNumbers::Reserve(std::size_t Total)
{
    Keys_.reserve(Total);
    std::size_t SlotCount = std::max(FewestSlots, Slots_.size());
    while (SlotCount < Total * 2)
        SlotCount *= 2;
    if (SlotCount > Slots_.size())
        LayOutSlots(SlotCount);
}

void TKeyNumbers::Grow()
{
    LayOutSlots(std::max(FewestSlots, Slots_.size() * 2));
}

void TKeyNumbers::LayOutSlots(std::size_t SlotCount)
{
    Slots_.assign(SlotCount, 0);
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
