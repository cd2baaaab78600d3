// The clock-seeded generator of the random and shuffle orders.
#pragma once

#include <cstdint>

#include "core/clock.h"

namespace kyrc {

// Linear congruential generator: seed = seed * 134775813 + 1 (mod 2^32).
class RandomGenerator {
public:
    void Seed(std::uint32_t seed) { seed_ = seed; }
    void SeedFrom(const Clock& clock) { seed_ = clock.MillisecondsSinceMidnightUtc(); }
    std::uint32_t CurrentSeed() const { return seed_; }

    // A value from 0 to n - 1: the next seed times n, divided by 2^32.
    std::uint32_t Draw(std::uint32_t n) {
        seed_ = seed_ * 134775813u + 1u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed_) * n) >> 32);
    }

private:
    std::uint32_t seed_ = 0;
};

}  // namespace kyrc
