// Animation clips: playing, stopping, wrap modes, speeds, layers and the pose on child bones.
#include "engine/animation.h"

#include <gtest/gtest.h>

namespace {

using eng::Animation;
using eng::AnimationClip;
using eng::Engine;
using eng::GameObject;
using eng::PlayMode;
using eng::Time;
using eng::Vec3;
using eng::WrapMode;

// Drives an Animation component on a three-level hierarchy, rider over body over arm, by ticking
// an engine in steps of 1/60 s and reading back clip states and bone transforms. SetUp builds the
// hierarchy and gives the rider three clips whose tracks name bones by their path from the rider.
// Tests then start clips, advance time with run or timeUntilStopped, and check what plays, how far
// it has got and where the bones ended up.
struct Anim : ::testing::Test {
  Engine engine;
  GameObject* rider = nullptr;
  GameObject* arm = nullptr;
  Animation* anim = nullptr;

  void SetUp() override {
    eng::AnimationSystem::of(engine);
    rider = engine.createObject("rider");
    GameObject* body = engine.createObject("body", &rider->transform());
    arm = engine.createObject("arm", &body->transform());
    anim = rider->addComponent<Animation>();
    // Off, so that a test alone decides what runs; the last test leaves the default on and sees
    // its clip start without a call to play.
    anim->playAutomatically = false;
    // "punch": the arm swings forward 1 m over 1 s; "idle", "race": a long loop each.
    AnimationClip punch("punch", 1.0f, WrapMode::Once);
    punch.position("body/arm", 0, {0, 0, 0}).position("body/arm", 1, {0, 0, 1});
    anim->addClip(punch);
    AnimationClip idle("idle", 2.0f, WrapMode::Loop);
    // Idle turns the body while punch moves the arm, so the pose left by one is not overwritten by
    // the other.
    idle.rotation("body", 0, {0, 0, 0}).rotation("body", 2, {0, 90, 0});
    anim->addClip(idle);
    // No tracks: this clip only has to play and to have a time and a weight.
    anim->addClip(AnimationClip("race", 3.0f, WrapMode::Loop));
  }
  void run(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame, so 0.25 s gives 15 frames even if the product
    // falls a little short of 15.
    const int frames = static_cast<int>(seconds * 60 + 0.5f);
    for (int i = 0; i < frames; ++i) engine.tick(1 / 60.f);
  }
  // Seconds of frames until `clip` stops playing (capped at 10 s).
  float timeUntilStopped(const char* clip) {
    int frames = 0;
    // The cap keeps a clip that never stops from hanging the test; the 10 s returned then fails
    // the caller's check.
    while (anim->isPlaying(clip) && frames < 600) {
      engine.tick(1 / 60.f);
      ++frames;
    }
    return static_cast<float>(frames) / 60.f;
  }
};

TEST_F(Anim, PlayStopsTheOthersOnItsLayerAndRefusesUnknownClips) {
  ASSERT_TRUE(anim->play("idle"));
  ASSERT_TRUE(anim->play("race"));
  EXPECT_TRUE(anim->isPlaying("race"));
  EXPECT_FALSE(anim->isPlaying("idle"));

  // A clip on another layer keeps playing, unless asked to stop all.
  anim->state("punch")->layer = 7;
  anim->play("punch");
  EXPECT_TRUE(anim->isPlaying("race"));
  EXPECT_TRUE(anim->isPlaying("punch"));
  // StopAll reaches across layers: race goes although it shares no layer with punch, and punch
  // goes from layer 7.
  anim->play("idle", PlayMode::StopAll);
  EXPECT_FALSE(anim->isPlaying("race"));
  EXPECT_FALSE(anim->isPlaying("punch"));

  EXPECT_FALSE(anim->play("no such clip"));
  EXPECT_TRUE(anim->isPlaying("idle"));  // nothing changed
  EXPECT_FALSE(anim->isPlaying("no such clip"));
  EXPECT_EQ(anim->state("no such clip"), nullptr);

  anim->stop();
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(Anim, OnceClipStopsAtItsEndHoldingTheLastPoseAndSpeedScalesItsDuration) {
  struct Case {
    float speed;
    float expected;
  };
  // The expected time is the clip's 1 s divided by the speed: 1 / 2 = 0.5 s and 1 / 0.5 = 2 s.
  for (Case c : {Case{1, 1.0f}, Case{2, 0.5f}, Case{0.5f, 2.0f}}) {
    SCOPED_TRACE(c.speed);
    anim->state("punch")->speed = c.speed;
    anim->play("punch");
    // The end is only noticed between frames, so the count may be off by a frame; 1.5 frames allow
    // for that and for rounding.
    EXPECT_NEAR(timeUntilStopped("punch"), c.expected, 1.5f / 60);
    EXPECT_NEAR(arm->transform().localPosition().z, 1.0f, 1e-5f);  // last frame kept
    EXPECT_FALSE(anim->isPlaying());
  }
  // Played again after it ended, it starts over.
  anim->state("punch")->speed = 1;
  anim->play("punch");
  run(0.5f);
  EXPECT_NEAR(arm->transform().localPosition().z, 0.5f, 0.02f);
}

// Traced: 15 frames at full scale bring the clip to 0.25 s, a second at scale 0 adds nothing, and
// 0.5 s at half scale adds 0.25 s, which makes 0.5 s.
TEST_F(Anim, TimeFollowsScaledFrameTimeAndStopsAtTimeScaleZero) {
  anim->play("punch");
  run(0.25f);
  const float t = anim->state("punch")->time;
  EXPECT_NEAR(t, 0.25f, 1e-4f);
  Time::setTimeScale(0);
  run(1.0f);
  EXPECT_FLOAT_EQ(anim->state("punch")->time, t);
  EXPECT_TRUE(anim->isPlaying("punch"));
  Time::setTimeScale(0.5f);
  run(0.5f);
  EXPECT_NEAR(anim->state("punch")->time, t + 0.25f, 1e-4f);
  // The scale is set by a static call and not on the fixture's engine, so it is put back to normal
  // for whatever runs next.
  Time::setTimeScale(1);
}

TEST_F(Anim, PoseIsWrittenToTheChildNamedByTheTrackPath) {
  anim->play("punch");
  run(0.5f);
  EXPECT_NEAR(arm->transform().localPosition().z, 0.5f, 1e-4f);
  anim->play("idle");  // rotates "body" about y: 45 degrees after 1 s
  run(1.0f);
  EXPECT_NEAR(rider->find("body")->transform().localEulerAngles().y, 45.0f, 0.1f);
  // The arm keeps the pose the stopped clip left it in.
  EXPECT_NEAR(arm->transform().localPosition().z, 0.5f, 0.02f);
}

TEST_F(Anim, HigherLayerWinsWhereBothAnimateTheSameBone) {
  // Both clips hold x constant from start to end, 1 for low and 2 for high, so x alone tells which
  // one wins, whatever the time.
  AnimationClip low("low", 1, WrapMode::Loop);
  low.position("body/arm", 0, {1, 0, 0}).position("body/arm", 1, {1, 0, 0});
  AnimationClip high("high", 1, WrapMode::Loop);
  high.position("body/arm", 0, {2, 0, 0}).position("body/arm", 1, {2, 0, 0});
  anim->addClip(high)->layer = 3;  // added first: the order of adding must not matter
  anim->addClip(low)->layer = 1;
  anim->play("low");
  anim->play("high");
  run(0.1f);
  EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 2.0f);
  // Low has been playing underneath all along, so it shows again without another call to play.
  anim->stop("high");
  run(0.1f);
  EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 1.0f);
}

TEST_F(Anim, WrapModesMapTimeIntoTheClip) {
  struct Case {
    WrapMode wrap;
    float time;
    float local;
  };
  // With a 2 s clip, Loop takes 2.5 to 0.5 and an exact multiple such as 4 to 0. PingPong runs
  // backwards from 2 to 4, so 2.5 gives 4 - 2.5 = 1.5. ClampForever stays at the end, and a time
  // before the start gives 0.
  const Case cases[] = {
      {WrapMode::Loop, 2.5f, 0.5f},         {WrapMode::Loop, 4.0f, 0.0f},
      {WrapMode::PingPong, 2.5f, 1.5f},     {WrapMode::PingPong, 3.5f, 0.5f},
      {WrapMode::ClampForever, 9.0f, 2.0f}, {WrapMode::Once, -1.0f, 0.0f},
  };
  eng::AnimationState* s = anim->state("idle");  // 2 s long
  for (const Case& c : cases) {
    s->wrapMode = c.wrap;
    s->time = c.time;
    EXPECT_NEAR(s->localTime(), c.local, 1e-5f) << static_cast<int>(c.wrap) << " at " << c.time;
  }
}

// Only the first and the last half second count, 0.5 + 0.5 = 1.0 s. The clip goes on from where it
// was held, with no new call to play.
TEST_F(Anim, OnlyActiveEnabledComponentsAdvance) {
  anim->play("idle");
  run(0.5f);
  anim->setEnabled(false);
  run(0.5f);
  EXPECT_NEAR(anim->state("idle")->time, 0.5f, 1e-4f);
  anim->setEnabled(true);
  rider->setActive(false);
  run(0.5f);
  EXPECT_NEAR(anim->state("idle")->time, 0.5f, 1e-4f);
  rider->setActive(true);
  run(0.5f);
  EXPECT_NEAR(anim->state("idle")->time, 1.0f, 1e-4f);
}

TEST_F(Anim, CrossFadeBlendsInAndStopsTheOldClip) {
  anim->play("idle");
  anim->crossFade("race", 0.5f);
  // Half of the 0.5 s fade, hence a weight of 0.25 / 0.5 = 0.5 with both clips still playing; the
  // 0.3 s that follow carry it past the end of the fade.
  run(0.25f);
  EXPECT_TRUE(anim->isPlaying("idle"));
  EXPECT_NEAR(anim->state("race")->weight, 0.5f, 0.02f);
  run(0.3f);
  EXPECT_FALSE(anim->isPlaying("idle"));
  EXPECT_TRUE(anim->isPlaying("race"));
  EXPECT_FLOAT_EQ(anim->state("race")->weight, 1.0f);
}

TEST_F(Anim, PlaysTheFirstClipWhenEnabledAndSurvivesItsBonesGoingAway) {
  GameObject* o = engine.createObject("o");
  GameObject* bone = engine.createObject("bone", &o->transform());
  AnimationClip spin("spin", 1, WrapMode::Loop);
  spin.rotation("bone", 0, {0, 0, 0}).rotation("bone", 1, {0, 0, 90});
  {
    // Component and clip are both made inside the scope, and the clip is expected to be running
    // once the scope has closed.
    Engine::BuildScope build(engine);
    o->addComponent<Animation>()->addClip(spin);
  }
  auto* a = o->getComponent<Animation>();
  EXPECT_TRUE(a->isPlaying("spin"));
  engine.destroy(bone);
  run(0.5f);  // must not touch the destroyed bone
  EXPECT_TRUE(a->isPlaying("spin"));
}

}  // namespace
