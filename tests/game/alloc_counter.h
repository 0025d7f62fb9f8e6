// Counts the heap allocations of the game test program, so that a test can show that a stretch
// of play allocates nothing. The replacements live in alloc_counter.cpp (one set per program).
#pragma once

namespace testsupport {

// Allocations made through operator new since the program started.
long AllocationCount();

// Heap allocations made by fn.
template <class Fn>
long AllocationsDuring(Fn fn) {
  const long before = AllocationCount();
  fn();
  return AllocationCount() - before;
}

}  // namespace testsupport
