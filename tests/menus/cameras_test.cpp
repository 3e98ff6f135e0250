// The menu stage: the gliding garage camera, the marker cameras, the orbit, the level marker
// and the show rider's loop of moves.
#include "menu_fixture.h"

#include "engine/animation.h"
#include "game/cameras/CameraSettings.h"
#include "game/cameras/cameraMove.h"
#include "game/cameras/showcase.h"

namespace {

using eng::Vec3;

// Runs the menu-stage components in a bare engine, without loading a menu scene, and checks where
// they put cameras, markers and riders. Tests place plain objects with at, add the component under
// test, hand it its targets and only then let frames run with seconds. SetUp swaps the preference
// store for one in memory, which the level marker reads, and resets the clock; TearDown puts the
// services back and resets the clock again.
struct Stage : ::testing::Test {
  eng::Engine engine;
  platform::MemoryPreferenceStore prefs;
  platform::Services saved;
  void SetUp() override {
    // Kept whole for TearDown: the services are shared, and without the restore they would go on
    // pointing at a store that dies with this fixture.
    saved = platform::services();
    platform::services().prefs = &prefs;
    eng::Time::reset();
  }
  void TearDown() override {
    platform::services() = saved;
    eng::Time::reset();
  }
  eng::GameObject* at(const char* name, Vec3 p, eng::Transform* parent = nullptr) {
    eng::GameObject* o = engine.createObject(name, parent);
    o->transform().setPosition(p);
    return o;
  }
  void seconds(float s) {
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5f); i < n; ++i) engine.tick(1 / 60.f);
  }
};

TEST_F(Stage, GarageCameraGlidesToTheChosenSpotAndLooksAtItsBike) {
  eng::GameObject* cam = at("cam", {0, 1, -3});
  auto* move = cam->addComponent<cameraMove>();
  // The two lists go by the same index: spot 1 at x = 2 belongs to the bike at x = 2.
  move->carsTar = {at("bikeA", {0, 0.5f, 0}), at("bikeB", {2, 0.5f, 0})};
  move->cameras = {at("spotA", {0, 1, -3}), at("spotB", {2, 1, -3})};
  seconds(0.1f);
  ASSERT_EQ(cameraMove::instance, move);
  move->cameraSwitchFtn(1);
  // Short enough to catch the camera in mid-glide; the 2 s further down let it settle.
  seconds(0.3f);
  const float x = cam->transform().position().x;
  EXPECT_GT(x, 0.5f) << "on its way";
  EXPECT_LT(x, 2.0f) << "smoothly, not in one jump";
  seconds(2);
  EXPECT_NEAR(cam->transform().position().x, 2, 0.01f);
  const Vec3 toBike = eng::normalized(Vec3{2, 0.5f, 0} - cam->transform().position());
  // Both vectors have length 1, so the dot product is the cosine of the angle between them: above
  // 0.999 means within about 2.6 degrees.
  EXPECT_GT(eng::dot(cam->transform().forward(), toBike), 0.999f);

  move->cameraSwitchFtn(5);  // no such spot: nothing changes
  seconds(0.5f);
  EXPECT_NEAR(cam->transform().position().x, 2, 0.01f);
}

TEST_F(Stage, MissionCameraHangsBehindItsMarker) {
  eng::GameObject* lone = at("lone", {1, 2, 3});
  lone->addComponent<missionCamera>();
  seconds(0.1f);
  EXPECT_EQ(lone->transform().position(), (Vec3{1, 2, 3})) << "no target, no CamHelper: it stays";

  // Not handed to the camera: with no target set, the camera has to find this object by its name.
  eng::GameObject* helper = at("CamHelper", {0, 0, 10});
  eng::GameObject* cam = at("cam", {0, 0, 0});
  cam->addComponent<missionCamera>()->distance = 4;
  seconds(0.1f);
  // The helper is unrotated at z = 10, so 4 behind it is 10 - 4 = 6.
  EXPECT_NEAR(cam->transform().position().z, 6, 1e-4f);
  (void)helper;
}

TEST_F(Stage, OrbitsKeepTheirDistanceAndPitch) {
  eng::GameObject* target = at("target", {0, 0, 0});
  eng::GameObject* a = at("a", {0, 0, -4});
  a->addComponent<Rotate1>()->Target = target;
  eng::GameObject* b = at("b", {0, 2, -5});
  b->addComponent<rotateAround>()->targetObj = target;
  seconds(2);
  // It started 4 away from a target at the origin, so the length of its position is the radius,
  // which turning must not change.
  EXPECT_NEAR(eng::magnitude(a->transform().position()), 4, 1e-3f);
  EXPECT_GT(std::abs(a->transform().position().x), 0.5f) << "it has turned";
  EXPECT_NEAR(b->transform().eulerAngles().x, rotateAround::kPitch, 0.01f);
  EXPECT_GT(std::abs(b->transform().position().x), 1) << "it slides round";
}

TEST_F(Stage, LevelMarkerSitsOnTheStoredLevelsAnchor) {
  std::vector<eng::Ref<eng::GameObject>> anchors;
  for (int i = 0; i < 4; ++i) anchors.push_back(at("anchor", {i * 10.0f, 0, 0}));
  eng::GameObject* home = at("home", {0, 0, 0});
  struct Case {
    int level;
    int anchor;  // -1: stays under its parent
  };
  // Stored levels count from 1 and anchors from 0, so level 3 goes to anchor 2. Level 4 stays at
  // home although a fourth anchor exists, as do 9 and 0, which have no anchor.
  for (const Case c : {Case{1, 0}, Case{3, 2}, Case{4, -1}, Case{9, -1}, Case{0, -1}}) {
    prefs.setInt("levels", c.level);
    eng::GameObject* ring = engine.createObject("ring", &home->transform());
    // Inactive while the anchors are filled in, so that the marker has them when it is switched
    // on; no tick is needed before the checks.
    ring->setActive(false);
    ring->addComponent<ringLocation>()->levels = anchors;
    ring->setActive(true);
    eng::Transform* expected = c.anchor < 0 ? &home->transform() : &anchors[c.anchor]->transform();
    EXPECT_EQ(ring->transform().parent(), expected) << c.level;
    // The offset is local, so it is the same whichever parent the marker ended up under.
    EXPECT_EQ(ring->transform().localPosition(), ringLocation::kOffset) << c.level;
    engine.destroyImmediate(ring);
  }
}

TEST_F(Stage, ShowRiderLoopsPunchWheelieKick) {
  eng::GameObject* root = at("menuRider", {0, 0, 0});
  eng::GameObject* rider = engine.createObject("rider", &root->transform());
  auto* anim = rider->addComponent<eng::Animation>();
  anim->playAutomatically = false;
  for (const char* c : {"punch", "onewheeling", "kick"}) anim->addClip(eng::AnimationClip(c, 1.0f));
  root->addComponent<animate>()->player = rider;
  std::vector<std::string> order;
  std::string last;
  // Seven seconds, so that the fourth move, due at 6 s, falls inside the run and shows the loop
  // starting over.
  for (int i = 0; i < 60 * 7; ++i) {
    engine.tick(1 / 60.f);
    std::string now;
    for (const char* c : {"punch", "onewheeling", "kick"})
      if (anim->isPlaying(c)) now = c;
    if (!now.empty() && now != last) order.push_back(now);
    // Empty during the pauses, so a move that wrongly came twice in a row would be listed twice
    // and fail the comparison.
    last = now;
  }
  // Each move lasts 1 s with 1 s between: punch 0, wheelie 2, kick 4, punch again 6.
  const std::vector<std::string> expected{"punch", "onewheeling", "kick", "punch"};
  EXPECT_EQ(order, expected);
}

TEST_F(Stage, RideInsHandOverWhenTheirClipEnds) {
  eng::GameObject* rider = at("rider", {0, 0, 0});
  auto* anim = rider->addComponent<eng::Animation>();
  anim->playAutomatically = false;
  anim->addClip(eng::AnimationClip("race1", 1.0f));
  eng::GameObject* bike = at("bike", {0, 0, 0});
  bike->addComponent<eng::Animation>()->addClip(eng::AnimationClip("heavyBike", 1.0f, eng::WrapMode::Loop));
  auto* ride = rider->addComponent<runing>();
  ride->biker = rider;
  ride->bike = bike;
  eng::GameObject* cam = at("cam", {0, 0, -3});
  auto* orbit = cam->addComponent<Rotate1>();
  orbit->Target = bike;
  // Starts switched off, so finding it enabled later proves that the end of the ride-in turned it
  // on.
  orbit->setEnabled(false);
  rider->addComponent<run>()->rotate_ = orbit;
  seconds(0.5f);
  EXPECT_TRUE(anim->isPlaying("race1"));
  // Now 1.1 s in: the 1 s clip is over, but the handover has not taken place yet. By 1.4 s the
  // rider hangs under the bike and the orbit runs.
  seconds(0.6f);
  EXPECT_FALSE(orbit->enabled());
  EXPECT_EQ(rider->transform().parent(), nullptr);
  seconds(0.3f);
  EXPECT_TRUE(orbit->enabled()) << "the camera circles once the ride-in is over";
  EXPECT_EQ(rider->transform().parent(), &bike->transform());
  EXPECT_TRUE(bike->getComponent<eng::Animation>()->isPlaying("heavyBike"));
}

TEST_F(Stage, PlainChaseCameraStandsBehindItsTarget) {
  // Set beforehand, so that the check for false shows the camera clearing it and not just a
  // default.
  CameraSettings::rampstart = true;
  eng::GameObject* target = at("bike", {0, 0, 0});
  eng::GameObject* cam = at("cam", {0, 0, 0});
  auto* chase = cam->addComponent<CameraSettings>();
  chase->target = target;
  seconds(0.1f);
  EXPECT_FALSE(CameraSettings::rampstart);
  const Vec3 p = cam->transform().position();
  // The distance is measured from a point 1 above the bike's origin, not from the origin itself.
  EXPECT_NEAR(eng::distance(p, {0, 1, 0}), chase->distance, 1e-3f);
  EXPECT_LT(p.z, 0) << "behind";
  EXPECT_GT(p.y, 1) << "looking down at the bike";
}

}  // namespace
