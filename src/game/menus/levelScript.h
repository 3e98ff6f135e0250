// Level selection in the garage: one button per level on a scrolling strip, the selected
// level's objective, name and distance, a lock or a coloured ring on each button, the offer to
// unlock the first locked level with a rewarded advert, the missile-launcher purchase and the
// play button that loads the race.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Image;
class RectTransform;
class Text;
}  // namespace eng

class levelScript : public eng::Component {
 public:
  ENG_COMPONENT(levelScript)
  static constexpr int kMissileLauncherPrice = 70000;
  static constexpr float kPlayDelay = 0.3f;
  static constexpr int kLoadFrames = 12;  // frames the race load is spread over
  static inline levelScript* instance = nullptr;

  // Where the strip's content sits (anchored x) for the selected level, so that level's button
  // is in view.
  static float stripX(int level);

  std::vector<std::string> levelObjs, levelNames, levelDistance;  // entry level - 1
  eng::Ref<eng::Text> levelObjText, levelNameText, levelDistText;
  eng::Ref<eng::Image> selectedImg;
  std::vector<eng::Ref<eng::GameObject>> selected;  // entry N for level N; 0 unused
  eng::Ref<eng::RectTransform> panelParent;
  int levelNumber = 1;
  int meeId = 0;
  bool playClickBool = false;
  eng::Ref<eng::GameObject> LevelLoading;
  eng::Ref<eng::Text> Loadingtext;
  eng::Ref<eng::Image> loadingBar;  // optional: fills with the load
  std::shared_ptr<eng::SceneLoad> asyncvar;
  std::string levelNam = "desert";

  levelScript();
  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void starter();
  void levelSelection(int level);
  void LetsGo();
  void PlayClicked();
  void unlocklevelWithad();  // reward kind 2
  void BuyMissileLauncher();

 private:
  void beginLoad();
  int rewardToken_ = 0;
};

// On each level button (named "level" + its number): a lock while the level is locked,
// otherwise a ring, green for a passed level and orange for the newest one.
class preferenceAndTexture : public eng::Component {
 public:
  ENG_COMPONENT(preferenceAndTexture)
  eng::Color orange{0.98f, 0.55f, 0.1f, 1}, green{0.25f, 0.85f, 0.35f, 1};
  std::string levelUnlocked, preferenceName, levelNumber;
  int levelNumberINT = 0;
  void update() override;
};

// Shows the unlock-by-advert button of one level only: entry k of `btns` belongs to level
// k + 1 and shows when k equals "unlocker".
class levelidSetter : public eng::Component {
 public:
  ENG_COMPONENT(levelidSetter)
  static inline levelidSetter* instance = nullptr;
  std::vector<eng::Ref<eng::GameObject>> btns;
  void awake() override;
  void onDestroy() override;
  void update() override;
  void setLevelId(int myid);
};

// The mission map's shared flags. This build has no mission map, so they stay false.
class LevelPlanesFuncs {
 public:
  static inline bool playBtnClicked = false;  // a level is being started from the map
  static inline bool clickeallowed = false;
  static inline bool isPlayClicked = false;
};

// A mission place of a map-style mission picker, with its own play button and loading.
class MissionSelection_CS : public eng::Component {
 public:
  ENG_COMPONENT(MissionSelection_CS)
  static constexpr float kLoadDelay = 3;
  eng::Ref<eng::Image> playBtnColor;
  std::string playUnlock = "playUnlocked", playLocked = "playLocked";
  std::string levelNumber = "1";
  std::string LevelSelected = "desert";
  eng::Ref<eng::GameObject> LoadingTexture;
  eng::Ref<eng::GameObject> missionButton;  // disabled once play is pressed
  std::string levelStatus, levelNam;

  MissionSelection_CS();
  void Locked();
  void PlayClicked();
};
