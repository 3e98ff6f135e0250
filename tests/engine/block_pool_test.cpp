// The pooled heap that Bullet and SQLite allocate from: sizes, alignment and reuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/block_pool.h"

namespace {

using namespace eng;

TEST(BlockPool, EveryBlockHoldsWhatWasAskedAndWhatRoundUpPromised) {
  // Pooled classes, their edges, and blocks too large for any class.
  const size_t sizes[] = {0, 1, 15, 16, 17, 500, 512, 513, 1024, 1025, 40000, 65536, 65537, 1 << 20};
  std::vector<void*> blocks;
  for (size_t n : sizes) {
    void* b = blockpool::allocate(n);
    ASSERT_NE(b, nullptr) << n;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u) << n;
    EXPECT_GE(blockpool::usableSize(b), n) << n;
    EXPECT_EQ(blockpool::usableSize(b), blockpool::roundUp(n)) << n;
    std::memset(b, 0xab, blockpool::usableSize(b));  // all of it is the caller's
    blocks.push_back(b);
  }
  for (void* b : blocks) blockpool::release(b);
  blockpool::release(nullptr);
}

TEST(BlockPool, OverAlignedBlocksAndReuse) {
  void* a = blockpool::allocate(100, 64);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 64, 0u);
  EXPECT_GE(blockpool::usableSize(a), 100u);
  blockpool::release(a);
  // A block given back is the next one of its class.
  void* b = blockpool::allocate(48);
  blockpool::release(b);
  EXPECT_EQ(blockpool::allocate(40), b);
  blockpool::release(b);
}

}  // namespace
