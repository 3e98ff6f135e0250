// The recording file: what goes in comes out bit for bit, and a file that is not a whole
// recording of this build is refused before anything in it is believed.
#include "app/recording.h"
#include "app/replay.h"
#include "engine/time.h"

#include <gtest/gtest.h>

#include "platform/temp_dir.h"

#include <algorithm>
#include <cstring>

namespace {

using app::Recording;
using app::RecordingError;

const std::string kBuild = "motomelee 9.9.9";

// A short run that uses every field: frame times that change, keys, touches held and moved
// (a repeated touch list), a resized screen, preferences of each type, service answers.
Recording fixture() {
  Recording r;
  r.build = kBuild;
  r.seed = 4242;
  r.level = 7;
  r.bike = 2;
  r.houseAds = true;
  r.signedIn = true;
  r.profile.set("levels", int32_t{7});
  r.profile.set("volume", 0.25f);
  r.profile.set("name", std::string("Rider \"one\""));
  r.shared = {{"startAnimation.counter", "2"}, {"endlessmodeGraphics.gameMode", "Idle"}};
  for (int i = 0; i < 6; ++i) {
    app::RecordedFrame& f = r.frames.emplace_back();
    f.dt = i == 3 ? 0.0312f : 1.0f / 60.0f;
    f.acceleration = {0.1f * static_cast<float>(i), -0.0f, -1};
    f.held[static_cast<size_t>(eng::Key::Left)] = i >= 2;
    f.held[static_cast<size_t>(eng::Key::F12)] = i == 4;  // the last key of the set
    if (i >= 1 && i <= 4) {
      const eng::TouchPhase phase = i == 1 ? eng::TouchPhase::Began
                                    : i == 4 ? eng::TouchPhase::Ended
                                             : eng::TouchPhase::Stationary;
      f.touches.push_back({1001, {640.5f, 80}, {0, 0}, phase});
    }
    if (i == 5) f.screenW = 1920, f.screenH = 1080;
    if (i == 2) f.actions = {{app::RecordedAction::Kind::Tap, "Paused"}, {app::RecordedAction::Kind::FocusPause, ""}};
  }
  r.results = {{2, app::ServiceResult::Kind::Advert, 1}, {4, app::ServiceResult::Kind::SignIn, 0}};
  r.clock = {{1'766'000'000, 3}, {1'766'000'001, 1}};
  r.checkpoints = {{1, 0x0123456789abcdefull}, {5, 0xfedcba9876543210ull}};
  r.finalHash = 0xfedcba9876543210ull;
  return r;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(RecordingFile, EverythingComesBackAsItWentIn) {
  const Recording in = fixture();
  Recording out;
  ASSERT_FALSE(app::decodeRecording(app::encodeRecording(in), kBuild, out));
  EXPECT_EQ(out.build, in.build);
  EXPECT_EQ(out.seed, in.seed);
  EXPECT_EQ(out.level, in.level);
  EXPECT_EQ(out.bike, in.bike);
  EXPECT_TRUE(out.houseAds);
  EXPECT_TRUE(out.signedIn);
  EXPECT_EQ(out.profile.entries(), in.profile.entries());
  EXPECT_EQ(out.shared, in.shared);
  ASSERT_EQ(out.frames.size(), in.frames.size());
  for (size_t i = 0; i < in.frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const app::RecordedFrame &a = in.frames[i], &b = out.frames[i];
    EXPECT_TRUE(sameBits(a.dt, b.dt));
    EXPECT_TRUE(sameBits(a.acceleration.x, b.acceleration.x) && sameBits(a.acceleration.y, b.acceleration.y));
    EXPECT_EQ(a.held, b.held);
    ASSERT_EQ(a.touches.size(), b.touches.size());
    for (size_t t = 0; t < a.touches.size(); ++t) {
      EXPECT_EQ(a.touches[t].fingerId, b.touches[t].fingerId);
      EXPECT_EQ(a.touches[t].phase, b.touches[t].phase);
      EXPECT_EQ(a.touches[t].position, b.touches[t].position);
    }
    EXPECT_EQ(a.screenW, b.screenW);
    EXPECT_EQ(a.screenH, b.screenH);
    EXPECT_EQ(a.actions, b.actions);
  }
  ASSERT_EQ(out.results.size(), 2u);
  EXPECT_EQ(out.results[1].kind, app::ServiceResult::Kind::SignIn);
  EXPECT_EQ(out.results[0].frame, 2u);
  EXPECT_EQ(out.clock, in.clock);
  ASSERT_EQ(out.checkpoints.size(), 2u);
  EXPECT_EQ(out.checkpoints[0].hash, 0x0123456789abcdefull);
  EXPECT_EQ(out.finalHash, in.finalHash);
}

TEST(RecordingFile, AFrameWhoseInputDidNotChangeTakesOneByte) {
  Recording r = fixture();
  const size_t before = app::encodeRecording(r).size();
  r.frames.push_back(r.frames.back());
  EXPECT_EQ(app::encodeRecording(r).size(), before + 1);
}

TEST(RecordingFile, DamagedForeignAndOtherBuildFilesAreRefused) {
  const std::vector<uint8_t> good = app::encodeRecording(fixture());
  using K = RecordingError::Kind;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    K kind;
    const char* mentions;
  };
  auto flipped = [&](size_t at) {
    std::vector<uint8_t> b = good;
    b[at] ^= 0x10;
    return b;
  };
  auto cut = [&](size_t keep) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(keep)); };
  std::vector<uint8_t> future = good;
  future[8] = 2;
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  Recording other = fixture();
  other.build = "motomelee 0.0.1";
  const Case cases[] = {
      {"empty", {}, K::Empty, "empty"},
      {"wrong magic", flipped(0), K::Foreign, "not a recording"},
      {"a text file", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'}, K::Foreign, "not a recording"},
      {"future format", future, K::FutureFormat, "newer"},
      {"cut in the header", cut(11), K::Truncated, "truncated"},
      {"cut in the frames", cut(good.size() / 2), K::Truncated, "truncated"},
      {"last byte missing", cut(good.size() - 1), K::Truncated, "truncated"},
      {"a byte flipped in the frames", flipped(good.size() / 2), K::Damaged, "checksum"},
      {"a byte flipped in the checksum", flipped(good.size() - 1), K::Damaged, "checksum"},
      {"a byte flipped in the length", flipped(11), K::Truncated, "truncated"},
      {"bytes after the end", longer, K::Damaged, "after the end"},
      {"another build", app::encodeRecording(other), K::OtherBuild, "recorded by motomelee 0.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recording out;
    auto e = app::decodeRecording(c.bytes, kBuild, out);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, c.kind);
    EXPECT_NE(e->message.find(c.mentions), std::string::npos) << e->message;
    EXPECT_TRUE(out.frames.empty());  // nothing of a refused file is handed on
  }
}

TEST(RecordingFile, AWellSealedBodyThatDoesNotParseIsDamagedNotACrash) {
  // A writer that got the body wrong but sealed it: every length and count is checked against
  // what is left instead of being believed.
  const std::vector<uint8_t> whole = app::encodeRecording(fixture());
  std::vector<uint8_t> body(whole.begin() + 14, whole.end() - 4);  // magic, format, length; CRC
  struct Case {
    const char* what;
    size_t at;  // a byte of the body, made 0x7f
  } cases[] = {
      {"the build text's length", 3},
      {"the scene text's length", 4 + kBuild.size() + 4 + 2 + 3},
      {"the number of preferences", 4 + kBuild.size() + 4 + 2 + 4 + 1 + 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> b = body;
    b[c.at] = 0x7f;
    Recording out;
    auto e = app::decodeRecording(app::sealRecording(b), kBuild, out);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, RecordingError::Kind::Damaged);
    EXPECT_NE(e->message.find("at byte"), std::string::npos) << e->message;
  }
  // Sealing the body as it was gives the file back.
  EXPECT_EQ(app::sealRecording(body), whole);
}

TEST(RecordingFile, WritingReplacesTheFileWhole) {
  TempDir dir;
  const std::string path = dir.file("whole.mmr");
  std::string error;
  ASSERT_TRUE(app::writeRecording(path, fixture(), error)) << error;
  Recording back;
  EXPECT_FALSE(app::readRecording(path, kBuild, back));
  EXPECT_EQ(back.frames.size(), 6u);
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  std::filesystem::remove(path);
  auto e = app::readRecording(path, kBuild, back);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, RecordingError::Kind::Unreadable);
  EXPECT_NE(e->message.find(path), std::string::npos);
  EXPECT_FALSE(app::writeRecording(dir.file("no/such/folder/x.mmr"), fixture(), error));
}

}  // namespace

namespace {

// The pace of a window replay, as a display of a given speed would meet it: every recorded
// frame is played once, in order, and the playback ends when the recording did.
TEST(ReplayPace, ADisplayOfAnySpeedPlaysEveryFrameAtTheRecordedPace) {
  std::vector<app::RecordedFrame> frames(600);  // ten seconds at 60 frames a second
  const double recorded = 600.0 / 60.0;
  const app::ReplayPace pace(frames);
  struct Display {
    const char* what;
    double drawSeconds;   // what showing a frame takes
    size_t mostPerShow;   // recorded frames it may play for one shown
  } displays[] = {{"fast: waits", 1.0 / 240, 1}, {"on time", 1.0 / 60, 2}, {"slow: several a frame", 1.0 / 25, 4}};
  for (const Display& d : displays) {
    SCOPED_TRACE(d.what);
    double clock = 0, start = 0, lastPlayed = 0;
    size_t next = 0, shows = 0, most = 0;
    for (app::ReplayPace::Step s; (s = pace.step(next, clock - start)).frames > 0;) {
      clock += s.waitSeconds;
      start += s.lateBy;
      next += s.frames;
      most = std::max(most, s.frames);
      lastPlayed = clock;
      clock += d.drawSeconds;
      ++shows;
    }
    EXPECT_EQ(next, frames.size());
    // The last frame is shown at its time, or within one shown frame after it.
    EXPECT_GE(lastPlayed, recorded - 1e-3);
    EXPECT_LE(lastPlayed, recorded + d.drawSeconds + 1e-3) << "played in " << shows << " shown frames";
    EXPECT_LE(most, d.mostPerShow);
  }
}

TEST(ReplayPace, LongFramesAndStallsAreNotWaitedForOrRacedThrough) {
  std::vector<app::RecordedFrame> frames(3);
  frames[1].dt = 600;  // the recording machine slept: the game took a third of a second
  const app::ReplayPace pace(frames);
  const app::ReplayPace::Step sleep = pace.step(1, 1.0 / 60);
  EXPECT_EQ(sleep.frames, 1u);
  EXPECT_NEAR(sleep.waitSeconds, eng::Time::kMaximumDeltaTime, 1e-6);
  EXPECT_EQ(pace.step(3, 10).frames, 0u) << "past the end";

  // A window stalled for two seconds plays the most a frame allows and gives up the rest.
  const app::ReplayPace steady(std::vector<app::RecordedFrame>(600));
  const app::ReplayPace::Step late = steady.step(0, 2.0);
  EXPECT_EQ(late.frames, app::ReplayPace::kMostFramesPerShow);
  EXPECT_NEAR(late.lateBy, 2.0 - 30.0 / 60, 1e-4);
  EXPECT_EQ(late.waitSeconds, 0);
}

}  // namespace
