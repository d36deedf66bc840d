// The trace's float text matches std::to_chars byte for byte, so that the harness built where
// the C++ library lacks it (the browser's) writes the same traces as everywhere else.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "sessions/float_text.h"

namespace {

std::string Expected(float value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

float FromBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(FloatText, CasesOfEveryForm) {
  const std::pair<float, const char*> kCases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {-2.5f, "-2.5"},
      {123.45f, "123.45"},
      {100.0f, "100"},
      {0.1f, "0.1"},
      {1e-4f, "1e-04"},
      {1e20f, "1e+20"},
      {1.5e-45f, "1e-45"},
      {3.4028235e38f, "3.4028235e+38"},
      {0.3f, "0.3"},
      {16777216.0f, "16777216"},
      {std::numeric_limits<float>::infinity(), "inf"},
  };
  for (const auto& [value, text] : kCases) {
    EXPECT_EQ(ShortestFloatText(value), text) << "for " << Expected(value);
    EXPECT_EQ(ShortestFloatText(value), Expected(value));
  }
}

TEST(FloatText, SameAsToCharsOverManyFloats) {
  std::vector<float> values;
  // Powers of two and the floats either side of each, where the gaps change size.
  for (int exponent = -149; exponent <= 127; ++exponent) {
    float power = std::ldexp(1.0f, exponent);
    values.insert(values.end(),
                  {power, std::nextafter(power, 0.0f), std::nextafter(power, INFINITY)});
  }
  // The values a trace holds: positions, hundredths, scales and angles.
  for (int i = -20000; i <= 20000; ++i)
    values.insert(values.end(), {i / 100.0f, i * 0.37f, i / 3.0f});
  std::mt19937 random(4660);
  for (int i = 0; i < 300000; ++i) {
    float value = FromBits(static_cast<uint32_t>(random()));
    if (std::isfinite(value)) values.push_back(value);
  }
  int mismatches = 0;
  for (float value : values) {
    if (ShortestFloatText(value) == Expected(value)) continue;
    if (++mismatches <= 10) ADD_FAILURE() << ShortestFloatText(value) << " for " << Expected(value);
  }
  EXPECT_EQ(mismatches, 0) << "of " << values.size();
}

}  // namespace
