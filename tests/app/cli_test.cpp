/*
 * Feeds argument lists to app::parseCommandLine and checks the outcome it returns, the fields it
 * fills in Options and the message it leaves in err. Lists that should run are followed by checks
 * on the fields; lists that should be refused sit in a table with a fragment of the expected
 * reason. Help and version have outcomes of their own. No game is started, so file names such as
 * r.mmr are only text here.
 */
#include "app/cli.h"

#include <gtest/gtest.h>

namespace {

using app::Options;
using app::ParseOutcome;

// Takes args by value so that a braced list in a test turns into the vector. The lists hold no
// program name.
ParseOutcome parse(std::vector<std::string> args, Options& o, std::string& err) {
  return app::parseCommandLine(args, o, err);
}

TEST(CommandLine, FullRaceInvocation) {
  Options o;
  std::string err;
  // Mixes the two spellings on purpose: "--level 3" as two arguments and "--bike=harley" as one.
  // It asserts, since the fields mean nothing after a refused parse.
  ASSERT_EQ(parse({"--level", "3", "--bike=harley", "--autopilot", "--seed", "42", "--data-dir",
                   "/tmp/x", "--width", "800", "--height", "600", "--fullscreen", "--render-scale=auto"},
                  o, err),
            ParseOutcome::Run)
      << err;
  EXPECT_EQ(o.level, 3);
  // The bike's name is stored as a number, 2 for harley.
  EXPECT_EQ(o.bike, 2);
  EXPECT_TRUE(o.autopilot);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_TRUE(o.fullscreen);
  EXPECT_EQ(o.renderScale, 0.0f);  // auto: the frame-time governor chooses
  EXPECT_TRUE(o.startsRace());
  EXPECT_FALSE(o.headless);
}

// The parses here share one Options, and earlier arguments must not count against later ones:
// --screenshot and --script are refused together in the table below, yet pass here one after the
// other.
TEST(CommandLine, DefaultsAndScreenshotFrames) {
  Options o;
  std::string err;
  ASSERT_EQ(parse({}, o, err), ParseOutcome::Run);
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.frames);
  EXPECT_EQ(o.width, 1280);
  EXPECT_EQ(o.height, 720);
  EXPECT_EQ(o.renderScale, 1.0f);  // the scene at the window's own resolution
  ASSERT_EQ(parse({"--screenshot", "/tmp/a.png"}, o, err), ParseOutcome::Run);
  EXPECT_EQ(o.frames, 30);  // a screenshot without --frames waits 30 frames
  ASSERT_EQ(parse({"--headless", "--script", "s.mms"}, o, err), ParseOutcome::Run);
  EXPECT_EQ(o.script, "s.mms");
  // A race started headless needs nothing else: it is played to its end.
  ASSERT_EQ(parse({"--headless", "--level", "3", "--autopilot", "--record", "r.mmr"}, o, err),
            ParseOutcome::Run);
  EXPECT_EQ(o.record, "r.mmr");
  // A replay is enough to let a headless run start, whereas --headless alone is refused.
  ASSERT_EQ(parse({"--headless", "--replay", "r.mmr"}, o, err), ParseOutcome::Run);
  EXPECT_TRUE(o.playsBack());
  ASSERT_EQ(parse({"--benchmark", "r.mmr"}, o, err), ParseOutcome::Run);
  EXPECT_EQ(o.benchmark, "r.mmr");
  // A frame log goes with a benchmark; with --replay it is refused.
  ASSERT_EQ(parse({"--benchmark", "r.mmr", "--frame-log", "f.txt"}, o, err), ParseOutcome::Run);
  EXPECT_EQ(o.frameLog, "f.txt");
  EXPECT_FALSE(o.laser);
  ASSERT_EQ(parse({"--level", "7", "--laser"}, o, err), ParseOutcome::Run);
  EXPECT_TRUE(o.laser);
}

TEST(CommandLine, HelpAndVersionWinOverOtherArguments) {
  Options o;
  std::string err;
  EXPECT_EQ(parse({"--level", "2", "--help"}, o, err), ParseOutcome::Help);
  EXPECT_EQ(parse({"--version"}, o, err), ParseOutcome::Version);
  EXPECT_NE(app::usageText().find("--bike heavy|harley"), std::string::npos);
}

// Numbers are tried just outside their range, such as levels 0 and 17 for 1 to 16, and 4294967296,
// one past the largest 32-bit seed. "3x" shows that a number with trailing text is refused too.
TEST(CommandLine, BadArgumentsAreRejectedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    // Only a fragment of the message, so the wording around it can change freely.
    const char* mentions;
  } cases[] = {
      {{"--frobnicate"}, "unknown argument"},
      {{"--level"}, "needs a value"},
      {{"--level", "0"}, "1 to 16"},
      {{"--level", "17"}, "1 to 16"},
      {{"--level", "3x"}, "1 to 16"},
      {{"--bike", "scooter"}, "heavy or harley"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "4294967296"}, "--seed"},
      {{"--frames", "0"}, "positive"},
      {{"--width", "10"}, "--width"},
      {{"--render-scale", "1.5"}, "auto or a scale from 0.25 to 1"},
      {{"--headless"}, "--script FILE, --frames N"},
      {{"--headless", "--frames", "5", "--screenshot", "a.png"}, "window"},
      {{"--headless", "--frames", "5", "--fullscreen"}, "window"},
      {{"--headless", "--script", "a", "--frames", "3"}, "cannot be combined"},
      {{"--script", "a", "--screenshot", "a.png"}, "cannot be combined"},
      {{"--autopilot=yes"}, "takes no value"},
      {{"--data-dir", ""}, "non-empty"},
      {{"--scene", "desert", "--level", "2"}, "cannot be combined"},
      {{"--record", ""}, "non-empty"},
      {{"--headless", "--script", "a.mms", "--record", "r.mmr"}, "--record cannot be combined with --script"},
      {{"--replay", "r.mmr", "--level", "2"}, "as it was recorded"},
      {{"--replay", "r.mmr", "--seed", "2"}, "as it was recorded"},
      {{"--headless", "--replay", "r.mmr", "--frames", "9"}, "drop --frames"},
      {{"--replay", "r.mmr", "--record", "s.mmr"}, "cannot be combined with --record"},
      {{"--replay", "r.mmr", "--benchmark", "r.mmr"}, "cannot be combined"},
      {{"--headless", "--benchmark", "r.mmr"}, "drop --headless"},
      {{"--level", "7", "--laser", "--record", "r.mmr"}, "--laser cannot be combined"},
      {{"--replay", "r.mmr", "--laser"}, "--laser cannot be combined"},
      {{"--headless", "--level", "2", "--trace-state", "t.txt"}, "add --record FILE or --replay FILE"},
      {{"--replay", "r.mmr", "--frame-log", "f.txt"}, "add --benchmark FILE"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so a message left by the case before cannot satisfy this one.
    Options o;
    std::string err;
    // The label reads args[0], so a case added to the table needs at least one argument.
    EXPECT_EQ(parse(c.args, o, err), ParseOutcome::Error) << c.args[0];
    EXPECT_NE(err.find(c.mentions), std::string::npos) << "error was: " << err;
  }
}

}  // namespace
