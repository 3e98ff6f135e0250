#include "game/rider/flash.h"

#include "engine/engine.h"

namespace {
void show(const eng::Ref<eng::GameObject>& obj, bool on) {
  if (auto* o = obj.get()) o->setActive(on);
}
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
