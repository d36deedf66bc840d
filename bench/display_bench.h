// Benchmarks of the real game on a real display (display_bench.cpp).
#pragma once

// Runs the child below `runs` times and times each from its spawn.
int StartupBenchmark(const char* self, int runs, bool windowed);
// The child: starts the game as a player does (full screen, or with --windowed) and reports when
// its display opened.
int StartupChild(bool windowed);
// Frame pacing in level 5, and with the game recording itself.
int PacingBenchmark(bool recording);
// Level 5's share of a core, full screen or minimised.
int CpuBenchmark(bool minimised);
