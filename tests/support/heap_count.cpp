// The global operator new replaced by one that counts, for the programs that count allocations.
#include "heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Libraries may allocate on threads of their own, so the count is atomic.
std::atomic<long> heapAllocations{0};
// The HeapNotCounted scopes open on this thread.
thread_local int notCountedScopes = 0;

void Count() {
  if (notCountedScopes == 0) heapAllocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

HeapNotCounted::HeapNotCounted() { ++notCountedScopes; }
HeapNotCounted::~HeapNotCounted() { --notCountedScopes; }

long HeapAllocations() { return heapAllocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) {
  Count();
  if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
// The nothrow forms too (std::stable_sort's buffer), or they would come from an allocator other
// than the one the deletes below return memory to.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  Count();
  return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return ::operator new(size, tag);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
