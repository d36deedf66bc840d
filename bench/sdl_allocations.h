// SDL's own allocations, counted through memory functions given to SDL before it starts.
#pragma once

long SdlAllocations();
// Must run before SDL allocates anything (before SDL_Init).
void CountSdlAllocations();
