// Free lists of coroutine frames, one per 64-byte size class up to 2 KiB (larger frames go
// straight to the heap). A freed frame is kept for the next routine of its class, so the
// routines a race starts again and again (a camera switch, a blink, a wait for a landing)
// allocate only the first time.
#include "engine/routine.h"

#include <array>
#include <new>

namespace eng::detail {
namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;  // up to 2 KiB

struct FreeFrame {
  FreeFrame* next;
};
std::array<FreeFrame*, kClasses> g_free{};

std::size_t classOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain - 1; }

}  // namespace

// Under AddressSanitizer every frame goes to the heap, so a routine used after its end is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

void* routineFrameAlloc(std::size_t bytes) {
  if (!kPooled) return ::operator new(bytes);
  const std::size_t c = classOf(bytes);
  if (c >= kClasses) return ::operator new(bytes);
  if (FreeFrame* f = g_free[c]) {
    g_free[c] = f->next;
    return f;
  }
  return ::operator new((c + 1) * kGrain);
}

void routineFrameFree(void* frame, std::size_t bytes) noexcept {
  if (!frame) return;
  if (!kPooled) {
    ::operator delete(frame);
    return;
  }
  const std::size_t c = classOf(bytes);
  if (c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = g_free[c];
  g_free[c] = f;
}

}  // namespace eng::detail
