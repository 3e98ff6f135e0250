// The race camera's view switcher, on the race camera beside its follower (camFollow).
//
// Other components ask for a view by setting the shared number `counter` and calling
// changeCamView(); the view table is in the source. The rig also runs the slow-motion power-up
// (with its charges, gauge and offer panel), the knock-out close-up after a rival goes down,
// and tints the screen blue while slowed and orange while boosting.
//
// Time: slow motion and the close-up lower the time scale to 0.2 and the physics step to
// 0.004 s; the offer panel freezes the race at time scale 0 until it is closed.
#pragma once

#include "game/services/RewardManager.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/rider/cameraLink.h"

namespace eng {
class Image;
class Text;
}  // namespace eng
class camFollow;
class heavyBikeTurns;
class heavyBikeTurnControls;
class turnLevelcontrols;

// A rival rider as the race camera sees it; the rivals' follow controller provides it. The
// close-up of a knock-out holds only when no rival is left riding with the player.
class cameraRival {
 public:
  virtual ~cameraRival() = default;
  // Down (fallen or knocked out) or not following the player.
  virtual bool outOfRace() const = 0;
};

class PhycamViews : public eng::Component, public RaceCameraLink {
 public:
  ENG_COMPONENT(PhycamViews)
  PhycamViews();
  ~PhycamViews() override;

  // Shared race state; every race start resets it (start()).
  static inline PhycamViews* instance = nullptr;
  static inline int counter = 2;                // requested view number
  static inline bool slowingDown = false;       // slow motion is running
  static inline bool slowBundleOpened = false;  // the slow-motion charge offer is open
  static inline int startedValue = 0;           // "timers" when the race started
  static inline float updatedValue = 0;         // gauge step of one charge (0..1)

  // Tints, RGBA 0..1.
  static constexpr eng::Color kBlue{0.29f, 0.5f, 0.99f, 0.2f};     // slowed
  static constexpr eng::Color kOrange{0.88f, 0.51f, 0.05f, 0.3f};  // boosting
  static constexpr float kSlowScale = 0.2f;       // time scale of slow motion and the close-up
  static constexpr float kSlowStep = 0.004f;      // physics step (s) meanwhile
  static constexpr float kSlowSeconds = 2;        // slow motion, in game seconds (10 s real)
  static constexpr int kChargesPerAdvert = 3;
  // The cockpit view: in the riding views the camera sits at the rider's eyes, just ahead of
  // the helmet, looking down the road over the bars.
  static constexpr float kCockpitHeight = 0.5f;     // look point above the anchor
  static constexpr float kCockpitDistance = -0.14f;  // negative: ahead of the look point
  static constexpr float kCockpitPitch = 8;

  // Scene wiring (set by the scene builder).
  eng::Ref<eng::GameObject> tiltPanel, heavyPanel, harleyPanel;  // cockpit overlay panels
  eng::Ref<eng::GameObject> timeSlowPanel;  // offers more slow-motion charges
  eng::Ref<eng::GameObject> timerBG;        // the charge gauge (and the slow-motion button)
  eng::Ref<eng::Image> timerFG;             // the gauge's fill image
  eng::Ref<eng::Text> timerCount;           // charges left, on the slow-motion button
  heavyBikeTurns* parentBike = nullptr;     // the player's bike
  eng::Ref<eng::GameObject> player;         // camera anchor on the player's bike
  eng::Ref<eng::GameObject> childPlayer;    // the rider model (found from the bike)
  eng::Ref<eng::GameObject> healthBar;      // HUD health bar, hidden while slowed and in 11/12
  eng::Ref<eng::GameObject> leftCam, rightCam;    // side cameras on the rider model: kept off
  eng::Ref<eng::GameObject> leftbike, rightbike;  // the two rivals' roots
  camFollow* script = nullptr;

  // Copies of the player's state, refreshed every frame; levelClear also locks the view once
  // a finish view is shown.
  bool crash = false, isdead = false, levelClear = false;
  int levelID = 1;  // 1 heavy bike, 0 harley
  heavyBikeTurnControls* heavyBikeScript = nullptr;
  turnLevelcontrols* harleyBikescript = nullptr;

  eng::Color currentBlendColor{0, 0, 0, 0};
  eng::Color blueColor = kBlue, orangeColor = kOrange;
  int randomCameras = 0;          // last draw of the close-up
  bool deathThroughFire = false;  // blocks the close-up; cleared when it ends
  bool isSlowed = false;          // a slow motion happened: the view is restored after it
  bool boostOn = false;           // a boost or slow motion happened: ease the view back
  float cameraSwitchTime = 6;     // seconds the close-up's side view holds
  bool cockpitShown = false;

  // Applies the view in `counter` (see the view table in the source). Nothing changes once a
  // finish view is shown.
  void changeCamView();
  // The close-up of a rival's knock-out: the rider waves in slow motion for 0.5 game seconds,
  // then the side view holds while no rival is left riding.
  void oppoCrashCam();
  // The slow-motion button: spends a charge and slows the race for 2 game seconds, or opens the
  // offer panel (freezing the race) when no charge is left.
  void SlowMotion();
  void slowDownCamera();
  void adjustCam();   // slow motion is over
  void changeBack();  // the close-up's slow part is over
  // The cockpit view: its panels shown and, in the riding views, the camera at the rider's eyes.
  void showCockpitView();
  void hideCockpitView();
  void toggleCockpitView();
  void startCameras();      // view 1
  void timerAdFtn();        // offer panel: a rewarded advert for charges
  void timersAd();          // the advert earned its charges
  void closeTimerBundle();  // offer panel closed
  eng::Routine cam11View();

  // Whether the gauge (and the button) shows: racing, alive, steering, not through the level.
  bool raceRunning() const;

  // What the rider asks of the camera (RaceCameraLink).
  void showRidingView() override;
  void showRampView(int draw) override;
  bool closeUpShown() const override;
  bool slowMotion() const override;
  void follow(eng::GameObject* target) override;
  void shake(float amount, float seconds) override;
  void stopShake() override;
  void dropStuntViews(bool firstRampToo) override;

  void awake() override;
  void start() override;
  void onDestroy() override;
  RewardHandlers rewards_;  // the advert rewards this component pays while it is alive
  void lateUpdate() override;
  void onGui() override;

 private:
  void setView(int view);  // counter = view and changeCamView()
  void applyCockpit();
  void refreshPlayerState();
  bool rivalsOut() const;
  bool flying() const;
  void setGauge(float fill);
  void showCount();
  void setHealthBar(bool on);
  // Eases the riding view back after a boost or slow motion; done within the tolerances.
  void easeBack(float height, float distance, float distanceTolerance, float dt);

  int shownCount_ = -1;
};
