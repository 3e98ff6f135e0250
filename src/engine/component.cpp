/*
 * Keeps a component's enabled flag and its table of named operations, and hands delayed calls and
 * routines to the owner's engine, which comes back through callOp when a call falls due, so names
 * are resolved only then.
 */
#include "engine/component.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace eng {

Component::~Component() = default;

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (!owner_) return;
  // Does nothing for a component never enabled before; the call below then gives it its place in
  // the lists.
  owner_->engine().syncLists(this);
  if (owner_->activeInHierarchy()) owner_->engine().onComponentActiveChanged(this, e);
}

void Component::defineOp(std::string name, std::function<void()> fn) {
  for (auto& [n, f] : ops_)
    if (n == name) {
      // Replacing in place keeps names unique, and calls already scheduled under this name run the
      // new function.
      f = std::move(fn);
      return;
    }
  ops_.emplace_back(std::move(name), std::move(fn));
}

bool Component::hasOp(std::string_view name) const {
  for (const auto& [n, f] : ops_)
    if (n == name) return true;
  return false;
}

bool Component::callOp(std::string_view name) {
  for (auto& [n, f] : ops_)
    if (n == name) {
      f();
      return true;
    }
  logLine(std::string(typeName()) + " has no operation '" + std::string(name) + "'");
  return false;
}

// From here down the component must be attached, since the engine is reached through owner_.
void Component::invoke(std::string_view op, float delaySeconds) {
  owner_->engine().schedule(this, op, delaySeconds, 0);
}
void Component::invokeRepeating(std::string_view op, float delaySeconds, float rateSeconds) {
  // Rate 0 means a single call, so a rate of -1 with delay 2 fires once, after 2 seconds.
  owner_->engine().schedule(this, op, delaySeconds, rateSeconds > 0 ? rateSeconds : 0);
}
void Component::cancelInvoke(std::string_view op) { owner_->engine().cancel(this, op); }
void Component::cancelInvoke() { owner_->engine().cancelAll(this); }
bool Component::isInvoking(std::string_view op) const { return owner_->engine().pending(this, op); }
bool Component::isInvoking() const { return owner_->engine().pendingAny(this); }

// Runs the routine up to its first wait before returning; on an inactive object it is destroyed
// and the id is empty.
RoutineId Component::startRoutine(Routine r) { return owner_->engine().startRoutine(this, std::move(r)); }
void Component::stopRoutine(RoutineId id) { owner_->engine().stopRoutine(id); }
void Component::stopAllRoutines() { owner_->engine().stopRoutines(this); }

}  // namespace eng
