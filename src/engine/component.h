// Behaviour components: the unit of game code attached to a GameObject.
//
// The engine calls the hooks in this order within a tick (see engine.h for the full loop):
//   awake      when the object first exists and is active (after the whole scene or prefab
//              it belongs to has been built)
//   onEnable   whenever it becomes active and enabled
//   start      once, just before the component's first frame
//   fixedUpdate every physics step (Time::deltaTime() reads the step length there)
//   update     every frame
//   lateUpdate after every frame
//   onGui      the immediate-mode GUI pass
//   onDisable  whenever it stops being active and enabled
//   onDestroy  when destroyed (deferred to the end of the frame)
// Inactive objects and disabled components get no frame or step calls. Only the hooks a
// component overrides are called every frame.
#pragma once

#include "engine/object.h"
#include "engine/routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Declares a component's class name (used by named operations, the inspector and scripts).
#define ENG_COMPONENT(Name) \
  std::string_view typeName() const override { return #Name; }

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  virtual std::string_view typeName() const { return "Component"; }

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const { return *transform_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  inline bool isActiveAndEnabled() const;  // defined in game_object.h

  template <class T>
  T* getComponent() const;

  // Named operations: what delayed calls, buttons and scripts call by name.
  void defineOp(std::string name, std::function<void()> fn);
  bool hasOp(std::string_view name) const;
  // Calls the operation; false (and a log line) when this component has none of that name.
  bool callOp(std::string_view name);
  const std::vector<std::pair<std::string, std::function<void()>>>& ops() const { return ops_; }

  // Delayed calls by operation name, on scaled game time.
  void invoke(std::string_view op, float delaySeconds);
  // Calls op after delay and then every `rate` seconds until cancelled.
  void invokeRepeating(std::string_view op, float delaySeconds, float rateSeconds);
  void cancelInvoke(std::string_view op);  // no-op when none is pending
  void cancelInvoke();                     // all of this component's
  bool isInvoking(std::string_view op) const;
  bool isInvoking() const;

  // Timed routines.
  RoutineId startRoutine(Routine r);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // Lifecycle hooks (override what the component needs).
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() { hookMissing_ |= kFixedUpdate; }
  virtual void update() { hookMissing_ |= kUpdate; }
  virtual void lateUpdate() { hookMissing_ |= kLateUpdate; }
  virtual void onGui() { hookMissing_ |= kGui; }
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Physics callbacks; `other` is the other object's collider. As with the frame hooks, only
  // the ones a component overrides keep being called (an override must not call these).
  virtual void onTriggerEnter(Collider& /*other*/) { hookMissing_ |= kTriggerEnter; }
  virtual void onTriggerStay(Collider& /*other*/) { hookMissing_ |= kTriggerStay; }
  virtual void onTriggerExit(Collider& /*other*/) { hookMissing_ |= kTriggerExit; }
  virtual void onCollisionEnter(const Collision& /*c*/) { hookMissing_ |= kCollisionEnter; }
  virtual void onCollisionStay(const Collision& /*c*/) { hookMissing_ |= kCollisionStay; }
  virtual void onCollisionExit(const Collision& /*c*/) { hookMissing_ |= kCollisionExit; }

  enum Hook : uint16_t {
    kUpdate = 1,
    kFixedUpdate = 2,
    kLateUpdate = 4,
    kGui = 8,
    kTriggerEnter = 16,
    kTriggerStay = 32,
    kTriggerExit = 64,
    kCollisionEnter = 128,
    kCollisionStay = 256,
    kCollisionExit = 512,
  };
  // False once the base version of the hook has run: the component does not override it.
  bool hasHook(Hook h) const { return !(hookMissing_ & h); }

  // The interface kinds a component is, set by their constructors, so the UI's walks over every
  // widget test a byte instead of casting each component three ways.
  enum UiKind : uint8_t { kUiNone = 0, kUiRect = 1, kUiGraphic = 2, kUiSelectable = 4 };
  uint8_t uiKind() const { return uiKind_; }

 protected:
  uint8_t uiKind_ = kUiNone;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  Transform* transform_ = nullptr;  // the owner's, kept here so that transform() is inline
  std::vector<std::pair<std::string, std::function<void()>>> ops_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable has run and onDisable has not since
  // Hooks found missing (bits of Hook).
  uint16_t hookMissing_ = 0;
  // The engine's frame lists (update, step, late, GUI, start) hold only the components that can
  // run there now, in the order they were first enabled: listSeq_ is that order (0 while never
  // enabled), listed_ the lists it is in (bit per list), delisted_ set once it is being
  // destroyed, so nothing lists it again.
  uint64_t listSeq_ = 0;
  uint8_t listed_ = 0;
  bool delisted_ = false;
};

}  // namespace eng

// Everything that uses a component needs its object too.
#include "engine/game_object.h"
