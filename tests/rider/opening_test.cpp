// The race start: the opening camera moves in rotation across races and the hand-over to the
// race camera; the bike show piece.
#include "fixture.h"

#include "engine/animation.h"
#include "engine/graphics.h"
#include "game/rider/playerStartAnimation.h"

namespace ridertest {
namespace {

// Checks the opening camera sequence over several races, and separately a show bike that runs
// through its own timed clips. The race test reloads the scene in one engine, so the static
// opening counter carries on from race to race and must not be reset in between. The show test
// builds a small scene of its own and reads it at times chosen on both sides of a change.
class OpeningTest : public RaceFixture {};

TEST_F(OpeningTest, FourRacesInOneRunUseTheOpenings1231AndHandOverAfter595Seconds) {
  struct Expect {
    int counter;
    const char* clip;
    eng::Vec3 placed;
  } races[] = {
      {1, "cam3start1", {0.997f, 0.518f, 0.081f}},
      {2, "cam17start1", {-1.43f, 0.56f, 0.79f}},
      {3, "cam10start1", {0.4299995f, 0.5140793f, 0.7049575f}},
      {1, "cam3start1", {0.997f, 0.518f, 0.081f}},
  };
  for (const Expect& r : races) {
    SCOPED_TRACE(r.clip);
    loadRace();
    // Looked up again for each race, as a reload builds the scene's objects anew.
    eng::GameObject* camObj = engine->find("AnimationCamera");
    ASSERT_NE(camObj, nullptr);
    frames(1);
    EXPECT_EQ(startAnimation::counter, r.counter);
    const eng::Vec3 p = camObj->transform().localPosition();
    EXPECT_NEAR(p.x, r.placed.x, 1e-4f);
    EXPECT_NEAR(p.y, r.placed.y, 1e-4f);
    EXPECT_NEAR(p.z, r.placed.z, 1e-4f);

    gameSeconds(0.1f);  // `starting` has run
    auto* anim = camObj->getComponent<eng::Animation>();
    EXPECT_TRUE(anim->isPlaying(r.clip));
    EXPECT_EQ(eng::Camera::main(), camObj->getComponent<eng::Camera>());
    EXPECT_TRUE(heavyBikeTurns::startRace);  // the bike already races
    EXPECT_FALSE(tiltControl::startTiltAfterCam);

    // About 0.08 s had already passed since `starting`, so this check falls near 5.88 s and the
    // next near 5.98 s, on either side of 5.95.
    gameSeconds(5.8f);  // 5.9 s from `starting`
    EXPECT_FALSE(tiltControl::startTiltAfterCam);
    gameSeconds(0.1f);
    EXPECT_TRUE(tiltControl::startTiltAfterCam);
    EXPECT_FALSE(camObj->activeSelf());
    eng::GameObject* main = engine->find("Main Camera");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(eng::Camera::main(), main->getComponent<eng::Camera>());
  }
}

TEST_F(OpeningTest, TheShowBikeAcceleratesLightsTheNitroAndDriftsOffInSmoke) {
  engine = std::make_unique<eng::Engine>();
  eng::GameObject* show = nullptr;
  {
    eng::Engine::BuildScope scope(*engine);
    show = engine->createObject("showBike");
    eng::GameObject* model = engine->createObject("model", &show->transform());
    auto* anim = show->addComponent<eng::Animation>();
    // Off, so a playing clip can only have been started by the show piece.
    anim->playAutomatically = false;
    anim->addClip(eng::AnimationClip("accelerate", 2, eng::WrapMode::Once).position("model", 0, {0, 0, 0}).position("model", 2, {0, 0, 3}));
    anim->addClip(eng::AnimationClip("drift", 3, eng::WrapMode::Once).rotation("model", 0, {0, 0, 0}).rotation("model", 3, {0, 60, 0}));
    (void)model;
    auto* piece = show->addComponent<playerStartAnimation>();
    for (const char* n : {"nitro", "smoke", "skid"}) {
      eng::GameObject* o = engine->createObject(n, &show->transform());
      // Only the skid starts visible; nitro and smoke must be switched on by the piece for the
      // later checks to hold.
      o->setActive(std::string(n) == "skid");
      (std::string(n) == "nitro" ? piece->nitro : std::string(n) == "smoke" ? piece->smoke : piece->skid) = o;
    }
  }
  auto* piece = show->getComponent<playerStartAnimation>();
  auto* anim = show->getComponent<eng::Animation>();
  frames(1);
  EXPECT_FLOAT_EQ(anim->state("accelerate")->speed, 2);
  // Still idle at 1.9 s and accelerating by 2.1 s, so the wait before the clip is about 2 s.
  gameSeconds(1.9f);
  EXPECT_FALSE(anim->isPlaying("accelerate"));
  gameSeconds(0.2f);
  EXPECT_TRUE(anim->isPlaying("accelerate"));
  EXPECT_FALSE(piece->nitro->activeSelf());
  gameSeconds(0.8f);
  EXPECT_TRUE(piece->nitro->activeSelf());
  // The total is now 4.9 s, past 2 + 2.75 = 4.75.
  gameSeconds(2.0f);  // 2.75 s after the acceleration
  EXPECT_TRUE(anim->isPlaying("drift"));
  EXPECT_TRUE(piece->smoke->activeSelf());
  gameSeconds(7.6f);
  EXPECT_FALSE(piece->smoke->activeSelf());
  EXPECT_FALSE(piece->skid->activeSelf());
}

}  // namespace
}  // namespace ridertest
