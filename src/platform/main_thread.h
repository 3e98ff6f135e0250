// Service callbacks (advert endings, sign-in results) run on the main thread from a later frame,
// never inside the call that asked for them. Services post them here; a surviving object in the
// live engine runs them every frame (also while the game is paused at time scale 0).
#pragma once

#include <cstddef>
#include <functional>

namespace eng {
class Engine;
}

namespace platform {

// Queues `fn` for the next delivery.
void post(std::function<void()> fn);
// Runs what was queued before this call (calls queued meanwhile wait for the next one).
size_t runPending();
size_t pendingCount();
void clearPending();

// Makes the engine deliver posted calls every frame (from an object that survives scene loads)
// and commit the profile writes of each frame at its end.
// Idempotent; call it once the engine exists.
void attachTo(eng::Engine& e);

}  // namespace platform
