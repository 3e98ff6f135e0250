// The thrown-off rider's ragdoll, made switched off when the race starts and switched on where
// he falls, so a crash builds nothing in the middle of a race. Taken again after a revival, it
// starts over from the pose it was made in, at rest.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
class GameObject;
class MeshRenderer;
struct Texture;
}  // namespace eng

namespace riderKit {

class SpareRagdoll {
 public:
  // Makes the copy of `prefab` unless made already (switched on once, so it takes its place in
  // physics now, then off). False with one log line when the prefab is unknown.
  bool make(eng::Engine& e, const std::string& prefab);
  // The copy at `at` facing `rot`, switched on, its pelvis ("Bip01") back where it was made and
  // its body still; nullptr when there is no copy.
  eng::GameObject* take(eng::Vec3 at, eng::Quat rot);

  // Puts `tex` on the meshes under the copy's child `child` (the rider's shirt).
  void dress(std::string_view child, eng::Texture* tex);

  eng::GameObject* copy() const { return copy_.get(); }
  eng::GameObject* pelvis() const { return pelvis_.get(); }
  int takes() const { return takes_; }

 private:
  eng::Ref<eng::GameObject> copy_, pelvis_;
  eng::Vec3 pelvisAt_{};  // the pelvis's local pose as made
  eng::Quat pelvisRot_{};
  int takes_ = 0;
  std::vector<eng::MeshRenderer*> scratch_;  // room for every mesh of the copy, kept from make()
};

}  // namespace riderKit
