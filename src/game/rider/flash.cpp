/*
 * Starts one endless routine that hides both indicators, waits, shows both and waits again, so the
 * pair begins dark.
 */
#include "game/rider/flash.h"

#include "engine/engine.h"
#include "game/sceneObjects.h"

namespace {
using game::show;
}  // namespace

void flash::start() { startRoutine(blink()); }

eng::Routine flash::blink() {
  for (;;) {
    show(leftIndicator, false);
    show(rightIndicator, false);
    co_await eng::waitSeconds{kHalfPeriod};
    show(leftIndicator, true);
    show(rightIndicator, true);
    co_await eng::waitSeconds{kHalfPeriod};
  }
}
