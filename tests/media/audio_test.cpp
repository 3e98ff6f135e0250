// Audio sources, one-shots and the listener, as the mixer sees them.
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using eng::AudioClip;
using eng::AudioClips;
using eng::AudioListener;
using eng::AudioSource;
using eng::AudioSystem;
using eng::Engine;
using eng::SoundKind;
using eng::Time;

// Follows sounds through AudioSource, AudioListener and the AudioSystem's lists by ticking an
// engine at 60 frames a second. SetUp registers a 1 s hum and a 0.5 s hit in the static clip table
// and puts a source for the hum on one object; TearDown empties the table again. One-shots are
// started on a source but listed by the system, while a source keeps the position of its own clip.
// The synthesiser is checked apart from all this, by calling it directly for single moments in
// time.
struct Audio : ::testing::Test {
  Engine engine;
  AudioSystem* sys = nullptr;
  AudioClip* hum = nullptr;
  AudioClip* hit = nullptr;
  AudioSource* src = nullptr;

  void SetUp() override {
    sys = &AudioSystem::of(engine);
    hum = AudioClips::add("hum", SoundKind::EngineHum, 1.0f, 80);
    hit = AudioClips::add("hit", SoundKind::Hit, 0.5f, 120);
    src = engine.createObject("bike")->addComponent<AudioSource>(hum);
  }
  void TearDown() override { AudioClips::clear(); }
  void run(float seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5f);
    for (int i = 0; i < frames; ++i) engine.tick(1 / 60.f);
  }
};

TEST_F(Audio, OneShotsAreListedUntilTheirLengthElapsesOnRealTime) {
  src->playOneShot(hit, 0.5f);
  src->playOneShot(hit);
  ASSERT_EQ(sys->oneShots().size(), 2u);
  EXPECT_LT(sys->oneShots()[0].id, sys->oneShots()[1].id);
  EXPECT_FLOAT_EQ(sys->oneShots()[0].volume, 0.5f);

  std::vector<eng::OneShot> started;
  // Taking the started sounds does not end them: the list of running one-shots still holds both
  // further down.
  sys->takeStarted(started);
  EXPECT_EQ(started.size(), 2u);
  // The vector goes in with two entries and comes back empty, so the call replaces its content
  // instead of appending.
  sys->takeStarted(started);
  EXPECT_TRUE(started.empty());  // drained

  Time::setTimeScale(0);  // a paused game still finishes its sounds
  run(0.4f);
  EXPECT_EQ(sys->oneShots().size(), 2u);
  // 0.4 + 0.15 = 0.55 s, just past the 0.5 s length of the hit.
  run(0.15f);
  EXPECT_TRUE(sys->oneShots().empty());
  Time::setTimeScale(1);
}

TEST_F(Audio, OneShotsEndWithTheirSourceAndNeedAnEnabledOne) {
  src->playOneShot(hit);
  src->setEnabled(false);
  EXPECT_TRUE(sys->oneShots().empty());
  src->playOneShot(hit);  // a disabled source plays nothing
  EXPECT_TRUE(sys->oneShots().empty());
  src->playOneShot(nullptr);
  // A running total, not the number now playing: of the three calls only the first started a
  // sound, and that one has already been cut off.
  EXPECT_EQ(sys->oneShotCount(), 1u);
}

TEST_F(Audio, SourcePlaysToItsEndOrLoopsAndPausesHoldThePosition) {
  src->play();
  run(0.5f);
  EXPECT_TRUE(src->isPlaying());
  src->pause();
  run(1.0f);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.5f, 1e-3f);
  src->unPause();
  // 0.5 s before the pause and 0.6 s after it make 1.1 s, past the 1 s clip; the paused second
  // does not count.
  run(0.6f);
  EXPECT_FALSE(src->isPlaying());  // ended after 1 s of playing

  src->loop = true;
  src->pitch = 2;  // twice as fast through the clip
  src->play();
  // 1.25 s at double pitch covers 2.5 s of sound: two full loops of the 1 s clip and 0.5 s of the
  // third.
  run(1.25f);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.5f, 1e-3f);
}

TEST_F(Audio, PlayOnAwakeStartsOnEnableAndSourcesListOnlyActiveOnes) {
  auto* music = engine.createObject("music")->addComponent<AudioSource>();
  music->clip = hum;
  music->playOnAwake = true;
  // The component was added before it had a clip or the flag, so it is switched off and on to be
  // enabled with both in place.
  music->setEnabled(false);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(sys->sources().size(), 1u);
  music->setEnabled(true);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(sys->sources().size(), 2u);
  music->gameObject()->setActive(false);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(sys->sources().size(), 1u);
}

TEST_F(Audio, ListenerVolumeMuteAndPauseAllSetWhatTheMixerHears) {
  src->volume = 0.8f;
  src->play();
  AudioListener::setVolume(0.5f);
  EXPECT_FLOAT_EQ(src->effectiveVolume(), 0.4f);
  AudioListener::setVolume(3);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  src->mute = true;
  EXPECT_FLOAT_EQ(src->effectiveVolume(), 0.0f);
  src->mute = false;
  AudioListener::setPaused(true);
  EXPECT_FLOAT_EQ(src->effectiveVolume(), 0.0f);
  const float t = src->time();
  run(0.3f);
  EXPECT_FLOAT_EQ(src->time(), t);  // nothing advances while all audio is paused
  // Volume and pause belong to the listener as a whole and not to this fixture's source, so they
  // must not stay set for later tests.
  AudioListener::reset();
}

TEST(Synthesis, EveryRecipeIsBoundedDeterministicAndSilentPastItsEnd) {
  // Silence has to remain the last kind: one declared after it would not be reached by this loop.
  for (int k = 0; k <= static_cast<int>(SoundKind::Silence); ++k) {
    AudioClip c{"c", static_cast<SoundKind>(k), 0.3f, 220, 1};
    double energy = 0;
    for (int i = 0; i < 6615; ++i) {  // 0.3 s at 22050 Hz
      const double t = i / 22050.0;
      const float s = eng::synthesize(c, t);
      ASSERT_TRUE(std::isfinite(s));
      ASSERT_LE(std::abs(s), 1.0f);
      ASSERT_EQ(s, eng::synthesize(c, t));
      energy += s * s;
    }
    // Energy is the sum of squared samples, which separates a recipe that really sounds from one
    // that returns next to nothing.
    EXPECT_EQ(energy > 1, c.kind != SoundKind::Silence) << k;
    EXPECT_EQ(eng::synthesize(c, 0.31), 0.0f) << k;
    if (c.kind != SoundKind::Silence) {
      // With the last argument true, 1.1 s still gives sound although the clip is only 0.3 s long.
      EXPECT_NE(eng::synthesize(c, 1.0 + 0.1, true), 0.0f) << k;
    }
  }
}

}  // namespace
