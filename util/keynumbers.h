#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// A small number for each key text: a key keeps its number until it is
// removed, and the numbers of removed keys are handed out again, so that the
// numbers stay below the count of keys ever held at once and can index a
// vector. Removing by number hashes nothing and frees only the key: removing
// 100,000 keys from a node-based map cost this machine far longer than a
// frame.
class TKeyNumbers {
public:
    static constexpr std::uint32_t None = std::numeric_limits<std::uint32_t>::max();

    // The number of Key, which is added when it is new.
    std::uint32_t Add(std::string Key);
    // The number of Key, or None.
    std::uint32_t Find(std::string_view Key) const;
    const std::string& Key(std::uint32_t Number) const { return Keys_[Number].Text; }
    void Remove(std::uint32_t Number);
    void Clear();

    // Every number handed out is below this.
    std::uint32_t Limit() const { return static_cast<std::uint32_t>(Keys_.size()); }
    std::size_t Count() const { return Count_; }

private:
    struct TKey {
        std::string Text;
        std::uint64_t Hash = 0;
        bool Held = false;
    };

    std::size_t SlotOf(std::uint64_t Hash) const { return static_cast<std::size_t>(Hash) & (Slots_.size() - 1); }
    std::size_t Probe(std::string_view Key, std::uint64_t Hash) const;
    void Grow();

    std::vector<TKey> Keys_; // by number
    std::vector<std::uint32_t> Free_;
    // Open addressing with linear probing: each slot holds a number + 1, or
    // 0 when empty. At most half of them are taken.
    std::vector<std::uint32_t> Slots_;
    std::size_t Count_ = 0;
};
