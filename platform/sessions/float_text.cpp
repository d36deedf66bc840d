// The shortest text of a float that reads back as the same float, for the trace.
#include "sessions/float_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The significant digits (no trailing zeros) and decimal exponent of a positive decimal
// d.ddd x 10^exponent, from printf's %e text.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

Decimal FromScientific(const char* text) {
  Decimal decimal;
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p != '.') decimal.digits += *p;
  }
  decimal.exponent = std::atoi(p + 1);
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') decimal.digits.pop_back();
  return decimal;
}

std::string ScientificText(const Decimal& decimal) {
  std::string text = decimal.digits.substr(0, 1);
  // Appended piece by piece: the Windows cross-compiler (GCC 12) warns falsely of an overlapping
  // copy in "." + string.
  if (decimal.digits.size() > 1) {
    text += '.';
    text.append(decimal.digits, 1);
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", decimal.exponent < 0 ? '-' : '+',
                std::abs(decimal.exponent));
  return text + exponent;
}

std::string FixedText(const Decimal& decimal) {
  const std::string& digits = decimal.digits;
  int count = static_cast<int>(digits.size());
  if (decimal.exponent < 0)
    return "0." + std::string(static_cast<size_t>(-decimal.exponent - 1), '0') + digits;
  if (decimal.exponent >= count - 1)
    return digits + std::string(static_cast<size_t>(decimal.exponent - count + 1), '0');
  return digits.substr(0, static_cast<size_t>(decimal.exponent) + 1) + "." +
         digits.substr(static_cast<size_t>(decimal.exponent) + 1);
}

// `digits` significant digits plus `step` units in their last place, as %e text.
std::string Neighbour(float value, int digits, int step) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
  if (step == 0) return text;
  // Parsed back and nudged by one unit of the last digit: the decimals either side of the
  // nearest one, which may read back as the value where the nearest does not (just above a
  // power of two, where the floats below lie closer together than those above).
  Decimal nearest = FromScientific(text);
  double unit = std::pow(10.0, nearest.exponent - (digits - 1));
  std::snprintf(text, sizeof text, "%.*e", digits - 1, std::strtod(text, nullptr) + step * unit);
  return text;
}

}  // namespace

std::string ShortestFloatText(float value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0.0f) return sign + "0";
  float magnitude = std::fabs(value);
  // The fewest significant digits that read back as the value: the decimal nearest the value
  // with that many digits (printf rounds exactly, ties to even), else one either side of it.
  Decimal shortest;
  for (int digits = 1; digits <= 9 && shortest.digits.empty(); ++digits) {
    for (int step : {0, -1, 1}) {
      std::string candidate = Neighbour(magnitude, digits, step);
      if (std::strtof(candidate.c_str(), nullptr) != magnitude) continue;
      shortest = FromScientific(candidate.c_str());
      break;
    }
  }
  std::string fixed = FixedText(shortest), scientific = ScientificText(shortest);
  if (scientific.size() < fixed.size()) return sign + scientific;
  // A whole number written out in full shows its exact digits, not the shortest ones padded
  // with zeros (the two are equally long).
  if (shortest.exponent >= static_cast<int>(shortest.digits.size()) - 1) {
    char whole[64];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(magnitude));
    return sign + whole;
  }
  return sign + fixed;
}
