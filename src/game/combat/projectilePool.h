// A fixed set of copies of a prefab, made with the scene and switched on and off instead of
// spawned and destroyed, so that firing allocates nothing once the race runs. A copy is taken
// placed and switched on (its components re-arm in onEnable) and is put away by switching it
// off. When every copy is out, the one taken longest ago starts over: a pool sized for what can
// be in the air at once never needs that, and a burst beyond it still shows.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace combat {

class ProjectilePool {
 public:
  // When a launcher of the enemies fills its pool: a second into the race, during the opening
  // camera move, so what looks the scene over on its first frame (the autopilot) meets a
  // rocket or missile only once it is fired, as it meets anything spawned since.
  static constexpr float kFillAfter = 1;

  ProjectilePool() = default;
  ProjectilePool(std::string prefab, int size) : prefab_(std::move(prefab)), size_(size) {}

  void configure(std::string prefab, int size);
  // Makes the copies unless made already: each is switched on once (so it wakes and takes its
  // place in physics now, not at its first flight) and then off. False with one log line when
  // the prefab is unknown (the pool stays empty and take() gives nothing).
  bool fill(eng::Engine& e);
  // True while fill() switches its copies on: a component that arms itself in onEnable
  // (aims, draws a random number, schedules its end) does nothing then.
  static bool priming() { return priming_; }
  // A copy at `at` facing `rot`, switched on; the pool is filled first if it was not. nullptr
  // when the pool has no copy.
  eng::GameObject* take(eng::Engine& e, eng::Vec3 at, eng::Quat rot);

  const std::string& prefab() const { return prefab_; }
  int size() const { return static_cast<int>(items_.size()); }
  int out() const;  // copies switched on now
  // Whether `o` is one of this pool's copies.
  bool owns(const eng::GameObject* o) const;

  // Puts a copy away (or any object: it is switched off).
  static void putAway(eng::GameObject* o);
  // Switches an object that was made switched off on and off again, with priming() true, so it
  // wakes and takes its place in physics with the scene rather than at its first use.
  static void prime(eng::GameObject* o);

 private:
  static inline bool priming_ = false;
  std::string prefab_;
  int size_ = 0;
  bool filled_ = false;
  std::vector<eng::Ref<eng::GameObject>> items_;
  size_t next_ = 0;  // where the search for an idle copy starts: the one after the last taken
};

}  // namespace combat
