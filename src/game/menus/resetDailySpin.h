// The main menu's spin wheel: a strip of prize tiles behind a fixed pointer, in a corner of the
// menu scene's physics world. A spin costs one ticket. The button or a sideways swipe launches
// the strip with one of eight random launch settings (a stronger swipe adds speed); its drag
// grows until it stops. A ray from the pointer then finds the tile beneath it, its prize is paid
// into the profile, the tile flies to the display point while a message is typed, flies back,
// and the strip returns to its start.
//
//   resetDailySpin  the strip (rigid body, audio source, animation)
//   spinChild       a prize tile: its object name holds the prize kind ("cash", "boost", …) and
//                   its first child's name the amount ("500")
//   spinStripView   draws the strip on the spin panel: one widget per tile, placed from the
//                   tile's position relative to the pointer
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MainMenuScript;

namespace eng {
class AudioClip;
class RectTransform;
class RigidBody;
class Text;
}  // namespace eng

class resetDailySpin : public eng::Component {
 public:
  ENG_COMPONENT(resetDailySpin)
  struct Launch {
    float force, velocity, dragWaitTime;
  };
  // Drawn as (a whole number 0..19) mod 8, so the first four come up a little more often.
  static constexpr Launch kLaunches[8] = {{50, -20, 0.25f}, {90, -40, 0.1f}, {30, -20, 0.3f},
                                          {75, -50, 0.35f}, {85, -50, 0.2f}, {50, -5, 0.4f},
                                          {75, -50, 0.4f},  {75, -22, 0.3f}};
  static constexpr float kSwipePixels = 30;      // a swipe is more than this sideways
  static constexpr float kDragStep = 0.025f;     // added every dragWaitTime while rolling
  static constexpr float kStopSpeed = 0.05f;     // units/s: the strip has stopped
  static constexpr float kPrizeRay = 1;          // units from the pointer along +z
  static constexpr float kFlyStep = 1;           // units per fly step
  static constexpr float kFlyOutEvery = 0.025f;  // s
  static constexpr float kFlyBackEvery = 0.05f;  // s
  static constexpr float kNear = 0.5f;           // units: a flying tile has arrived
  static constexpr float kTypeEvery = 0.05f;     // s per typed character
  static constexpr float kShowMessage = 2.5f;    // s before the tile flies back
  static constexpr float kResetDelay = 0.5f;     // s after the tile is back
  static constexpr float kIdleDelay = 1;         // s after the reset until the next spin
  static constexpr eng::Vec3 kStartPosition{1.1f, 0, -15.4f};  // the strip's local start

  eng::Ref<MainMenuScript> mainmenu;
  const eng::AudioClip* rewardSound = nullptr;
  eng::Ref<eng::GameObject> pointer, parent, target, firework, ticketImage;
  eng::Ref<eng::Text> bonusText;
  std::vector<eng::Ref<eng::GameObject>> childs;
  float force = 50, velocity = -20, dragWaitTime = 0.25f;
  float swipeValue = 1;
  bool start_ = false;  // a spin is rolling
  eng::Vec3 fp{0, 0, 0}, lp{0, 0, 0};
  int amountOfBonus = 0;
  bool moveTowardTarget = false, moveTowardOriginal = false;
  eng::Vec3 startingPosOfChild{0, 0, 0};
  std::string bonusWonText, textAdded;
  eng::Ref<eng::GameObject> wonTile;  // the tile the ray found

  resetDailySpin();
  void awake() override;
  void update() override;

  void startSpinner();
  void resetParent();
  void giveBonusbool();
  // The swipe rule for one finished touch: true (and a spin) when it was a swipe.
  bool swipe(float startX, float endX);

  // The profile entry a tile of that name pays into ("timer boost" pays boosts); nullopt for
  // none. The amount is the first child's name as a whole number, nullopt when it is not one.
  static std::optional<std::string_view> prizeKey(std::string_view tileName);
  static std::optional<int> prizeAmount(std::string_view amountName);
  static std::string wonMessage(std::string_view tileName, int amount);

 private:
  eng::RigidBody* body() const;
  void stopped();
  bool pay(eng::GameObject* tile);
  eng::Routine slowDown();
  eng::Routine flyOut();
  eng::Routine typing();
  eng::Routine flyBack();
  eng::RoutineId typing_{};
  bool typingRuns_ = false;
};

class spinChild : public eng::Component {
 public:
  ENG_COMPONENT(spinChild)
  static constexpr float kWrap = 33;  // units along x: the strip's length
  eng::Vec3 startingPos{0, 0, 0};
  const eng::AudioClip* tringSound = nullptr;
  void awake() override;
  void onTriggerEnter(eng::Collider& other) override;
  void wrap();
};

class spinStripView : public eng::Component {
 public:
  ENG_COMPONENT(spinStripView)
  float pixelsPerUnit = 60;
  float halfWidth = 560;  // canvas units either side of the pointer that show tiles
  float tileWidth = 152;  // canvas units of a whole tile; those at the window's ends are cut to it
  // A tile raised this far above the strip (scene units) is drawn at kShownScale of its size.
  static constexpr float kShownHeight = 2.5f;
  static constexpr float kShownScale = 0.8f;
  eng::Ref<eng::GameObject> pointer;
  struct Pair {
    eng::Ref<eng::GameObject> tile;
    eng::Ref<eng::RectTransform> widget;
  };
  std::vector<Pair> tiles;
  void lateUpdate() override;
};
