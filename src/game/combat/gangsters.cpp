/*
 * Takes a roadside gangster from idling through one axe swing to his ragdoll, and holds two small
 * roadside helpers. start prepares the ragdoll, finds the bike and settles which rider is riding;
 * update then polls that rider's flags each frame and starts the swing by distance. One-shot flags
 * carry the state: playOnce guards the swing, isWalking the idle clip, collideOnce the death and
 * scoreOnce the reward. gangsterDeath comes from outside, possibly before start, and swaps the
 * body for the ragdoll prepared earlier.
 */
#include "game/combat/gangsters.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/physics/physics.h"
#include "engine/time.h"
#include "game/combat/enemyRider.h"
#include "game/menus/bikeSelection.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/scorePopups.h"
#include "game/rider/turnLevelcontrols.h"

namespace {
constexpr eng::Vec3 kRagdollFrom{0, 0.5f, 2};
constexpr eng::Vec3 kPopupAt{0, 2, 6};
constexpr eng::Color kPopupColor{253, 246, 0, 255};  // as given; the text draws clamped yellow
constexpr float kNormalStep = 0.02f;
}  // namespace

// The speeds do not rise with every bike number: bike 7 gets 35 while 6 and 8 get 40, so the cases
// can't be replaced by a formula or a range test.
float gangsters::forceSpeedFor(int n, float editorValue) {
  switch (n) {
    case 1: case 2: return 10;
    case 3: case 4: case 7: return 35;
    case 5: case 6: case 8: return 40;
    case 9: return 45;
    case 10: return 50;
    default: return editorValue;
  }
}

gangsters::gangsters() {
  defineOp("attackEnd", [this] { attackEnd(); });
  defineOp("gangsterDeath", [this] { gangsterDeath(); });
}

// Does nothing once a copy exists, so both start and gangsterDeath may call it. The two renderer
// lists are matched by index when he dies, so both meshes must list their parts in the same order.
void gangsters::makeSpares() {
  eng::Engine& e = gameObject()->engine();
  if (!spareRagdoll_.copy() && e.hasPrefab(ragdollprefab) && spareRagdoll_.make(e, ragdollprefab)) {
    eng::GameObject* pelvis = spareRagdoll_.pelvis();
    eng::GameObject* body = itself.get();
    eng::GameObject* mesh = body ? body->find("biker_fat-022") : nullptr;
    eng::GameObject* rmesh = pelvis ? pelvis->find("biker_fat-022") : nullptr;
    clothes_.clear();
    ragdollClothes_.clear();
    if (mesh && rmesh) {
      mesh->getComponentsInChildren<eng::MeshRenderer>(clothes_, true);
      rmesh->getComponentsInChildren<eng::MeshRenderer>(ragdollClothes_, true);
    }
  }
}

void gangsters::start() {
  makeSpares();
  playOnce = isWalking = collideOnce = true;
  bike_ = combat::playerBikeScript();
  if (bike_ && !player) player = bike_->player;
  forceSpeed = forceSpeedFor(bikeSelection::bikeCount, forceSpeed);
  if (auto* a = getComponent<eng::Animation>())
    if (auto* s = a->state(axeAttack)) s->speed = kSwingSpeed;
  // "Fat" is tested first and wins if a name holds both words; a name with neither keeps the
  // preset levelID. These are 0 and 1, not the 2 and 3 of combat::enemyLevelID, so the two
  // numberings must not be mixed.
  if (const eng::GameObject* p = player.get()) {
    if (p->name.find("Fat") != std::string::npos) levelID = 0;
    else if (p->name.find("Player") != std::string::npos) levelID = 1;
  }
}

void gangsters::update() {
  if (levelID == 0) {
    playerDeath = turnLevelcontrols::isdead;
    playerCrash = bike_ && bike_->harleyBikescript && bike_->harleyBikescript->crash;
  } else {
    playerDeath = heavyBikeTurnControls::isdead;
    playerCrash = bike_ && bike_->heavyBikeScript && bike_->heavyBikeScript->crash;
  }
  gameMode = endlessmodeGraphics::gameMode;
  if (playerDeath || gameMode == endlessmodeGraphics::kPause) return;
  eng::GameObject* body = itself.get();
  eng::Animation* idleAnim = body ? body->getComponent<eng::Animation>() : nullptr;
  // A crash puts time back to normal speed and arms playOnce again, which is what allows another
  // swing after the player recovers. The return keeps that swing from starting while he is still
  // down.
  if (playerCrash) {
    eng::Time::setTimeScale(1);
    eng::Time::setFixedDeltaTime(kNormalStep);
    playOnce = true;
    if (isWalking && idleAnim && !idleAnim->isPlaying(idle)) idleAnim->play(idle);
    return;
  }
  if (isWalking && idleAnim && !idleAnim->isPlaying(idle)) idleAnim->play(idle);
  eng::GameObject* bike = bike_ ? bike_->gameObject() : nullptr;
  if (!bike || !playOnce) return;
  // The player rides towards larger z: with the gangster at -640, a bike at -651 is 11 away and
  // ignored, one at -649 is 9 away and sets off the swing. The difference goes negative once the
  // bike is past and still meets the test, so playOnce is what limits him to one swing.
  if (transform().position().z - bike->transform().position().z < kSwingDistance) {
    isWalking = false;
    playOnce = false;
    invoke("attackEnd", kSwingLength);
    if (auto* a = getComponent<eng::Animation>()) a->play(axeAttack);
  }
}

void gangsters::attackEnd() { isWalking = true; }

// Several hits can arrive for one gangster; collideOnce lets the first through, so sound, ragdoll
// and reward happen once.
void gangsters::gangsterDeath() {
  if (!collideOnce) return;
  collideOnce = false;
  eng::GameObject* body = itself.get();
  eng::GameObject* bike = bike_ ? bike_->gameObject() : nullptr;
  if (hitSound && bike && !combat::soundOff())
    if (auto* a = bike->getComponent<eng::AudioSource>()) a->playOneShot(hitSound);
  if (!body) return;
  if (auto* cap = body->getComponent<eng::CapsuleCollider>()) cap->setEnabled(false);

  eng::Engine& e = gameObject()->engine();
  const eng::Vec3 at = body->transform().position();
  makeSpares();  // made at the start; here only when he died before his first frame
  // The offset lifts the ragdoll half a unit and sets it two units down the road: a body at z -640
  // gives a ragdoll at -638.
  if (eng::GameObject* r = spareRagdoll_.take(at + kRagdollFrom, eng::Quat{})) {
    r->transform().rotate(eng::Vec3{0, 1, 0}, 90, eng::Space::World);
    ragdoll = r;
    eng::GameObject* pelvis = spareRagdoll_.pelvis();
    // Only the pelvis is pushed, and the limbs have to follow it. When the pelvis is the ragdoll's
    // root itself, the push and the clothes are both skipped.
    if (pelvis && pelvis != r) {
      ragdoll_rigid = pelvis;
      if (auto* rb = pelvis->getComponent<eng::RigidBody>()) {
        rb->setVelocity({0, 0, forceSpeed});
        rb->addForce({0, 0, forceSpeed}, eng::ForceMode::Force);
      }
      // The ragdoll wears the gangster's clothes.
      for (size_t i = 0; i < clothes_.size() && i < ragdollClothes_.size(); ++i)
        ragdollClothes_[i]->material = clothes_[i]->material;
    }
  }
  // These are plain pointers into the body destroyed below, so they must not outlive this call.
  // The ragdoll's own list may stay.
  clothes_.clear();  // his meshes go with his body
  if (auto* rb = body->getComponent<eng::RigidBody>()) {
    rb->addForce({0, 0, forceSpeed}, eng::ForceMode::Force);
    rb->setVelocity({0, 0, 0});
    rb->setAngularVelocity({0, 0, 0});
  }
  if (eng::GameObject* mesh = body->find("biker_fat-022")) mesh->setActive(false);

  if (scoreOnce) {
    scoreOnce = false;
    scorePopups::show(e, scorePopup, at + kPopupAt, "+50", kPopupColor);
    (levelID == 0 ? turnLevelcontrols::score : heavyBikeTurnControls::score) += kReward;
  }
  e.destroy(body);
}

// onEnable sets the age back to zero, so a ragdoll that is switched on again gets its full time.
void ragdollTimeout::update() {
  age_ += eng::Time::deltaTime();
  if (age_ >= seconds) gameObject()->setActive(false);
}

// ---- Roadside helpers -----------------------------------------------------------------------

void gangster_hide::start() {
  if (!player) player = combat::playerBike();
}

// An object at z -640 goes off once the player reaches -630.
void gangster_hide::update() {
  const eng::GameObject* p = player.get();
  if (p && transform().position().z - p->transform().position().z <= -kBehind)
    gameObject()->setActive(false);
}

void fireSound::start() {
  auto* a = getComponent<eng::AudioSource>();
  if (!a) return;
  if (combat::soundOff()) {
    a->pause();
    a->setEnabled(false);
    return;
  }
  audioSource = a;
  a->playOnAwake = true;
  a->loop = true;
  a->setEnabled(true);
  a->play();
}

// The reference is shared by all fireSound objects, so it is cleared only by the one it points to;
// otherwise removing one fire would drop another's playing source.
void fireSound::onDestroy() {
  if (audioSource.get() == getComponent<eng::AudioSource>()) audioSource.reset();
}
