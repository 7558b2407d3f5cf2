// The traffic's random numbers: one generator for the whole level, seeded when the level's traffic is
// built, so that a run with a fixed time step and the same input repeats exactly.
#pragma once

#include <cstdint>
#include <random>

class TrafficRandom {
 public:
  static void Seed(uint32_t seed) { engine() = std::mt19937(seed); }
  // Integer in [lo, hiExclusive); lo when the range is empty.
  static int Range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    return lo + static_cast<int>(engine()() % static_cast<uint32_t>(hiExclusive - lo));
  }
  // Float in [lo, hi).
  static float Range(float lo, float hi) {
    const float u = static_cast<float>(engine()() >> 8) * (1.0f / 16777216.0f);
    return lo + (hi - lo) * u;
  }

 private:
  static std::mt19937& engine() {
    static std::mt19937 e(20240601u);
    return e;
  }
};
