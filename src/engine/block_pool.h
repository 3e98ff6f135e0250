// A heap of pooled blocks for libraries that allocate in the middle of a frame (Bullet's
// collision pairs, SQLite's statements at a commit): every block of up to 64 KiB comes from a
// free list of its size class, filled from slabs kept for the process's life, so once the pools
// have grown to what the game needs, taking and giving back a block calls no system allocator.
// Larger blocks go to the system. Safe from any thread (one lock).
#pragma once

#include <cstddef>

namespace eng::blockpool {

// A block of at least `bytes`, aligned to `alignment` (16 or more); nullptr when out of memory.
void* allocate(size_t bytes, size_t alignment = 16);
// Gives a block from allocate() back; nullptr is ignored.
void release(void* block);
// What a block from allocate() can hold.
size_t usableSize(const void* block);
// What allocate(bytes) will be able to hold.
size_t roundUp(size_t bytes);

}  // namespace eng::blockpool
