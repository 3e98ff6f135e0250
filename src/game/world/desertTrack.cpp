/*
 * Watches the bike pass the finish and turns that into a won or failed race. Both the distance
 * test in update and the trigger lead to finish, which lets the first of them through. A win sets
 * the level-clear flags, plays the rider's stunt and changes the camera, then calls levelclear
 * after a delay; a mission with targets left sets the time-over flags instead.
 */
#include "game/world/desertTrack.h"

#include "engine/animation.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "game/cameras/PhycamViews.h"
#include "game/rider/raceLink.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/world/missionTargets.h"
#include "platform/services.h"
#include "game/profile/profile.h"

#include <string_view>

namespace {
// Values for PhycamViews::counter; success draws one of the three.
constexpr int kFinishViews[3] = {15, 20, 19};
constexpr float kPastMarker = -1.0f;  // the bike is one unit past the marker
}  // namespace

desertTrack::desertTrack() {
  defineOp("levelclear", [this] { levelclear(); });
  defineOp("finish", [this] { finish(); });
}

void desertTrack::start() {
  level = platform::prefs().getInt(profile::key::levels);
  if (!mainCamera) mainCamera = PhycamViews::instance;
  // The race controller's player is the bike; with no race controller in the scene this is it.
  if (!player) player = &transform();
  if (auto* bike = getComponent<heavyBikeTurns>()) childPlayer = bike->player.get();
  if (!levelClearObject) levelClearObject = gameObject()->engine().findWithTag("Finish");
}

void desertTrack::update() {
  if (!levelClearObject || !player) return;
  distance = levelClearObject->transform().position().z - player->position().z;
  // With the marker at z 1200, the finish runs once the player reaches 1201. Using <= also catches
  // a bike that jumps past that point in one frame.
  if (distance <= kPastMarker) finish();
}

void desertTrack::onTriggerEnter(eng::Collider& other) {
  if (std::string_view(other.gameObject()->tag).find("Finish") != std::string_view::npos) finish();
}

void desertTrack::finish() {
  if (!playOnce) return;
  // Cleared before anything else, since update calls finish again in each later frame.
  playOnce = false;
  if (missionTargets::isMission(level)) {
    if (missionTargets::remaining(level) <= 0) {
      success(kMissionClearDelay);
    } else {
      heavyBikeTurnControls::timeover = true;
      turnLevelcontrols::timeover = true;
    }
    return;
  }
  success(kClearDelay);
}

void desertTrack::success(float delay) {
  // Both controllers get the flag, so code reading either one sees the win; hideitManager stops
  // checking and carStop no longer brakes cars.
  heavyBikeTurnControls::levelClear = true;
  turnLevelcontrols::levelClear = true;
  if (childPlayer)
    if (auto* anim = childPlayer->getComponent<eng::Animation>()) anim->play("stunt2", eng::PlayMode::StopAll);
  PhycamViews::counter = kFinishViews[eng::Random::range(0, 3)];
  if (mainCamera) mainCamera->changeCamView();
  invoke("levelclear", delay);
}

void desertTrack::levelclear() {
  // The mode changes even when no race flow is current.
  raceMode::gameMode = raceMode::kLevelComplete;
  if (RaceFlowLink* flow = RaceFlowLink::current) flow->levelCompleteFtn();
}
