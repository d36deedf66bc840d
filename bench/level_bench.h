// The level-5 frame benchmarks (level_bench.cpp); each prints its figures and returns the exit
// code.
#pragma once

int LogicBenchmark(int frames);
int RenderBenchmark(int frames);
