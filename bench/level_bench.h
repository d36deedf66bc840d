// The level-5 frame benchmarks (level_bench.cpp); each prints its figures and returns the exit
// code.
#pragma once

int LogicBenchmark(int frames);
// In a window of windowWidth x windowHeight (the game's 800 x 600 scaled to fit, letterboxed).
int RenderBenchmark(int frames, int windowWidth, int windowHeight);
