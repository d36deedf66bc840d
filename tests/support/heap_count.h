// The programs' allocation counter, for the tests and benchmarks that count: linking it in
// replaces the global operator new with one that counts.
#pragma once

// Allocations made so far, by every form of operator new on every thread.
long HeapAllocations();

// While one lives, its thread's allocations are not counted (a recorder's own, say), so that what
// is counted is what the code under measure allocates.
class HeapNotCounted {
 public:
  HeapNotCounted();
  ~HeapNotCounted();
  HeapNotCounted(const HeapNotCounted&) = delete;
  HeapNotCounted& operator=(const HeapNotCounted&) = delete;
};
