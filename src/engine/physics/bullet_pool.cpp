// Bullet's heap, pooled: collision algorithms, manifolds, pair-cache tables and tree nodes come
// and go as bodies meet and part, and through the system allocator each of those is a malloc in
// the middle of a frame. They come from the engine's block pool instead (engine/block_pool.h),
// so a steady race allocates nothing once the pools have grown to what the race needs.
//
// Installed before any Bullet object exists (a static initialiser of the physics code, and again
// by every physics world, which is harmless), so no block is ever freed into the wrong heap.
#include "engine/block_pool.h"
#include "engine/physics/core.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <mutex>

namespace eng {

namespace {

void* pooledAlloc(size_t bytes, int alignment) {
  return blockpool::allocate(bytes, alignment < 16 ? 16 : static_cast<size_t>(alignment));
}
void pooledFree(void* ptr) { blockpool::release(ptr); }
void* plainAlloc(size_t bytes) { return blockpool::allocate(bytes); }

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
