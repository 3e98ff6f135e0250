/*
 * Runs the heavy bike's rider through a race. fixedUpdate turns touches into punch and kick
 * requests, and update carries them out along with the sounds, poses and stunts. Hits come in
 * through colliding, CrashPlayer and carCrash and draw on one budget, attackCount; above two the
 * rider goes down by playerDeath or playerSurvivalDeath, which share the collideOnce latch so that
 * one fall is handled once. Calls delayed by name end the attacks and stunts and open the revival
 * screen, and RevivalStart puts the rider back in the race.
 */
#include "game/rider/heavyBikeTurnControls.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/inspector.h"
#include "engine/physics/physics.h"
#include "engine/time.h"
#include "game/profile/profile.h"
#include "game/rider/handleArrow.h"
#include "game/rider/heavyBikeTurns.h"
#include "game/rider/raceLink.h"
#include "game/rider/tiltControl.h"
#include "game/sceneObjects.h"
#include "platform/services.h"

#include <string_view>

namespace {
eng::InspectorFields fields{
    {"heavyBikeTurnControls.isdead", &heavyBikeTurnControls::isdead},
    {"heavyBikeTurnControls.startGame", &heavyBikeTurnControls::startGame},
    {"heavyBikeTurnControls.timeover", &heavyBikeTurnControls::timeover},
    {"heavyBikeTurnControls.levelClear", &heavyBikeTurnControls::levelClear},
    {"heavyBikeTurnControls.score", &heavyBikeTurnControls::score},
    {"heavyBikeTurnControls.cash", &heavyBikeTurnControls::cash},
};

using game::contains;
using game::show;

// Both probes are 0.12 long; fist and foot land on every rival.
constexpr std::string_view kRivals[] = {"opponentFatguy", "heavybike endless", "opponentTallguys"};
}  // namespace

heavyBikeTurnControls::heavyBikeTurnControls()
    : bikeRider(raceStatics(), {"biker-v3", "bike_crb"}, {0.12f, kRivals, kRivals}) {
  callOnce = true;
  // The name is bound to the overload without a weapon; a blow with a weapon name needs a direct
  // call.
  defineOp("CrashPlayer", [this] { CrashPlayer(); });
  defineOp("RevivalStart", [this] { RevivalStart(); });
}

// ---------------------------------------------------------------------------------------------
// Start-up

void heavyBikeTurnControls::start() {
  bindAndReset();
  stuntCount = 0;
  attackOnce = punchOnce = true;
  layoutButtons();

  if (anim_) {
    const std::pair<const std::string*, int> layers[] = {
        {&idle, 0}, {&race, 1}, {&kick, 2}, {&punch, 3}, {&death, 4}};
    for (auto [clip, layer] : layers)
      if (auto* s = anim_->state(*clip)) s->layer = layer;
    anim_->play(race, eng::PlayMode::StopAll);
    // Double speed shortens the clips only; the attack itself ends after the length handed to
    // startAttack in update.
    if (auto* s = anim_->state(punch)) s->speed = 2;
    if (auto* s = anim_->state(kick)) s->speed = 2;
  }

  invoke("starting", 0.05f);
  invoke("soundOn", 1.5f);
  dressCode();
}

// Both buttons are sized from the screen width, also vertically, and sit on the bottom edge. On an
// 800 by 480 screen the kick is at (700, 380), 96 by 100, and the punch at (0, 380), 100 by 100.
void heavyBikeTurnControls::layoutButtons() {
  const float W = static_cast<float>(eng::Screen::width());
  const float H = static_cast<float>(eng::Screen::height());
  rightKickRect = {W - 0.125f * W, H - 0.125f * W, 0.12f * W, 0.125f * W};
  rightPunchRect = {0, H - 0.125f * W, 0.125f * W, 0.125f * W};
  layoutW_ = eng::Screen::width();
  layoutH_ = eng::Screen::height();
}

void heavyBikeTurnControls::dressCode() { dress("heavy"); }

// ---------------------------------------------------------------------------------------------
// Touch buttons (every physics step)

bool heavyBikeTurnControls::takesAttacks() const {
  return startGame && !isdead && !levelClear && tiltControl::startTiltAfterCam;
}

void heavyBikeTurnControls::fixedUpdate() {
  // Has to come before takesAttacks, which refuses touches until startGame is up.
  if (handleArrow::start) startGame = true;
  if (!takesAttacks()) return;
  // The rectangles are in pixels, so a changed screen size makes them stale.
  if (eng::Screen::width() != layoutW_ || eng::Screen::height() != layoutH_) layoutButtons();
  // A press of the kick button asks for the riding view even when it is not armed.
  readAttackTouches({rightPunchRect, punchOnce, leftPunchbool, 1, false},
                    {rightKickRect, attackOnce, leftAttackbool, 1, true});
}

void heavyBikeTurnControls::setter() {
  attackOnce = true;
  punchOnce = true;
}

// ---------------------------------------------------------------------------------------------
// Every frame

void heavyBikeTurnControls::update() {
  // Time over, level clear and death switch the engine sounds off and pose the bike.
  if (timeover) {
    show(raceSound, false);
    // timeover stays up over many frames; without this latch each of them would restart the brake
    // clip and queue another gameover.
    if (brakeOnce) {
      if (anim_) anim_->play(brake);
      if (body_) body_->setVelocity({0, 0, 0});
      brakeOnce = false;
      invoke("gameover", clipLength(brake));
    }
  }
  if (timeover || levelClear) {
    show(raceSound, false);
    if (levelClear) {
      show(rampSound, true);
      if (raceMode::racing()) {
        if (auto* w = frontWheel.get()) w->transform().rotate({0, 0, 80});
        if (auto* w = rearWheel.get()) w->transform().rotate({0, 0, 80});
      }
    }
  }
  silenceWhenDown();

  // 4: ease the slow motion of a hit back to normal speed.
  if (racing() && setTimeScale) easeTimeBack();

  // 5: riding sounds and the riding animation.
  if (!isAttacking && racing() && !timeover && !unstability) rideSoundsAndClip({1.45f, 1.2f, 0.4f});
  // Stands outside the riding branch, so the flames also go out during an attack or a wobble once
  // the boost has ended.
  if (!heavyBikeTurns::boostbool) setFlames(false);

  // Blows, attacks and stunts only while racing.
  if (!racing()) return;

  // A blow in progress may land.
  if (isAttacking) landBlows();

  // A requested punch or kick.
  if (leftPunchbool) {
    if (!blockedByBike()) startAttack({kickSound, false, punch, "punchOn", 1});
    // Dropped even when the bike blocked the punch, so an old press cannot fire later.
    leftPunchbool = false;
  }
  if (leftAttackbool) {
    if (!blockedByBike()) startAttack({kickSound, false, kick, "attackOn", 1});
    leftAttackbool = false;
  }

  // A stunt request (it waits while a weapon attack is in progress).
  if (stuntbool) doStunt();
}

void heavyBikeTurnControls::punchOn() { endAttack(punchOnce); }

void heavyBikeTurnControls::attackOn() { endAttack(attackOnce); }

// At most one blow lands per attack.
void heavyBikeTurnControls::landBlows() {
  // The fist is tried first; when it lands, the foot is not probed.
  if (!callOnce || landPunch()) return;
  if (eng::GameObject* rival = kickReaches()) {
    if (desertLevel == 1) hitRival(rival, "kick");
    callOnce = false;
  }
}

// In the desert the stunts rotate through four clips, each with its own delay before stuntOn;
// other scenes have just the one-wheel clip.
void heavyBikeTurnControls::doStunt() {
  if (desertLevel == 1) {
    if (weaponAttacking()) return;  // the request waits for a later frame
    isStunting = true;
    int position = stuntCount + 1;
    // After the fourth stunt, 4 + 1 = 5 wraps to 1. Boosting forces 1 as well, and since that is
    // stored, the next stunt without boost is number 2.
    if (position >= 5) position = 1;
    if (heavyBikeTurns::boostbool) position = 1;
    stuntCount = position;
    switch (position) {
      case 1:
        if (anim_) anim_->play(oneWheeling);
        invoke("stuntOn", 3.667f);
        break;
      case 2: {
        if (auto* p = player.get()) {
          eng::Transform& t = p->transform();
          const float y = t.position().y;
          eng::Vec3 s = t.localScale();
          // The second stunt needs the rider facing a set way for his height: at y = 0 an x scale
          // of -1.5 becomes 1.5, at y = 15 a scale of 1.5 becomes -1.5. Outside both bands the
          // scale is left alone.
          if ((y > -5.495418f && y < 14.03454f && s.x <= -1.5f) ||
              (y >= 14.03454f && y < 17.64518f && s.x >= 1.5f)) {
            s.x = -s.x;
            t.setLocalScale(s);
          }
        }
        if (anim_) anim_->play("stunt2");
        invoke("stuntOn", 2.16f);
        break;
      }
      case 3:
        if (anim_) anim_->play("stunt4");
        invoke("stuntOn", 6.5f);
        break;
      default:
        if (anim_) anim_->play("stunt5");
        invoke("stuntOn", 3.167f);
        break;
    }
  } else {
    if (heavyBikeTurns::boostbool) setFlames(false);
    isStunting = true;
    if (anim_) anim_->play(oneWheeling);
    invoke("stuntOn", 3.667f);
  }
  stuntbool = false;
}

void heavyBikeTurnControls::stuntOn() { endStunt(); }

// ---------------------------------------------------------------------------------------------
// The hit budget

// Past the finish the race is won: the bike rolls on through whatever lies beyond the line
// until the result panel opens, and nothing it meets there may turn the win into a death.
void heavyBikeTurnControls::colliding() {
  if (crash || isdead || levelClear) return;
  // With countonce down the contact costs nothing, but it still goes on to the budget test and the
  // wobble.
  if (countonce) {
    countHit();
    if (parentBike_) parentBike_->flyoverStart = true;
  }
  if (attackCount > 2) {
    playerDeath();
    return;
  }
  wobble(hurdleHit, true, true);
}

// Stricter than the test in colliding: a shield, the rider's own attack, time over or an
// uncounted-hit pause (countonce down) also wards off a rival's blow.
bool heavyBikeTurnControls::blowIgnored() const {
  return isAttacking || timeover || levelClear || crash || isdead || heavyBikeTurns::isShielded ||
         !countonce;
}

void heavyBikeTurnControls::CrashPlayer() {
  if (blowIgnored()) return;
  countHit();
  if (attackCount > 2) {
    // A third blow without a weapon name lays the rider down with his bike instead of throwing him
    // off.
    playerSurvivalDeath();
    return;
  }
  wobble(hitSound, false, false);
}

void heavyBikeTurnControls::CrashPlayer(const std::string& weaponName) {
  if (blowIgnored()) return;
  countHit();
  // Taken after the first count, so a bat costs two hits unless the first already made three: from
  // 0 it leaves 2 and a wobble, from 1 it gives 3 and death, from 2 the first count alone reaches
  // 3.
  const bool third = attackCount == 3 || attackCount == 6 || attackCount == 9;
  if (contains(weaponName, "bat") && !third) countHit();
  // An axe ends the ride whatever was left of the budget: from 0 the count goes to 1 and then 3,
  // from 1 to 2 and then 4, and from 2 it reaches 3 and dies here at once.
  if (contains(weaponName, "axe")) {
    if (attackCount == 3 || attackCount == 6 || attackCount == 9) {
      countonce = false;
      playerDeath();
      return;
    }
    attackCount += 2;
    if (parentBike_) ++parentBike_->counter;
  }
  // From here blowIgnored turns further blows away until countonce is raised again.
  countonce = false;
  if (attackCount > 2) {
    playerDeath();
    return;
  }
  wobble(hitSound, false, false);
}

void heavyBikeTurnControls::carCrash() {
  if (crash || isdead || levelClear) return;
  // The budget is spent in one go; neither the shield nor an attack in progress holds this off,
  // unlike a rival's blow.
  attackCount = 3;
  playerDeath();
}

// ---------------------------------------------------------------------------------------------
// Going down

void heavyBikeTurnControls::playerDeath() {
  // Contacts can go on arriving during the fall; the latch keeps the sound, the ragdoll and the
  // delayed revivalScreen to one each.
  if (!collideOnce) return;
  if (audioplayOnce) {
    playOneShot(deathSound);
    audioplayOnce = false;
  }
  eng::Time::setTimeScale(0.2f);
  // The step shrinks along with the time scale: 0.006 / 0.2 is a step every 0.03 s of real time,
  // where the normal 0.02 would give one every 0.1 s and a jerky fall.
  eng::Time::setFixedDeltaTime(0.006f);

  show(shadow, false);
  throwOff({270, 90, 0}, "biker-v3");

  invoke("revivalScreen", 1.5f);
  isdead = true;
  show(raceSound, false);
  collideOnce = false;
}

// The counterpart of playerDeath without a ragdoll: the bike is laid down, the revival screen
// opens at once instead of after a delay, and crash is raised beside isdead.
void heavyBikeTurnControls::playerSurvivalDeath() {
  if (!collideOnce) return;
  if (audioplayOnce) {
    if (platform::prefs().getInt(profile::key::soundOff) == 0 && rootAudio_ && deathSound)
      rootAudio_->playOneShot(deathSound);
    audioplayOnce = false;
  }
  eng::Time::setTimeScale(0.2f);
  eng::Time::setFixedDeltaTime(0.006f);

  layDown();
  invoke("shadowsOff", 0.5f);
  revivalScreen();
  eng::Time::setTimeScale(1);

  crash = true;
  isdead = true;
  show(raceSound, false);
  collideOnce = false;
}

// Opens only while racing, so a delayed call that arrives after the race mode has changed does
// nothing.
void heavyBikeTurnControls::revivalScreen() { openRevival(true); }

void heavyBikeTurnControls::gameover() { endInGameOver(false); }

// ---------------------------------------------------------------------------------------------
// Back on the bike

void heavyBikeTurnControls::RevivalStart() {
  resetAfterRevival();
  // takesAttacks needs this flag, so punch and kick touches would stay dead without it.
  tiltControl::startTiltAfterCam = true;
  attackOnce = punchOnce = true;
  invoke("soundOn", 0.25f);
  playClip(race);
}

// ---------------------------------------------------------------------------------------------
// Respawn operations (for the scene and animation events; nothing in the race calls them)

void heavyBikeTurnControls::crashOn() { crashOnCommon(true); }

void heavyBikeTurnControls::deathOn() {
  // The crash respawn runs first in full; the death's own part, which moves the bike, builds on
  // it.
  crashOn();
  deathOnCommon(true);
}
