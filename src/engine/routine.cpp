// Coroutine frames come from the engine's block pool: a freed frame is kept for the next
// routine of its size, so the routines a race starts again and again (a camera switch, a
// blink, a wait for a landing) allocate from the system only the first time.
#include "engine/routine.h"

#include "engine/block_pool.h"

#include <new>

namespace eng::detail {

// Under AddressSanitizer every frame goes to the heap, so a routine used after its end is
// still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

void* routineFrameAlloc(std::size_t bytes) {
  if (!kPooled) return ::operator new(bytes);
  if (void* f = blockpool::allocate(bytes)) return f;
  throw std::bad_alloc();
}

void routineFrameFree(void* frame, std::size_t) noexcept {
  if (!frame) return;
  if (kPooled) blockpool::release(frame);
  else ::operator delete(frame);
}

}  // namespace eng::detail
