// A rival's hit handler, on its root beside newLevelHarley: each blow of the player's makes
// the rival wobble, costs it points shown on the health bar above it and pays score; three
// points knock it off its bike. The knocked-out rival falls, is counted, is parked far behind
// for a few seconds and comes back just behind the player with a full health bar.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "game/rider/peerLinks.h"

#include <string>

namespace eng {
struct AudioClip;
class AudioSource;
class Animation;
class Collider;
struct Texture;
}  // namespace eng
class PhycamViews;
class heavyBikeTurnControls;
class turnLevelcontrols;
class knockOutControl;
class newLevelHarley;

class newLevelCrashed : public eng::Component, public RivalHits {
 public:
  ENG_COMPONENT(newLevelCrashed)
  newLevelCrashed();
  ~newLevelCrashed() override;

  // Score paid for one blow (once per wobble).
  static constexpr int kPunchScore = 166, kBatScore = 375, kHeavyScore = 1000;

  // Scene wiring.
  eng::Ref<PhycamViews> mainCam;
  std::string survive = "survive", race = "race", unstable = "unstable";  // the rider's clips
  eng::Texture *new9 = nullptr, *new1 = nullptr, *new0 = nullptr, *new13 = nullptr;  // faces
  eng::Ref<eng::GameObject> shadow;     // blob shadow under the fallen rival
  eng::Ref<eng::GameObject> healthBar;  // its renderer shows the face
  eng::Ref<eng::GameObject> itself;     // the rider model (animations, knockOutControl)
  const eng::AudioClip *crashSound = nullptr, *kickSound = nullptr, *punchSOund = nullptr,
                       *batHit = nullptr, *AxeHit = nullptr;
  int OppobikeNo = 0;                   // 0 the left rival, 1 the right one
  eng::Ref<heavyBikeTurnControls> heavybikeScript;
  eng::Ref<turnLevelcontrols> harleybikeScript;

  // State.
  bool playOnce = true;    // the knock-out is still to be counted
  int count = 0;           // points taken since the last knock-out
  eng::Ref<eng::GameObject> Player;  // the player's rider model
  bool countonce = true;   // a new blow may count (re-armed when the wobble ends)
  bool scoreOnce = true;   // a new blow may pay (re-armed when the wobble ends)

  // A blow of the player's landed; weaponName is "punch", "kick", "bat", "axe", "pistol",
  // "shotgun" or "missile" (tested by substring).
  void opponentAttacked(std::string weaponName);
  void takeBlow(std::string_view weapon) override { opponentAttacked(std::string(weapon)); }
  void forgetHits(eng::Texture* face) override;
  // Shows a health face (also used by the steering when the rivals come back).
  void showFace(eng::Texture* face);

  // Scheduled by name.
  void unstableBike();
  void attacked();
  void reset();
  void shadowsOn();
  void shadowsOff();

  void start() override;
  void onTriggerEnter(eng::Collider& other) override;

  // What tells the career handler from its older twin.
  struct Rules {
    bool named;            // blows carry a weapon name: score, weapon points, camera, counters
    float shadowsOnAfter;  // s from the fall to the shadow
    float resetAfter;      // s from parking to the return (< 0: the level's value)
    float parkX[2];        // parked at this x (left rival, right rival), 200 behind the player
    float returnX[2];      // back at this x ...
    float returnBehind;    // ... this far behind the player
  };
  virtual const Rules& rules() const;

 private:
  void knockOut(const std::string& weaponName);
  void playSound(const eng::AudioClip* clip);
  bool playerSoundOn() const;
  float clipLength(const std::string& clip) const;
  eng::Transform* playerRoot() const;

  newLevelHarley* follow_ = nullptr;     // same object
  knockOutControl* fighter_ = nullptr;   // on the rider model
  eng::Animation* anim_ = nullptr;       // the rider model's
  eng::AudioSource* audio_ = nullptr;    // own source for the hit sounds
  eng::Ref<eng::GameObject> bike_;       // the player's bike
  int level_ = 1;
};

// The hit handler of the wide-road riders (beside a family member of newLevelHarley): every
// blow is worth one point, three knock the rival out; no score, no knock-out camera, no stored
// counters and no weapon triggers; the rival parks and comes back off the career road.
class level1Crashed : public newLevelCrashed {
 public:
  ENG_COMPONENT(level1Crashed)
  void opponentAttacked();
  void onTriggerEnter(eng::Collider& other) override;
  const Rules& rules() const override;
};
