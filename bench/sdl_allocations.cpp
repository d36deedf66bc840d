// SDL's own allocations counted through the memory functions SDL is given.
#include "sdl_allocations.h"

#include <SDL.h>

#include <atomic>

namespace {

// SDL may run threads of its own, so the count is atomic.
std::atomic<long> sdlAllocations{0};

SDL_malloc_func sdlMalloc;
SDL_calloc_func sdlCalloc;
SDL_realloc_func sdlRealloc;
SDL_free_func sdlFree;

void* CountedMalloc(size_t size) {
  sdlAllocations.fetch_add(1, std::memory_order_relaxed);
  return sdlMalloc(size);
}
void* CountedCalloc(size_t count, size_t size) {
  sdlAllocations.fetch_add(1, std::memory_order_relaxed);
  return sdlCalloc(count, size);
}
void* CountedRealloc(void* memory, size_t size) {
  sdlAllocations.fetch_add(1, std::memory_order_relaxed);
  return sdlRealloc(memory, size);
}

}  // namespace

long SdlAllocations() { return sdlAllocations.load(std::memory_order_relaxed); }

void CountSdlAllocations() {
  SDL_GetMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
  SDL_SetMemoryFunctions(CountedMalloc, CountedCalloc, CountedRealloc, sdlFree);
}
