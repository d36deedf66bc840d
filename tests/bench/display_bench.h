// Benchmarks of the real game on a real display (display_bench.cpp).
#pragma once

// Runs `self startup-child` `runs` times and times each from its spawn.
int StartupBenchmark(const char* self, int runs);
// The child: starts the game as a player does and reports when its display opened.
int StartupChild();
int PacingBenchmark();
