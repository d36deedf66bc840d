// The game's random numbers: the generator's states made into numbers in a range.
#include "core/park_miller.h"

#include <cmath>

double ParkMiller::NextUnit() {
  double high = NextState() & 0x1FFFFFFCu;          // bits 2 to 28
  double low = NextState() & 0x1FFFFFF8u;           // bits 3 to 28
  return (high + low / 134217728.0) / 536870912.0;  // 2^27, 2^29
}

double ParkMiller::Real(double a, double b) {
  double u = NextUnit();
  if (a == b) return a;
  double lo = a < b ? a : b;
  double hi = a < b ? b : a;
  return lo + u * (hi - lo);
}

int ParkMiller::Int(int a, int b) {
  double u = NextUnit();
  double lo = a < b ? a : b;
  double hi = a < b ? b : a;
  return static_cast<int>(std::trunc(lo + u * (hi - lo + 1.0)));
}
