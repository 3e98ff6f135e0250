/*
 * Keeps one ragdoll ready and uses it again for each fall. make() builds it, notes the pelvis's
 * local pose and switches it off; take() restores that pose at the crash and dress() changes its
 * texture. Until make() has succeeded, take() returns null and dress() does nothing.
 */
#include "game/rider/spareRagdoll.h"

#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/physics/physics.h"

namespace riderKit {

namespace {
constexpr eng::Vec3 kStoredAt{0, -100, 0};  // out of sight while switched off
}

bool SpareRagdoll::make(eng::Engine& e, const std::string& prefab) {
  if (copy_) return true;
  if (!e.hasPrefab(prefab)) {
    eng::logLine("ragdoll: no prefab named '" + prefab + "'; the rider will fall with the bike");
    return false;
  }
  eng::GameObject* r = nullptr;
  {
    eng::Engine::BuildScope scope(e);  // woken, and put in physics, when the build ends
    r = e.instantiate(prefab, kStoredAt, eng::Quat{});
  }
  if (!r) return false;
  copy_ = r;
  eng::Transform* bone = r->transform().findDeep("Bip01");
  pelvis_ = bone ? bone->gameObject() : r;
  pelvisAt_ = pelvis_->transform().localPosition();
  pelvisRot_ = pelvis_->transform().localRotation();
  // The list itself is not used here; filling it once gives scratch_ the room that dress() reuses.
  r->getComponentsInChildren<eng::MeshRenderer>(scratch_, true);
  r->setActive(false);
  return true;
}

eng::GameObject* SpareRagdoll::take(eng::Vec3 at, eng::Quat rot) {
  eng::GameObject* r = copy_.get();
  eng::GameObject* pelvis = pelvis_.get();
  if (!r || !pelvis) return nullptr;
  // A ragdoll still out from the last fall is switched off first, so it is moved while inactive.
  if (r->activeSelf()) r->setActive(false);
  r->transform().setPositionAndRotation(at, rot);
  // Without a "Bip01" bone the copy is its own pelvis, and restoring the stored pose would undo
  // the placement just made.
  if (pelvis != r) {
    pelvis->transform().setLocalPosition(pelvisAt_);
    pelvis->transform().setLocalRotation(pelvisRot_);
  }
  r->setActive(true);
  // The body is given the new pose directly and loses the speed of the previous fall.
  if (auto* b = pelvis->getComponent<eng::RigidBody>()) {
    b->setPosition(pelvis->transform().position());
    b->setRotation(pelvis->transform().rotation());
    b->setVelocity({0, 0, 0});
    b->setAngularVelocity({0, 0, 0});
  }
  ++takes_;
  return r;
}

void SpareRagdoll::dress(std::string_view child, eng::Texture* tex) {
  eng::GameObject* r = copy_.get();
  eng::Transform* shirt = r ? r->transform().findDeep(child) : nullptr;
  if (!shirt || !tex) return;
  scratch_.clear();  // keeps its room
  shirt->gameObject()->getComponentsInChildren<eng::MeshRenderer>(scratch_, true);
  for (eng::MeshRenderer* mr : scratch_)
    if (mr->material) mr->material->mainTexture = tex;
}

}  // namespace riderKit
