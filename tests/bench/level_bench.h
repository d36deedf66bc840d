// The level-5 frame benchmarks (level_bench.cpp); each prints its figures and returns the exit
// code.
#pragma once

class BenchBackend;

int LogicBenchmark(int frames);
int RenderBenchmark(int frames);

// Where the bench's next click goes: a red or a green balloon in view, by turns.
void AimAtBalloon(int& x, int& y);
// Fresh game and platform state, start-up's loading, the display, then level 5 with an
// unreachable target until `bench` ends the run.
void PlayLevelFive(BenchBackend& bench);
