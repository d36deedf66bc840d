// The game's random numbers, drawn from the states of the Park–Miller minimal standard generator.
#pragma once

#include <cstdint>
#include <random>

// The Park–Miller generator with multiplier 48271 (the standard library's minstd_rand), starting
// from the same state on every run; the numbers drawn from its states are the game's own.
class ParkMiller {
 public:
  ParkMiller() = default;
  // A state from 1 to 2^31 - 2.
  explicit ParkMiller(uint32_t state) : generator_(state) {}
  uint32_t NextState() { return static_cast<uint32_t>(generator_()); }
  // u in [0, 1) from the next two states.
  double NextUnit();
  double Real(double a, double b);
  int Int(int a, int b);

 private:
  static constexpr uint32_t kFirstState = 4660;
  std::minstd_rand generator_{kFirstState};
};
