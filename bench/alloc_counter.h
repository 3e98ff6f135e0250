// Counts every heap allocation of the program, for the benchmarks' allocations-per-frame
// figures. It replaces the global operator new and delete (malloc and free underneath, as the
// default ones), so include it from exactly one source file of a benchmark program.
//
//   const long before = bench::allocations();
//   ... frames ...
//   state.counters["allocs_per_frame"] = double(bench::allocations() - before) / frames;
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long> g_allocationCount{0};
inline long allocations() { return g_allocationCount.load(std::memory_order_relaxed); }
}  // namespace bench

// GCC cannot see that these pair malloc with free and would flag every delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  bench::g_allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
