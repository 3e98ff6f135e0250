// Bullet's heap, pooled: collision algorithms, manifolds, pair-cache tables and tree nodes come
// and go as bodies meet and part, and through the system allocator each of those is a malloc in
// the middle of a frame. Here every block of up to 64 KiB comes from a free list of its size
// class, filled from slabs that are kept for the process's life, so a steady race allocates
// nothing once the pools have grown to what the race needs. Larger blocks go to the system.
//
// Installed before any Bullet object exists (a static initialiser of the physics code, and again
// by every physics world, which is harmless), so no block is ever freed into the wrong heap.
#include "engine/physics/core.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace eng {

namespace {

constexpr size_t kHeader = 16;        // before every block: its class (keeps 16-byte alignment)
constexpr size_t kSmallStep = 16;     // classes of 16, 32, ... 512 bytes
constexpr size_t kSmallMax = 512;
constexpr size_t kLargeMax = 65536;   // then 1 KiB, 2 KiB, ... 64 KiB
constexpr int kSmallClasses = static_cast<int>(kSmallMax / kSmallStep);
constexpr int kClasses = kSmallClasses + 7;
constexpr uint32_t kSystemBlock = 0xFFFFFFFFu;
constexpr size_t kSlabBytes = 256 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::mutex lock;  // Bullet runs on the main thread; the lock keeps a stray test thread honest
  FreeBlock* free[kClasses] = {};
};

Pool& pool() {
  static Pool* p = new Pool;  // never destroyed: blocks may be freed during static teardown
  return *p;
}

int classOf(size_t bytes) {
  if (bytes <= kSmallMax) return static_cast<int>((bytes + kSmallStep - 1) / kSmallStep) - (bytes ? 1 : 0);
  int c = kSmallClasses;
  for (size_t size = 1024; size < bytes; size <<= 1) ++c;
  return c;
}

size_t classBytes(int c) {
  return c < kSmallClasses ? static_cast<size_t>(c + 1) * kSmallStep : size_t{1024} << (c - kSmallClasses);
}

// Cuts a new slab into blocks of class c (header included) and puts them on its free list.
bool refill(Pool& p, int c) {
  const size_t stride = kHeader + classBytes(c);
  const size_t count = kSlabBytes / stride < 4 ? 4 : kSlabBytes / stride;
  auto* slab = static_cast<unsigned char*>(std::aligned_alloc(16, stride * count));
  if (!slab) return false;
  for (size_t i = 0; i < count; ++i) {
    unsigned char* h = slab + i * stride;
    *reinterpret_cast<uint32_t*>(h) = static_cast<uint32_t>(c);
    auto* b = reinterpret_cast<FreeBlock*>(h + kHeader);
    b->next = p.free[c];
    p.free[c] = b;
  }
  return true;
}

void* pooledAlloc(size_t bytes, int alignment) {
  if (bytes <= kLargeMax && alignment <= 16) {
    Pool& p = pool();
    const int c = classOf(bytes);
    std::lock_guard<std::mutex> g(p.lock);
    if (!p.free[c] && !refill(p, c)) return nullptr;
    FreeBlock* b = p.free[c];
    p.free[c] = b->next;
    return b;
  }
  // Large or over-aligned: from the system, with the start of the allocation in the header.
  const size_t align = alignment < 16 ? 16 : static_cast<size_t>(alignment);
  auto* raw = static_cast<unsigned char*>(std::malloc(bytes + align + kHeader));
  if (!raw) return nullptr;
  uintptr_t user = (reinterpret_cast<uintptr_t>(raw) + kHeader + align - 1) & ~(uintptr_t{align} - 1);
  auto* h = reinterpret_cast<unsigned char*>(user) - kHeader;
  *reinterpret_cast<uint32_t*>(h) = kSystemBlock;
  *reinterpret_cast<unsigned char**>(h + 8) = raw;
  return reinterpret_cast<void*>(user);
}

void pooledFree(void* ptr) {
  if (!ptr) return;
  auto* h = static_cast<unsigned char*>(ptr) - kHeader;
  const uint32_t c = *reinterpret_cast<uint32_t*>(h);
  if (c == kSystemBlock) {
    std::free(*reinterpret_cast<unsigned char**>(h + 8));
    return;
  }
  Pool& p = pool();
  std::lock_guard<std::mutex> g(p.lock);
  auto* b = static_cast<FreeBlock*>(ptr);
  b->next = p.free[c];
  p.free[c] = b;
}

void* plainAlloc(size_t bytes) { return pooledAlloc(bytes, 16); }

// Runs before main, ahead of any Bullet object of ours.
[[maybe_unused]] const bool g_installed = (installBulletPool(), true);

}  // namespace

void installBulletPool() {
  static std::once_flag once;
  std::call_once(once, [] {
    btAlignedAllocSetCustomAligned(pooledAlloc, pooledFree);
    btAlignedAllocSetCustom(plainAlloc, pooledFree);
  });
}

}  // namespace eng
