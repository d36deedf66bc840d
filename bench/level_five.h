// Level 5, the one with the most balloons, as the benchmarks play it, on any backend: the level
// with a target out of reach, a click on a balloon every 100 ms, and the frames worth measuring.
#pragma once

#include <vector>

#include "bench_backend.h"

// Balloons spawn up to 400 pixels below the screen and rise 1 to 3 pixels a frame: these frames
// (and the briefing's one) are left out of the figures.
inline constexpr int kRiseFrames = 400;

// Where the bench's next click goes: a red or a green balloon in view, by turns.
void AimAtBalloon(int& x, int& y);
// Fresh game and platform state, start-up's loading, the display, then level 5 with an
// unreachable target on `played` (a bench backend, or a backend over one) until the bench ends
// the run.
void PlayLevelFive(Backend& played);
// The measured frames: those after the briefing's and the rise.
std::vector<FrameTiming> Measured(const BenchBackend& bench);
std::vector<double> Micros(const std::vector<FrameTiming>& frames);
