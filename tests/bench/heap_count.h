// Allocation counters of the benchmark program: its global operator new is replaced to count,
// and SDL is given counting memory functions before it starts.
#pragma once

long HeapAllocations();
long SdlAllocations();
// Must run before SDL allocates anything (before SDL_Init).
void CountSdlAllocations();
