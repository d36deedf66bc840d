// The random numbers of the game: the Park-Miller minimal standard generator.
#pragma once

#include <cstdint>

// The Park–Miller minimal standard generator with multiplier 48271, starting from state 4660.
class ParkMiller {
 public:
  ParkMiller() = default;
  explicit ParkMiller(uint32_t state) : state_(state) {}
  uint32_t NextState();
  // u in [0, 1) from the next two states.
  double NextUnit();
  double Real(double a, double b);
  int Int(int a, int b);

 private:
  uint32_t state_ = 4660;
};
