// Summaries of measured samples and the benchmark's output format: one "figure NAME VALUE" line
// per figure, which run_benchmarks.sh gathers into its table.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

inline double Percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return NAN;
  std::sort(samples.begin(), samples.end());
  auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(samples.size())));
  return samples[std::clamp<size_t>(rank, 1, samples.size()) - 1];
}

inline double Median(const std::vector<double>& samples) {
  if (samples.empty()) return NAN;
  std::vector<double> sorted = samples;
  std::sort(sorted.begin(), sorted.end());
  size_t middle = sorted.size() / 2;
  return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
}

inline void Figure(const char* name, double value) { std::printf("figure %s %.6g\n", name, value); }
