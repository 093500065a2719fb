#pragma once

#include <cstdint>
#include <string_view>

// xoshiro256** seeded through SplitMix64: the same numbers on every compiler
// and library, which the standard distributions do not promise.
class TBenchRandom {
public:
    explicit TBenchRandom(std::uint64_t Seed)
    {
        for (std::uint64_t& Word : State_) {
            Seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t Mixed = Seed;
            Mixed = (Mixed ^ (Mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
            Mixed = (Mixed ^ (Mixed >> 27)) * 0x94D049BB133111EBull;
            Word = Mixed ^ (Mixed >> 31);
        }
    }

    std::uint64_t Next()
    {
        const std::uint64_t Result = RotateLeft(State_[1] * 5, 7) * 9;
        const std::uint64_t Shifted = State_[1] << 17;
        State_[2] ^= State_[0];
        State_[3] ^= State_[1];
        State_[1] ^= State_[2];
        State_[0] ^= State_[3];
        State_[2] ^= Shifted;
        State_[3] = RotateLeft(State_[3], 45);
        return Result;
    }

    // A whole number from Low to High, both included.
    int Between(int Low, int High)
    {
        return Low + static_cast<int>(Next() % static_cast<std::uint64_t>(High - Low + 1));
    }

    // True with the given chance in percent.
    bool Percent(int Chance) { return Between(1, 100) <= Chance; }

    template <std::size_t Size>
    std::string_view Pick(const std::string_view (&Choices)[Size])
    {
        return Choices[Next() % Size];
    }

private:
    static std::uint64_t RotateLeft(std::uint64_t Value, int Bits) { return (Value << Bits) | (Value >> (64 - Bits)); }

    std::uint64_t State_[4];
};
