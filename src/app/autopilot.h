// The built-in rider: plays a race through the same input a player has. Each frame, before the
// engine ticks, it reads the road ahead of the player's bike (hurdles, mines, cars, barriers,
// ramps and pickups, found once per scene and followed every frame; plus forward ray casts for
// anything that appeared since) and writes a tilt into the staged input that steers to the best
// line: clear of hazards, over ramps, through pickups. A rival riding alongside is a wall to it
// (the steering will not pass one); it taps the punch or kick button for a rival within that
// blow's reach, rides up to knock off one that shuts it in ahead of a hurdle or out of its
// target's lane, taps the boost button on clear road, and the helmet button of the revival
// canvas when the rider goes down (out of helmets, the helmet panel's advert first). On the
// enemy levels its gunner (autopilot_gunner.h) shoots and dodges and its quartermaster
// (autopilot_supplies.h) keeps rounds, missiles, shields and boosts in stock.
//
//   app::Autopilot pilot;
//   pilot.attach(engine);
//   pilot.setEnabled(true);
//   for (;;) { /* fill staged input */ pilot.beforeTick(); engine.tick(1 / 60.f); }
//
// While disabled it writes nothing, so the player's own input passes through unchanged.
#pragma once

#include "app/autopilot_gunner.h"
#include "app/autopilot_supplies.h"
#include "engine/math.h"
#include "engine/object.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {
class Button;
class Collider;
class Engine;
class GameObject;
class Transform;
}  // namespace eng
class heavyBikeTurns;
class bikeRider;
class tiltControl;
class newLevelCarMove;

namespace app {

class Autopilot {
 public:
  Autopilot();
  ~Autopilot();

  void attach(eng::Engine& e);
  void setEnabled(bool on);
  bool enabled() const { return enabled_; }

  // Whether it may bring up an advert (a supply panel's, a helmet's, or the interstitial that a
  // pause may show): in a headless run, where its adverts end at once or, under a script, are
  // watched to the end for it (`askedForAdvertLately`). In a window it plays on what it has.
  void setTakesAdverts(bool on);
  bool takesAdverts() const { return takesAdverts_; }
  // Whether its own tap of the last few frames (a supply panel's button, the pause that banks
  // the balance, the helmet advert) may be what brought the advert on screen up.
  bool askedForAdvertLately() const;

  // Writes this frame's tilt and button touches into the engine's staged input.
  void beforeTick();

  // What it decided last frame (for tests, the debug overlay and the benchmark).
  struct Decision {
    bool steering = false;   // it had a bike to steer
    float targetX = 0;       // the line it is heading for
    float tilt = 0;          // the tilt written (after the player's invert setting)
    int hazardsAhead = 0;    // hazards considered this frame
    float nearestMinX = 0, nearestMaxX = 0, nearestDz = 0;  // the nearest hazard ahead
    float wallLo = 0, wallHi = 0;  // how far across the rivals alongside let the bike go
    bool punched = false;    // a punch or kick touch began this frame
    bool boosted = false;    // a boost touch began this frame
    bool fired = false;      // a fire-button touch began this frame
  };
  const Decision& decision() const { return decision_; }
  const Gunner& gunner() const { return gunner_; }
  const Supplies& supplies() const { return supplies_; }
  // Objects followed on the current scene (after the scan at its start).
  size_t trackedCount() const { return tracked_.size(); }

  // Lines it chooses between, across the road (the four lanes, the gaps and both road edges).
  static constexpr float kLines[] = {1.15f, 1.46f, 1.94f, 2.42f, 2.87f, 3.32f, 3.71f, 4.11f, 4.5f};
  static constexpr float kLookahead = 45.0f;  // units of road read ahead
  static constexpr float kFarLookahead = 300.0f;  // standing hazards weighed this far ahead
  static constexpr int kFingerBase = 1000;    // finger ids of its touches

 private:
  enum class Kind : uint8_t { Hazard, Ramp, Pickup, Coin };
  struct Tracked {
    eng::Ref<eng::GameObject> object;
    eng::Collider* collider;  // owned by `object`; read only while the object lives
    Kind kind;
    bool untagged = false;  // a plain solid: an obstacle only while it stands on the road
    bool target = false;    // a hunted car: shot at rather than planned round while far
    const newLevelCarMove* laneCar = nullptr;  // a lane car's driving (owned by `object`'s parent)
    bool havePrev = false;
    eng::Vec3 prev{0, 0, 0};
    eng::Vec3 vel{0, 0, 0};
    eng::Vec3 centre{0, 0, 0}, extents{0, 0, 0};  // its bounds when at `prev`
    // Where it was last looked at, which tells how often it must be looked at (see gather).
    enum class Zone : uint8_t { Out, Near, Far } zone = Zone::Out;
    uint32_t listPos = 0;  // its place in near_ or farBoxes_
  };
  // A standing hazard beyond the lookahead, as last looked at (world coordinates).
  struct FarBox {
    uint32_t tracked;
    float xMin, xMax, zMin, zMax, cx, z;
  };
  // A thing on the road this frame, relative to the bike.
  struct Seen {
    Kind kind;
    float xMin, xMax;  // across the road, at the time the bike reaches it
    float dzMin, dzMax;  // along the road, from the bike's position
    float centreX;
    // Shared by every line weighed this frame: the road left before and after it (less the
    // bike's half length) and how near it is (1 at the bike, 0 at the lookahead).
    float a = 0, b = 0, nearness = 0;
  };
  struct Finger {
    int id;
    bool down = false;       // began last frame: ends this frame
    bool releasing = false;  // ended this frame: no new tap until the next
    eng::Vec2 pos{0, 0};
  };

  void scan();
  bool bindPlayer();
  void gather(float dt);
  void rayProbe();
  void enemyFire();
  bool hittable(eng::GameObject* rival, bool onTheLeft) const;
  float lineCost(float x0, float xc, float lateralPerUnit) const;
  float clearRun(float xc) const;  // road ahead on this line before the first hazard on it
  void steer();
  void fight();
  void tapAt(Finger& f, eng::Vec2 screenPx, bool& fired);
  void flushTouches();
  bool racing() const;

  eng::Engine* engine_ = nullptr;
  bool enabled_ = false;
  bool takesAdverts_ = true;
  int64_t advertAskFrame_ = -1000;
  bool missileKeyDown_ = false;  // the missile key pressed last frame, released this one  // frame of its last tap that may bring up an advert
  int64_t sceneLoads_ = -1;  // load count of the scene that was scanned

  eng::Ref<eng::GameObject> bike_;
  heavyBikeTurns* bikeScript_ = nullptr;
  tiltControl* steering_ = nullptr;
  bikeRider* rider_ = nullptr;  // the riding one, as the bike bound it
  eng::Ref<eng::Button> boostButton_;

  std::vector<Tracked> tracked_;
  std::vector<uint32_t> nextLook_;  // tracked_[i].nextLook, packed for the walk that reads it
  std::vector<uint32_t> near_;      // tracked objects looked at every frame
  std::vector<FarBox> farBoxes_;    // tracked standing hazards further ahead
  uint32_t gatherFrame_ = 0;
  static constexpr uint32_t kWheel = 32;
  std::vector<uint32_t> wheel_[kWheel];  // tracked things due a look, by frame
  int64_t objectsAtScan_ = -1;  // objects on the scene when it was scanned
  void look(uint32_t i, float bikeZ);
  void lookIn(uint32_t i, uint32_t frames);
  void setZone(uint32_t i, Tracked::Zone z);
  void see(Tracked& t, eng::Vec3 p, eng::Vec3 bike, float speed, float dt);
  std::vector<Seen> seen_;
  std::vector<Seen> far_;  // standing hazards beyond the lookahead, up to kFarLookahead
  std::vector<uint32_t> trackedSlots_;
  // Last forward ray hits on things spawned since the scan (world x and z), refreshed every
  // kRayEvery frames: such things are rare and a ray reaches far ahead.
  static constexpr int kRayEvery = 3;
  struct RayHit {
    bool valid = false;
    float x = 0, z = 0;
  };
  RayHit rayHits_[3];
  // Rivals riding alongside this frame (x across the road), to line up beside one and strike.
  struct Alongside {
    float x;
    bool left;  // on the bike's left: a punch reaches it; on the right a kick does
    bool hittable;  // the rider's blow on that side lands on this rival at all
  };
  Alongside rivals_[2];
  int rivalCount_ = 0;
  // How far across the bike can get this frame past the rivals riding alongside.
  float wallLo_ = 1.15f, wallHi_ = 4.5f;
  bool covered_ = false;  // a blow of the rider's is under way or ready this frame
  float nearFarCost_ = 0;  // the weight of standing hazards just beyond the lookahead
  void findRivals();
  int rayFrame_ = 0;  // sorted object slots, to tell new things from known ones
  float targetX_ = 2.87f;
  int attackTurn_ = 0;
  float boostCooldown_ = 0;
  Finger punch_{kFingerBase + 1}, kick_{kFingerBase + 2}, boost_{kFingerBase + 3},
      revive_{kFingerBase + 4};
  Finger fire_{kFingerBase + 5}, shield_{kFingerBase + 6}, supply_{kFingerBase + 7};
  Supplies supplies_;  // the supply panels: rounds, missiles, shields and boosts
  bool backDown_ = false;  // it holds the back key this frame (released on the next)
  void resupply();
  Gunner gunner_;  // the level enemies: their fire to dodge, the target to shoot
  std::vector<Gunner::Threat> threats_;
  eng::Ref<eng::Button> reviveButtons_[2];
  eng::Ref<eng::Button> declineButtons_[2];  // the helmet panel's close, the offer's "No Thanks"
  eng::Ref<eng::Button> helmetAdvert_;  // the helmet panel's advert for a helmet
  int helmetAdverts_ = 0;  // helmets watched for this race
  int helmetAdWait_ = 0;   // frames left for the advert just asked for to pay
  static constexpr int kMaxHelmetAdverts = 6;
  int reviveCount_ = 0;
  void reviveIfDown();  // taps a helmet button of the revival canvas while the rider is down
  Decision decision_;
};

// One race ridden by the autopilot, headless: what happened and how long it took.
struct RaceOutcome {
  bool finished = false;  // reached the finish (level cleared or a mission failed at the line)
  bool died = false;      // the rider went down (and, riding on after falls, was not revived)
  int falls = 0;          // times the rider went down
  int64_t frames = 0;
  double gameSeconds = 0;  // scaled time the race took
  float distance = 0;      // z travelled by the bike
};

// Loads the race scene "desert" (already registered, with the profile's "levels" set) and lets
// the autopilot ride it at 60 frames per second until the finish, a death, or `maxFrames`.
// `afterLoad`, when given, runs once the scene is built, before the riding starts (a test may
// take parts of the scene out of the race there).
RaceOutcome playRace(eng::Engine& e, Autopilot& pilot, int64_t maxFrames = 60 * 60 * 4,
                     const std::function<void(eng::Engine&)>& afterLoad = {});
// The same, riding on after each fall as the autopilot's revival allows, until the finish or
// the game is over.
RaceOutcome playRaceThroughFalls(eng::Engine& e, Autopilot& pilot, int64_t maxFrames = 60 * 60 * 4);

}  // namespace app
