#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A small number for each key text: a key keeps its number until it is
// removed, and the numbers of removed keys are handed out again, so that the
// numbers stay below the count of keys ever held at once and can index a
// vector. Removing by number hashes nothing: removing 100,000 keys from a
// node-based map cost this machine far longer than a frame.
//
// The texts are kept side by side in blocks rather than each in a string of
// its own: 100,000 keys then take a few hundred allocations instead of
// 100,000, and removing them frees no text one by one (a block goes when its
// last key does).
class TKeyNumbers {
public:
    static constexpr std::uint32_t None = std::numeric_limits<std::uint32_t>::max();

    // The number of Key, which is added when it is new.
    std::uint32_t Add(std::string_view Key);
    // The number of Key, or None.
    std::uint32_t Find(std::string_view Key) const;
    // Stays valid until the key is removed.
    std::string_view Key(std::uint32_t Number) const;
    void Remove(std::uint32_t Number);
    // Removes every number of Numbers (each held, each once) in one go: the
    // slots are laid out anew when that is cheaper than taking the keys out
    // one by one.
    void Remove(const std::vector<std::uint32_t>& Numbers);
    void Clear();
    // Makes room for this many keys in all, so that adding up to them
    // neither moves the keys nor lays the slots out anew.
    void Reserve(std::size_t Total);

    // Every number handed out is below this.
    std::uint32_t Limit() const { return static_cast<std::uint32_t>(Keys_.size()); }
    std::size_t Count() const { return Count_; }

private:
    struct TKey {
        std::uint64_t Hash = 0;
        std::uint32_t Block = 0;
        std::uint32_t Offset = 0;
        std::uint32_t Length = 0;
        bool Held = false;
    };
    struct TBlock {
        std::unique_ptr<char[]> Bytes;
        std::uint32_t Size = 0;
        std::uint32_t Used = 0;
        std::uint32_t Live = 0; // keys held in it
    };

    std::size_t SlotOf(std::uint64_t Hash) const { return static_cast<std::size_t>(Hash) & (Slots_.size() - 1); }
    std::size_t Probe(std::string_view Key, std::uint64_t Hash) const;
    void Grow();
    void LayOutSlots(std::size_t SlotCount);
    void Store(TKey& Entry, std::string_view Text);
    void Forget(std::uint32_t Number);

    std::vector<TKey> Keys_; // by number
    std::vector<std::uint32_t> Free_;
    // Open addressing with linear probing: each slot holds a number + 1, or
    // 0 when empty. At most half of them are taken.
    std::vector<std::uint32_t> Slots_;
    std::size_t Count_ = 0;
    // The texts: new keys go to the last block; a block with no key left is
    // freed, unless it is the last.
    std::vector<TBlock> Blocks_;
};
