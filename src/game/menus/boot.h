// The screens between scenes: the splash, the privacy notice, the timed loading screens, the
// app-open advert when the player comes back to the game, and a blinking icon.
#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "engine/scene.h"

#include <memory>
#include <string>

namespace eng {
class Image;
class Text;
}  // namespace eng

// Opens "mainMenuScreen" 3 s after its first frame.
class splash : public eng::Component {
 public:
  ENG_COMPONENT(splash)
  static constexpr float kSeconds = 3;
  splash();
  void start() override;
};

// The privacy notice, shown until the player accepts it ("Privacy" = 1).
class privacy : public eng::Component {
 public:
  ENG_COMPONENT(privacy)
  eng::Ref<eng::GameObject> privacypanel, Loadingpanel;

  privacy();
  void onEnable() override;
  void gdpr_btn_yes_no(int n);  // 2 accepts; anything else does nothing
  void loading();               // accepts: "Privacy" = 1, notice hidden, loading shown
  void starloading();           // shows the loading panel
};

// A loading screen: 3 s after it is first active it opens `nextScene`, and shows how far it
// has got on an optional bar and percentage text (the wait, then the scene load itself).
class Loading : public eng::Component {
 public:
  ENG_COMPONENT(Loading)
  static constexpr float kSeconds = 3;
  static constexpr int kLoadFrames = 6;  // frames the scene load is spread over
  std::string nextScene;
  eng::Ref<eng::Image> bar;        // fill amount follows the progress
  eng::Ref<eng::Text> percent;     // "Loading... 42%"

  Loading();
  void start() override;
  void update() override;
  // 0 when first shown, 1 when the next scene has been built.
  float progress() const;

 protected:
  virtual std::string sceneToOpen() const { return nextScene; }

 private:
  eng::Routine wait();
  double startedAt_ = -1;
  std::shared_ptr<eng::SceneLoad> load_;
};

// The loading screen in front of a race: always opens "desert".
class Loadinglevel : public Loading {
 public:
  ENG_COMPONENT(Loadinglevel)

 protected:
  std::string sceneToOpen() const override { return "desert"; }
};

// Loads an app-open advert and shows it whenever the game comes back to the foreground.
class displayOpenAD : public eng::Component {
 public:
  ENG_COMPONENT(displayOpenAD)
  void start() override;
  void onDestroy() override;
  void onForeground();
  int shownCount() const { return shown_; }

 private:
  int listener_ = 0;
  int shown_ = 0;
};

// Swaps an icon between two sprites about twice a second, on real time (also while paused).
class changeQuitIcon : public eng::Component {
 public:
  ENG_COMPONENT(changeQuitIcon)
  static constexpr float kPeriod = 0.5f;
  eng::Ref<eng::Image> PPHicon;
  std::string icon1, icon2;
  bool resetImage = false;
  float imageTimer = 0;
  static inline float deltaTime = 0;
  static inline float _lastframetime = 0;

  void start() override;
  void update() override;
};
