// Recorded races played back through the game binary: every level ends on its recorded hash,
// a replay that goes another way names where, a file that cannot be played is refused with
// exit 2, and the level-1 race of a fixed seed ends on the hash pinned below.
#include "app/cli.h"
#include "app/game.h"
#include "app/recording.h"
#include "app/replay.h"
#include "game/race/endlessmodeGraphics.h"
#include "platform/clock.h"
#include "game_run.h"

#include <gtest/gtest.h>

namespace {

using replaytest::GameRun;
using replaytest::Scratch;
using replaytest::runGame;

// The state hash at the end of the seed-1 autopilot race on level 1, on a fresh profile.
// It changes whenever the race plays differently: change it only on purpose, and say why in
// the commit that does.
constexpr const char* kPinnedLevel1Hash = "1cec4e6dae440782";

// An autopilot race on `level` (seeded with the level number unless `seed` is given), on a
// profile kept per level.
GameRun record(const Scratch& s, int level, const std::string& file, const std::string& extra = "",
               int seed = 0) {
  return runGame(s, "--headless --data-dir '" + s.file("profile-" + std::to_string(level)) +
                        "' --level " + std::to_string(level) + " --autopilot --seed " +
                        std::to_string(seed ? seed : level) + " --record '" + file + "' " + extra);
}

// Two races a level: the first on a fresh profile, the second on another seed and the profile
// the first one left (its cash, stock and counters).
TEST(Replay, EveryLevelPlaysBackToItsRecordedHash) {
  Scratch s;
  for (int race = 0; race < 32; ++race) {
    const int level = race % 16 + 1, seed = race < 16 ? level : 100 + level;
    SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
    const std::string file = s.file("level" + std::to_string(level) + ".mmr");
    const GameRun rec = record(s, level, file, "", seed);
    ASSERT_EQ(rec.status, 0) << rec.out << rec.err;
    EXPECT_NE(rec.out.find("level " + std::to_string(level) + ": "), std::string::npos) << rec.out;
    ASSERT_EQ(rec.hash().size(), 16u) << rec.out;
    // The replay runs on a profile of its own: the folder it is given stays untouched.
    const GameRun play = runGame(s, "--headless --data-dir '" + s.file("untouched") + "' --replay '" + file + "'");
    EXPECT_EQ(play.status, 0) << play.out << play.err;
    EXPECT_EQ(play.hash(), rec.hash());
    EXPECT_FALSE(std::filesystem::exists(s.file("untouched")));
  }
}

TEST(Replay, TheSeededLevelOneRaceEndsOnThePinnedHash) {
  Scratch s;
  const GameRun rec = record(s, 1, s.file("pinned.mmr"));
  ASSERT_EQ(rec.status, 0) << rec.err;
  EXPECT_EQ(rec.hash(), kPinnedLevel1Hash)
      << "the level-1 race plays differently now; if that is meant, pin the new hash";
}

TEST(Replay, AReplayThatGoesAnotherWayNamesTheFirstCheckpointThatDiffers) {
  Scratch s;
  const std::string file = s.file("steered.mmr");
  ASSERT_EQ(record(s, 1, file).status, 0);
  app::Recording r;
  ASSERT_FALSE(app::readRecording(file, app::versionText(), r));
  // Hard left for half a second from frame 400 on: the bike leaves its recorded line.
  const uint32_t from = 400;
  for (uint32_t f = from; f < from + 30 && f < r.frames.size(); ++f) r.frames[f].acceleration.x = -1;
  uint32_t firstAfter = 0;
  for (const app::Checkpoint& c : r.checkpoints)
    if (c.frame >= from) {
      firstAfter = c.frame;
      break;
    }
  ASSERT_GT(firstAfter, 0u);
  std::string error;
  ASSERT_TRUE(app::writeRecording(file, r, error)) << error;
  const GameRun play = runGame(s, "--headless --replay '" + file + "'");
  EXPECT_EQ(play.status, 1) << play.out << play.err;
  EXPECT_NE(play.err.find("diverged at frame " + std::to_string(firstAfter) + " "), std::string::npos) << play.err;
  EXPECT_EQ(play.hash().size(), 16u);
}

// The state trace, a developer's tool for finding where a replay leaves its recording: a replay
// traces the same text as its recording, and a steered one differs first in the frame it was
// steered on.
TEST(Replay, AStateTraceShowsTheFirstFrameThatWentAnotherWay) {
  Scratch s;
  const std::string file = s.file("traced.mmr");
  ASSERT_EQ(record(s, 1, file, "--frames 600 --trace-state '" + s.file("rec.txt") + "'").status, 0);
  const std::string recorded = replaytest::slurp(s.file("rec.txt"));
  ASSERT_EQ(runGame(s, "--headless --replay '" + file + "' --trace-state '" + s.file("play.txt") + "'").status, 0);
  EXPECT_EQ(replaytest::slurp(s.file("play.txt")), recorded);
  EXPECT_NE(recorded.find("== frame 599\n"), std::string::npos);

  app::Recording r;
  ASSERT_FALSE(app::readRecording(file, app::versionText(), r));
  for (uint32_t f = 400; f < 430; ++f) r.frames[f].acceleration.x = -1;
  std::string error;
  ASSERT_TRUE(app::writeRecording(file, r, error)) << error;
  runGame(s, "--headless --replay '" + file + "' --trace-state '" + s.file("steered.txt") + "'");
  const std::string steered = replaytest::slurp(s.file("steered.txt"));
  size_t at = 0;
  while (at < steered.size() && at < recorded.size() && steered[at] == recorded[at]) ++at;
  const size_t frameLine = recorded.rfind("== frame ", at);
  ASSERT_NE(frameLine, std::string::npos);
  EXPECT_EQ(recorded.substr(frameLine, recorded.find('\n', frameLine) - frameLine), "== frame 400");
}

TEST(Replay, FilesThatCannotBePlayedAreRefusedWithExitTwo) {
  Scratch s;
  const std::string good = s.file("good.mmr");
  ASSERT_EQ(record(s, 1, good, "--frames 120").status, 0);
  const std::string bytes = replaytest::slurp(good);
  ASSERT_GT(bytes.size(), 40u);
  app::Recording r;
  ASSERT_FALSE(app::readRecording(good, app::versionText(), r));
  r.build = "motomelee 0.0.0-other";
  const std::vector<uint8_t> other = app::encodeRecording(r);

  std::string flipped = bytes, future = bytes, magic = bytes;
  flipped[bytes.size() / 2] = static_cast<char>(flipped[bytes.size() / 2] ^ 0x01);
  future[8] = static_cast<char>(app::kRecordingFormat + 1);
  magic[0] = 'X';
  struct Case {
    const char* what;
    std::string contents;
    const char* mentions;
  } cases[] = {
      {"a flipped byte", flipped, "checksum"},
      {"truncated", bytes.substr(0, bytes.size() - 7), "truncated"},
      {"empty", "", "empty"},
      {"wrong magic", magic, "not a recording"},
      {"a future format", future, "newer than this build reads"},
      {"another build", std::string(other.begin(), other.end()), "recorded by motomelee 0.0.0-other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = s.file("bad.mmr");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.contents;
    const GameRun play = runGame(s, "--headless --replay '" + file + "'");
    EXPECT_EQ(play.status, 2);
    EXPECT_NE(play.err.find(c.mentions), std::string::npos) << play.err;
    EXPECT_NE(play.err.find(file), std::string::npos) << "the message names the file: " << play.err;
    EXPECT_EQ(play.out.find("state hash"), std::string::npos);
  }
  const GameRun missing = runGame(s, "--headless --replay '" + s.file("missing.mmr") + "'");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot be opened"), std::string::npos) << missing.err;
  std::filesystem::create_directories(s.file("folder.mmr"));
  const GameRun folder = runGame(s, "--headless --replay '" + s.file("folder.mmr") + "'");
  EXPECT_EQ(folder.status, 2) << "a folder given as the recording: " << folder.err;
  EXPECT_NE(folder.err.find("is not a file"), std::string::npos) << folder.err;
}

TEST(Replay, ARaceStartedHeadlessIsPlayedToItsEnd) {
  Scratch s;
  // Nobody steers: the rider goes down, the revival runs out and the game is over.
  const GameRun r = runGame(s, "--headless --data-dir '" + s.file("p") + "' --level 2");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("level 2: game over"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("state hash"), std::string::npos) << "only a recorded run prints its hash";
}

// The window: a recording made headless plays back to the same hash when it is drawn (drawing
// must not change the game), and the benchmark prints its figures.
TEST(Replay, AHeadlessRecordingPlaysTheSameInTheWindow) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  Scratch s;
  const std::string file = s.file("short.mmr");
  const GameRun rec = record(s, 1, file, "--frames 240");
  ASSERT_EQ(rec.status, 0) << rec.err;
  const std::string xvfb = "LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24'";
  const GameRun play = runGame(s, "--replay '" + file + "'", xvfb);
  if (play.err.find("cannot open") != std::string::npos || play.err.find("OpenGL") != std::string::npos)
    GTEST_SKIP() << "no usable display: " << play.err;
  EXPECT_EQ(play.status, 0) << play.out << play.err;
  EXPECT_EQ(play.hash(), rec.hash());
  const GameRun bench = runGame(s, "--benchmark '" + file + "'", xvfb);
  EXPECT_EQ(bench.status, 0) << bench.out << bench.err;
  for (const char* line : {"benchmark: 240 frames", "frame time: min", "median", "p99", "max",
                           "draw calls", "triangles", "game logic and physics:"})
    EXPECT_NE(bench.out.find(line), std::string::npos) << line << " in\n" << bench.out;
  EXPECT_EQ(bench.hash(), rec.hash());

  // And the other way: a run recorded in the window (real frame times, the desktop's own
  // services and adverts) plays back headless to the hash it ended on.
  const std::string windowed = s.file("windowed.mmr");
  const GameRun live = runGame(s, "--data-dir '" + s.file("window-profile") +
                                      "' --level 1 --autopilot --frames 150 --record '" + windowed + "'", xvfb);
  ASSERT_EQ(live.status, 0) << live.err;
  const GameRun back = runGame(s, "--headless --replay '" + windowed + "'");
  EXPECT_EQ(back.status, 0) << back.out << back.err;
  EXPECT_EQ(back.hash(), live.hash());
}

}  // namespace

namespace {

// In one process, as the benchmark and the soak rider play them: what an earlier race left in
// the session's shared values (the opening camera takes turns over races) must not change how
// a recording plays back.
// Records `frames` frames of the seeded level-1 autopilot race in this process; `before(i)` runs
// before frame i. The final hash.
template <class Before>
uint64_t recordInProcess(const Scratch& s, const std::string& file, int frames, Before before) {
  app::Options o;
  o.headless = true;
  o.level = 1;
  o.autopilot = true;
  o.seed = 1;
  o.dataDir = s.file("profile");
  o.record = file;
  app::Game g(o);
  std::string error;
  EXPECT_TRUE(g.start(error)) << error;
  for (int i = 0; i < frames; ++i) {
    before(g, i);
    g.frame(1.0f / 60.0f);
  }
  const uint64_t h = g.recorder()->finish(g.engine());
  EXPECT_TRUE(app::writeRecording(file, g.recorder()->recording(), error)) << error;
  return h;
}

void expectReplayEndsOn(const std::string& file, uint64_t recorded) {
  app::Options p;
  p.headless = true;
  p.replay = file;
  app::Recording r;
  std::string error;
  ASSERT_TRUE(app::loadReplay(p, r, error)) << error;
  app::Game g(p);
  g.playBack(std::move(r));
  ASSERT_TRUE(g.start(error)) << error;
  while (!g.replayer()->done()) g.frame(0);
  EXPECT_FALSE(g.replayer()->divergence()) << "diverged at frame " << g.replayer()->divergence()->frame;
  EXPECT_EQ(g.replayer()->finish(g.engine()), recorded);
}

// Two things a recording must carry besides the input: what an earlier race left in the
// session's shared values (the opening camera takes turns over races), and what the app does to
// the game outside its input (a controller's start button taps the pause and resume buttons,
// losing the window's focus pauses the race). Recorded after another race of the same process,
// then played back twice after it.
TEST(Replay, TapsPausesAndTheSessionsSharedValuesPlayBack) {
  Scratch s;
  recordInProcess(s, s.file("before.mmr"), 300, [](app::Game&, int) {});
  const std::string file = s.file("inprocess.mmr");
  std::vector<std::string> modes;
  const uint64_t recorded = recordInProcess(s, file, 900, [&](app::Game& g, int i) {
    if (i == 400 || i == 460 || i == 700) {
      EXPECT_TRUE(g.controllerButton("start", true)) << "frame " << i;
    }
    if (i == 640) g.pauseRaceIfRacing();
    if (i == 401 || i == 461 || i == 641 || i == 701) modes.push_back(endlessmodeGraphics::gameMode);
  });
  EXPECT_EQ(modes, (std::vector<std::string>{"Pause", "Idle", "Pause", "Idle"}));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("replay " + std::to_string(round + 1));
    expectReplayEndsOn(file, recorded);
  }
}

// The daily rewards go by the local clock: a replay's clock says what the recorded one said, in
// the order it was asked, and then keeps saying its last reading.
TEST(Replay, TheClockSaysWhatItSaidWhenRecorded) {
  app::Recording r;
  r.clock = {{1000, 3}, {1001, 1}};
  app::ReplayServices services(r);
  std::vector<int64_t> said;
  for (int i = 0; i < 6; ++i) said.push_back(platform::clock().now().time_since_epoch().count());
  EXPECT_EQ(said, (std::vector<int64_t>{1000, 1000, 1000, 1001, 1001, 1001}));
}

}  // namespace
