// Counts every heap allocation of the program, for the benchmarks' allocations-per-frame
// figures: every C allocation entry point (malloc, calloc, realloc, memalign, posix_memalign,
// aligned_alloc, valloc, pvalloc) is defined here and forwards to the C library's own, so the
// allocations of Bullet, SQLite and the C++ library count as well as ours (operator new calls
// malloc). Include it from exactly one source file of a benchmark program.
//
//   const long before = bench::allocations();
//   ... frames ...
//   state.counters["allocs_per_frame"] = double(bench::allocations() - before) / frames;
#pragma once

#include <atomic>
#include <cerrno>
#include <cstddef>

#include <execinfo.h>
#include <unistd.h>

#include <cstdio>

namespace bench {
inline std::atomic<long> g_allocationCount{0};
inline long allocations() { return g_allocationCount.load(std::memory_order_relaxed); }

// While on, each allocation prints its call stack to stderr (for finding them; slow).
inline std::atomic<bool> g_trace{false};
inline void traceAllocations(bool on) { g_trace.store(on); }
inline void count(size_t n) {
  g_allocationCount.fetch_add(1, std::memory_order_relaxed);
  static thread_local bool inTrace = false;
  if (!g_trace.load(std::memory_order_relaxed) || inTrace) return;
  inTrace = true;
  void* frames[24];
  const int k = backtrace(frames, 24);
  char line[48];
  const int len = std::snprintf(line, sizeof line, "=== allocation of %zu bytes\n", n);
  if (len > 0 && write(2, line, static_cast<size_t>(len)) < 0) {}
  backtrace_symbols_fd(frames, k, 2);
  inTrace = false;
}
}  // namespace bench

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);

// The executable's definitions take the place of the C library's for every shared library too.
void* malloc(size_t n) noexcept {
  bench::count(n);
  return __libc_malloc(n);
}
void* calloc(size_t count, size_t size) noexcept {
  bench::count(count * size);
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t n) noexcept {
  bench::count(n);
  return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) noexcept {
  bench::count(n);
  return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) noexcept {
  bench::count(n);
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) noexcept {
  bench::count(n);
  void* p = __libc_memalign(align, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(size_t n) noexcept {
  bench::count(n);
  return __libc_memalign(4096, n);
}
void* pvalloc(size_t n) noexcept {
  bench::count(n);
  return __libc_memalign(4096, (n + 4095) & ~size_t{4095});
}
}
