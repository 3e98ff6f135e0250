#include "engine/block_pool.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace eng::blockpool {

namespace {

// Before every block (keeping 16-byte alignment): its class, and for a system block its size
// and where its allocation starts.
constexpr size_t kHeader = 16;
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
  std::mutex lock;
  FreeBlock* free[kClasses] = {};
};

Pool& pool() {
  static Pool* p = new Pool;  // never destroyed: blocks may be given back during static teardown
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

const unsigned char* headerOf(const void* block) { return static_cast<const unsigned char*>(block) - kHeader; }

}  // namespace

void* allocate(size_t bytes, size_t alignment) {
  if (bytes <= kLargeMax && alignment <= 16) {
    Pool& p = pool();
    const int c = classOf(bytes);
    std::lock_guard<std::mutex> g(p.lock);
    if (!p.free[c] && !refill(p, c)) return nullptr;
    FreeBlock* b = p.free[c];
    p.free[c] = b->next;
    return b;
  }
  // Large or over-aligned: from the system, with its size and start in the header.
  if (bytes > UINT32_MAX) return nullptr;
  const size_t align = alignment < 16 ? 16 : alignment;
  auto* raw = static_cast<unsigned char*>(std::malloc(bytes + align + kHeader));
  if (!raw) return nullptr;
  uintptr_t user = (reinterpret_cast<uintptr_t>(raw) + kHeader + align - 1) & ~(uintptr_t{align} - 1);
  auto* h = reinterpret_cast<unsigned char*>(user) - kHeader;
  *reinterpret_cast<uint32_t*>(h) = kSystemBlock;
  *reinterpret_cast<uint32_t*>(h + 4) = static_cast<uint32_t>(bytes);
  *reinterpret_cast<unsigned char**>(h + 8) = raw;
  return reinterpret_cast<void*>(user);
}

void release(void* block) {
  if (!block) return;
  const unsigned char* h = headerOf(block);
  const uint32_t c = *reinterpret_cast<const uint32_t*>(h);
  if (c == kSystemBlock) {
    std::free(*reinterpret_cast<unsigned char* const*>(h + 8));
    return;
  }
  Pool& p = pool();
  std::lock_guard<std::mutex> g(p.lock);
  auto* b = static_cast<FreeBlock*>(block);
  b->next = p.free[c];
  p.free[c] = b;
}

size_t usableSize(const void* block) {
  if (!block) return 0;
  const unsigned char* h = headerOf(block);
  const uint32_t c = *reinterpret_cast<const uint32_t*>(h);
  if (c == kSystemBlock) return *reinterpret_cast<const uint32_t*>(h + 4);
  return classBytes(static_cast<int>(c));
}

size_t roundUp(size_t bytes) { return bytes <= kLargeMax ? classBytes(classOf(bytes)) : bytes; }

}  // namespace eng::blockpool
