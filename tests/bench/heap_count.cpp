#include "heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Libraries may allocate on threads of their own, so the count is atomic.
std::atomic<long> heapAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
  heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

long HeapAllocations() { return heapAllocations.load(std::memory_order_relaxed); }
