#include "heap_count.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// SDL may run threads of its own, so the counts are atomic.
std::atomic<long> heapAllocations{0};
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

void* operator new(std::size_t size) {
  heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

long HeapAllocations() { return heapAllocations.load(std::memory_order_relaxed); }
long SdlAllocations() { return sdlAllocations.load(std::memory_order_relaxed); }

void CountSdlAllocations() {
  SDL_GetMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
  SDL_SetMemoryFunctions(CountedMalloc, CountedCalloc, CountedRealloc, sdlFree);
}
