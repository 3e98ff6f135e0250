/*
 * Runs short scripts through app::ScenarioRunner and checks its exit status and what it writes to
 * its two streams. FakeHost stands in for the game: it ticks a real engine holding two small
 * scenes, and keeps ads, sign-in, autopilot and prefs as plain records. The scene's components
 * report through globals, which the host's constructor resets, so only one FakeHost may be alive
 * at a time. Status 0 means the script passed, 1 that a line failed while running, and 2 that the
 * script could not be read.
 */
#include "app/scenario.h"

#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/time.h"
#include "engine/ui/ui.h"
#include "game/profile/profile.h"
#include "game/race/endlessmodeGraphics.h"
#include "platform/test_services.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using app::PrefReading;

// Race state the fixture's components share, as the game's race classes do.
std::string gMode = "Idle";
// Tallies over a host's whole life: FakeHost's constructor zeroes them, while loading a scene
// again does not.
int gTouchesBegan = 0, gTouchesEnded = 0, gGoes = 0;
// Points at the live FakeHost's events and is null when there is none, so it is tested before use.
std::vector<app::SentEvent>* gEvents = nullptr;

// Rides forward 10 units/s and sideways with the tilt; Escape toggles pause; reports its
// first 2 s of riding as an event.
class FixtureRider : public eng::Component {
 public:
  ENG_COMPONENT(FixtureRider)
  void update() override {
    const float dt = eng::Time::deltaTime();
    // Full tilt moves 2 units/s sideways: 30 frames at 1/60 s take the bike from x = 2 to about 3,
    // which the scripted ride checks.
    transform().translate({eng::Input::acceleration().x * 2 * dt, 0, 10 * dt}, eng::Space::World);
    if (eng::Input::backPressed()) {
      // Mode and time scale change together, so a script can check a pause by either one.
      gMode = gMode == "Idle" ? "Pause" : "Idle";
      eng::Time::setTimeScale(gMode == "Idle" ? 1.0f : 0.0f);
    }
    for (const eng::Touch& t : eng::Input::touches()) {
      // Adds 1 only in the frame a touch begins, and the next line only in the frame it ends, so a
      // touch held for many frames still counts once in each tally.
      gTouchesBegan += t.phase == eng::TouchPhase::Began;
      gTouchesEnded += t.phase == eng::TouchPhase::Ended;
    }
    ridden_ += dt;
    // One event per rider, at about 120 ticks. A reloaded track builds a new rider, which can
    // report again.
    if (!reported_ && ridden_ >= 2.0f && gEvents) {
      reported_ = true;
      // The parameter lets scripts match on more than the name: level=3 is found, level=4 is not.
      gEvents->push_back({"rode_two_seconds", {{"level", 3}}});
    }
  }

 private:
  float ridden_ = 0;
  bool reported_ = false;
};

// The track's one button calls "go"; a second one is locked.
class FixtureMenu : public eng::Component {
 public:
  ENG_COMPONENT(FixtureMenu)
  FixtureMenu() { defineOp("go", [] { ++gGoes; }); }
};

eng::Button* addButton(eng::Engine& e, eng::GameObject* canvas, const char* name, eng::Vec2 at,
                       FixtureMenu* menu) {
  eng::GameObject* b = e.createObject(name, &canvas->transform());
  // The rect is what lets a script hold the button; an object without one, such as Bike, is
  // refused.
  b->addComponent<eng::RectTransform>()->place({0, 0}, at, {200, 100});
  b->addComponent<eng::Image>();
  auto* button = b->addComponent<eng::Button>();
  button->bind(menu, "go");
  return button;
}

// Keeps its records public so that a test can read them after the run. The constructor points the
// shared globals and the inspector's field at this fixture, and the destructor undoes both.
class FakeHost : public app::ScenarioHost {
 public:
  FakeHost() {
    // Registered here rather than at start-up: this program also links the game, whose race
    // class registers the same field, and the last registration is the one read.
    eng::Inspector::add("endlessmodeGraphics.gameMode", &gMode);
    gEvents = &events;
    gMode = "Idle";
    gTouchesBegan = gTouchesEnded = gGoes = 0;
    auto& sm = engine_.scenes();
    sm.registerScene("menu", 0, [](eng::Engine& e) { e.createObject("Title"); });
    // Nothing on the track exists until a script loads it, which is why "tap GoButton" with no
    // scene line finds no buttons.
    sm.registerScene("track", 1, [](eng::Engine& e) {
      eng::GameObject* bike = e.createObject("Bike");
      bike->tag = "Player";
      // The z positions in the scripts follow from this start: one second at 10 units/s gives
      // about -890.
      bike->transform().setPosition({2, 0, -900});
      bike->addComponent<FixtureRider>();
      for (int i = 0; i < 3; ++i) e.createObject("Coin")->tag = "coin";
      // Only the panel is switched off, not its Label, so "expect inactive Panel/Label" shows that
      // a child counts as inactive through its parent.
      eng::GameObject* panel = e.createObject("Panel");
      e.createObject("Label", &panel->transform());
      panel->setActive(false);
      eng::GameObject* canvas = e.createObject("Canvas");
      canvas->addComponent<eng::Canvas>();
      auto* menu = canvas->addComponent<FixtureMenu>();
      addButton(e, canvas, "GoButton", {300, 300}, menu);
      // A locked button must be neither tapped nor listed among the choices in the failure
      // message.
      addButton(e, canvas, "LockedButton", {600, 300}, menu)->interactable = false;
    });
  }
  ~FakeHost() override {
    gEvents = nullptr;
    // Hand the field back to the race, so a real race later in this program reads its own mode.
    eng::Inspector::add("endlessmodeGraphics.gameMode", &endlessmodeGraphics::gameMode);
  }

  eng::Engine& engine() override { return engine_; }
  void frame() override {
    // Lets a test prove that a bad script ran no frame, or that a wait ended early.
    ++frames;
    // A fixed step makes script times predictable whatever the machine's speed: "wait 1" is about
    // 60 ticks.
    engine_.tick(1.0f / 60.0f);
  }
  bool setAutopilot(bool on) override {
    autopilot = on;
    return true;
  }
  void scriptAd(AdScript o) override { ads.push_back(o); }
  void scriptSignIn(bool ok) override { signIn = ok; }
  const std::vector<app::SentEvent>& sentEvents() override { return events; }
  std::optional<PrefReading> readPref(std::string_view key) override {
    // A string_view can be looked up without building a string because the map uses std::less<>.
    // Writing through operator[] does need one.
    auto it = prefs.find(key);
    if (it == prefs.end()) return std::nullopt;
    return it->second;
  }
  void writePref(std::string_view key, const PrefReading& v) override {
    prefs[std::string(key)] = v;
  }

  eng::Engine engine_;
  int frames = 0;
  bool autopilot = false;
  std::vector<AdScript> ads;
  // Stays unset until a signin line runs, so "never scripted" differs from "scripted to fail".
  std::optional<bool> signIn;
  std::vector<app::SentEvent> events;
  std::map<std::string, PrefReading, std::less<>> prefs;
};

struct Result {
  int status;
  std::string out, err;
};

// The caller owns the host, so it can be inspected afterwards or given a second script. The name
// "t.mms" is the prefix of the messages the tests expect.
Result run(FakeHost& host, const std::string& script) {
  std::ostringstream out, err;
  app::ScenarioRunner r(host, out, err);
  int s = r.runText(script, "t.mms");
  return {s, out.str(), err.str()};
}

// The whole script must be read before its first command runs: "frames 5" followed by a bad line
// has to leave the frame count at 0.
TEST(ScenarioRunner, UnreadableLinesExitTwoBeforeAnythingRuns) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"frames 5\nfly away", "t.mms:2: unknown command 'fly'"},
      {"expect scene ~= track", "t.mms:1: unknown operator '~='"},
      {"expect scene < track", "cannot compare scene"},
      {"expect timescale == fast", "'fast' is not a number"},
      {"expect text Label == hello", "double quotes"},
      {"expect text Label == \"hello", "unterminated quoted text"},
      {"expect colour Bike == red", "unknown expectation 'colour'"},
      {"expect pos Bike w > 1", "pos NAME x|y|z OP NUMBER"},
      {"expect event opened level", "not PARAM=INTEGER"},
      {"expect count Coin == 3", "count tag TAG OP N"},
      {"frames many", "whole number of frames"},
      {"wait -1", "0 s or more"},
      {"until scene == track timeout 0", "above 0 s"},
      {"key Hyper", "unknown key 'Hyper'"},
      {"tilt", "'tilt X'"},
      {"touch 10", "'touch X Y'"},
      {"place Bike 1 2", "'place NAME X Y Z'"},
      {"ad maybe", "ad needs reward|skip|fail"},
      {"signin perhaps", "signin needs ok|fail"},
      {"autopilot yes", "autopilot needs on|off"},
      {"pref set cash money 5", "int|float|text"},
      {"pref set cash int 2.5", "32-bit whole number"},
      {"pref set cash int 3000000000", "32-bit whole number"},
      {"pref get cash", "pref set KEY"},
      {"seed -3", "seed needs a whole number"},
      {"print", "print needs a subject"},
      {"clock set 2024-03-09", "clock set needs a date"},
      {"clock set \"2024-02-30 10:00:00\"", "clock set needs a date"},
      {"clock advance soon", "is not a number"},
      {"clock advance 1e9", "out of range"},
      {"clock stop", "'clock advance HOURS'"},
      // Numbers a float or the clock cannot hold would soft-lock or end a run at once.
      {"place Bike 1 2 1e39", "z '1e39' is out of range"},
      {"tilt 1e300", "out of range"},
      {"wait 1e300", "wait time '1e300' is out of range (at most 86400)"},
      {"until scene == track timeout 1e300", "out of range"},
      {"hold Button 1e20", "out of range"},
      {"frames 99999999999", "whole number of frames"},
  };
  for (const auto& c : cases) {
    FakeHost host;
    Result r = run(host, std::string(c.script));
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << "\n  stderr: " << r.err;
    // Catches a runner that reports the error but has already played the lines above it.
    EXPECT_EQ(host.frames, 0) << c.script;
  }
}

TEST(ScenarioRunner, ClockVerbsMoveTheInstalledClock) {
  platform::TestServices svc;
  FakeHost host;
  // 07:05 plus an hour and a half is 08:35, and 24 hours more moves the date on to the 10th at the
  // same time. Fractions of an hour are therefore allowed.
  Result r = run(host, "clock set \"2024-03-09 07:05:00\"\nclock advance 1.5\nclock advance 24");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(profile::formatDate(svc.clock.now()), "2024-03-10 08:35:00");
  // The machine's own clock cannot be set: the line fails.
  platform::services().clock = nullptr;
  // Exit 1 and not 2: the line reads well and fails only when it is carried out.
  r = run(host, "clock advance 1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE((r.out + r.err).find("a clock that can be set"), std::string::npos) << r.out << r.err;
}

TEST(ScenarioRunner, MissingFileExitsTwo) {
  FakeHost host;
  std::ostringstream out, err;
  app::ScenarioRunner r(host, out, err);
  EXPECT_EQ(r.runFile("/nonexistent/dir/none.mms"), 2);
  EXPECT_NE(err.str().find("/nonexistent/dir/none.mms: cannot open"), std::string::npos);
  // A folder opens like a file but holds no script: it must not pass as an empty one.
  std::ostringstream err2;
  // Uses its own error stream, so the message of the missing file cannot pass for this one.
  app::ScenarioRunner dir(host, out, err2);
  EXPECT_EQ(dir.runFile(MM_SOURCE_DIR "/tests/scenarios"), 2);
  EXPECT_NE(err2.str().find("is not a script file"), std::string::npos) << err2.str();
}

TEST(ScenarioRunner, ScriptedRideThroughTheFixture) {
  FakeHost host;
  const char* script = R"(# a ride down the fixture track
seed 7
scene track
expect scene == track
expect scene != menu
expect count tag coin == 3
expect count tag coin > 2
expect active Bike
expect active tag:Player
expect inactive Panel
expect inactive Panel/Label
expect mode == Idle
expect timescale == 1
expect pos tag:Player z < -899
wait 1                     # 10 units forward
expect pos Bike z >= -890.2
expect pos Bike z <= -889.8
tilt 1
frames 30                  # half a second at full tilt: +1 across
tilt 0
expect pos Bike x > 2.9
expect pos Bike x < 3.1
place tag:Player 2.8 0.1 -250
expect pos Bike x == 2.8
expect pos Bike y == 0.1
until event rode_two_seconds level=3 timeout 5
key Escape
expect mode == Pause
expect timescale == 0
key Escape
expect mode == "Idle"
pref set cash int 1500
pref set tiltSpeed float 0.003
pref set bikeColor text "dark red"
expect pref cash == 1500
expect pref cash >= 1000
expect pref tiltSpeed == 0.003
expect pref bikeColor == "dark red"
expect pref bikeColor != red
expect pref helmets absent
expect pref cash present
expect static endlessmodeGraphics.gameMode == Idle
ad skip
ad reward
signin fail
autopilot on
touch 100 200
frames 3
release
tap GoButton
tap go
tap FixtureMenu.go
hold GoButton 0.2
print pos Bike
print pref cash
print event rode_two_seconds
scene menu
expect scene == menu
expect count tag coin == 0
pref set big int 100000
print pref big
)";
  Result r = run(host, script);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("t.mms:4: ok scene == track"), std::string::npos) << r.out;
  // Stops before z, since the bike has kept riding since it was placed.
  EXPECT_NE(r.out.find("t.mms:54: pos Bike = 2.8 0.1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("t.mms:55: pref cash = int 1500"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("t.mms:56: event rode_two_seconds = 1 sent"), std::string::npos) << r.out;
  // A round number must come out in full, not with an exponent.
  EXPECT_NE(r.out.find("t.mms:61: pref big = int 100000"), std::string::npos) << r.out;
  EXPECT_EQ(host.ads, (std::vector<app::ScenarioHost::AdScript>{app::ScenarioHost::AdScript::Skip,
                                                               app::ScenarioHost::AdScript::Reward}));
  // Fails for an unset value as well as for true, so it also proves that the signin line reached
  // the host.
  EXPECT_EQ(host.signIn, false);
  EXPECT_TRUE(host.autopilot);
  // The touch at 100 200 misses the button and adds nothing.
  EXPECT_EQ(gGoes, 4);  // three taps and the held touch's release on the button
  // One from the touch line and one from the hold. The three taps press the button without making
  // a touch.
  EXPECT_EQ(gTouchesBegan, 2);
  EXPECT_EQ(gTouchesEnded, 2);
}

// These scripts all read correctly, so each failure comes while running and gives 1. The message
// has to show what was found as well as what was expected. Quotes matter to prefs: an int 5 does
// not equal the text "5".
TEST(ScenarioRunner, FirstFailingExpectationStopsTheRunWithExitOne) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"scene track\nexpect count tag coin == 4\nexpect scene == nowhere",
       "t.mms:2: expected count tag coin == 4, got 3"},
      {"scene track\nexpect active Panel", "t.mms:2: expected active Panel, got inactive"},
      {"scene track\nexpect active Ghost", "expected active Ghost, got no such object"},
      {"scene track\nexpect inactive Bike", "expected inactive Bike, got active"},
      {"scene track\nexpect pos Ghost x == 1", "got no active object"},
      {"scene nowhere", "t.mms:1: expected a scene named \"nowhere\", got none"},
      {"expect pref cash == 1", "expected pref cash == 1, got absent"},
      {"pref set cash int 5\nexpect pref cash == \"5\"", "got int 5"},
      {"pref set name text bob\nexpect pref name < zed", "which has no order"},
      {"pref set cash int 5\nexpect pref cash absent", "got present (5)"},
      {"scene track\nuntil pos Bike z > 0 timeout 0.5", "expected pos Bike z > 0 within 0.5 s, got -89"},
      {"expect event bought", "expected event bought, got no events"},
      {"scene track\nwait 3\nexpect event rode_two_seconds level=4",
       "got rode_two_seconds level=3"},
      {"expect static nobody.field == 1", "got no such field"},
      {"place Ghost 1 2 3", "expected an active object \"Ghost\", got none"},
      {"scene track\nhold Bike 1", "got an object without a screen rect"},
      {"hold GoButton 1", "expected an active UI object \"GoButton\", got none"},
      {"tap GoButton", "expected an active, interactable button \"GoButton\", got no buttons"},
      {"scene track\ntap Ghost",
       "t.mms:2: expected an active, interactable button \"Ghost\", got only GoButton (FixtureMenu.go)"},
      {"scene track\ntap LockedButton", "button \"LockedButton\", got only GoButton"},
      {"scene track\ntap OtherMenu.go", "button \"OtherMenu.go\", got only GoButton"},
  };
  for (const auto& c : cases) {
    FakeHost host;
    Result r = run(host, std::string(c.script));
    EXPECT_EQ(r.status, 1) << c.script;
    // Some expected texts stop short on purpose: after 0.5 s the bike is near -895, and "got -89"
    // leaves the last digits open.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << "\n  stderr: " << r.err;
  }
}

TEST(ScenarioRunner, UntilWaitsOnlyAsLongAsNeeded) {
  FakeHost host;
  Result r = run(host, "scene track\nuntil pos Bike z >= -895\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // From z = -900 at 10 units/s: half a second, give or take the first frames.
  EXPECT_NE(r.out.find("ok pos Bike z >= -895 (after 0.4"), std::string::npos) << r.out;
  // Half a second is 30 frames, which leaves only a few spare for loading the scene.
  EXPECT_LT(host.frames, 36);
}

// The bike is moved to z = 100 before the reload. Had the runner gone on with the old copy, the
// check would read about 100; a new bike starts at -900 and passes.
TEST(ScenarioRunner, ReloadingTheActiveSceneWaitsForTheNewCopy) {
  FakeHost host;
  Result r = run(host, "scene track\nplace Bike 0 0 100\nscene track\nexpect pos Bike z < 0\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
