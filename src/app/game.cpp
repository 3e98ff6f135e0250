#include "app/game.h"

#include "app/autopilot.h"
#include "app/controller.h"
#include "app/fixture_scene.h"
#include "app/race_hash.h"
#include "app/race_run.h"
#include "app/ui_probe.h"
#include "app/replay.h"
#include "engine/engine.h"
#include "engine/inspector.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/combat/blastEffects.h"
#include "game/race/endlessmodeGraphics.h"
#include "platform/desktop_services.h"
#include "platform/main_thread.h"
#include "platform/notices.h"
#include "platform/services.h"
#include "scenes/scenes.h"

#include <chrono>
#include <fstream>
#include <iostream>

namespace app {

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr const char* kBikeField = "bikeSelection.bikeCount";
constexpr const char* kRaceScene = "desert";

// The game's scenes in build order, then the front end's fixture scene after them.
void registerScenes(eng::Engine& e) {
  scenes::registerGameScenes(e);
  registerFixtureScene(e);
}

}  // namespace

Game::Game(Options o) : opts_(std::move(o)), engine_(std::make_unique<eng::Engine>()) {}

Game::~Game() {
  recorder_.reset();  // gives the services back their own advertising and games service
  autopilot_.reset();
  controller_.reset();
  engine_.reset();  // objects first: their components may still use the services
  replayServices_.reset();
  desktop_.reset();  // saves the profile and closes the database
  headless_.reset();
}

bool Game::start(std::string& error) {
  eng::Engine& e = *engine_;
  // A game starts as a fresh process would: every shared value at its default and no notice
  // left over from an earlier game (tools and tests run several games in one process; a bike
  // chosen with --bike in one must not ride the next).
  eng::Inspector::resetAll();
  platform::clearNotices();
  if (replayer_) {
    replayServices_ = std::make_unique<ReplayServices>(replayer_->recording());
    platform::attachTo(e);
  } else if (opts_.headless || !opts_.script.empty()) {
    // A script answers the adverts and the sign-in itself, in a window too: the doubles serve.
    headless_ = std::make_unique<HeadlessServices>();
    if (!headless_->open(opts_.dataDir, error)) return false;
    platform::attachTo(e);
  } else {
    platform::DesktopOptions d;
    d.dataDir = opts_.dataDir;
    desktop_ = std::make_unique<platform::DesktopServices>(std::move(d));
    if (desktop_->anotherCopyRunning()) {
      error = desktop_->problem();
      return false;
    }
    if (const std::string notice = saveDataNotice(*desktop_); !notice.empty()) {
      std::cerr << "motomelee: " << notice << "\n";
      platform::postNotice(notice);
    }
    desktop_->attach(e);
    platform::showNoticesIn(e);
  }
  registerScenes(e);

  // A recording needs the seed: a headless run's is the generator's own first one.
  if (!opts_.record.empty() && !opts_.seed)
    opts_.seed = opts_.headless ? eng::Random::kDefaultSeed
                                : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  if (opts_.seed) {
    eng::Random::seed(*opts_.seed);
  } else if (!opts_.headless) {
    eng::Random::seed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  }

  controller_ = std::make_unique<ControllerButtons>(e);
  autopilot_ = std::make_unique<Autopilot>();
  autopilot_->attach(e);
  autopilot_->setEnabled(opts_.autopilot);
  // A headless run ends its adverts at once, or under a script holds them for an answer: the
  // autopilot watches its own to the end (see beforeTick). In a window nobody answers for it.
  autopilot_->setTakesAdverts(headless_ != nullptr);
  LaserScript::developmentMode = opts_.laser;

  if (opts_.bike && !scenes::bikeRideable(*opts_.bike)) {
    error = "there is no bike " + std::to_string(*opts_.bike);
    return false;
  }

  std::string first;
  if (opts_.startsRace()) {
    if (opts_.level) platform::prefs().setInt("levels", *opts_.level);
    if (opts_.bike && !eng::Inspector::set(kBikeField, std::to_string(*opts_.bike)))
      eng::logLine(std::string("no ") + kBikeField + " in this build; the bike choice is ignored");
    first = kRaceScene;
  } else if (!opts_.scene.empty()) {
    first = opts_.scene;
  } else {
    first = e.scenes().nameOf(0);  // the boot screen
    if (first.empty()) first = kFixtureScene;
  }
  if (!e.scenes().has(first)) {
    error = "there is no scene named \"" + first + "\"";
    return false;
  }
  // A scripted run says itself which scene it wants; the rest show the first scene now.
  if (opts_.script.empty() || !opts_.scene.empty() || opts_.startsRace()) e.scenes().load(first);
  if (!opts_.record.empty()) {
    recorder_ = std::make_unique<RunRecorder>(opts_, *opts_.seed);
    controller_->onTap = [this](std::string_view op) {
      recorder_->noteAction({RecordedAction::Kind::Tap, std::string(op)});
    };
  }
  if (replayer_) replayer_->restoreShared();
  if (!opts_.traceState.empty()) {
    trace_ = std::make_unique<std::ofstream>(opts_.traceState, std::ios::trunc);
    if (!*trace_) {
      error = "cannot write the state trace " + opts_.traceState;
      return false;
    }
  }
  return true;
}

void Game::traceFrame() {
  if (!trace_) return;
  const Recording* r = recorder_ ? &recorder_->recording() : replayer_ ? &replayer_->recording() : nullptr;
  if (!r) return;
  const uint32_t frame = recorder_ ? recorder_->framesRecorded() : replayer_->frame();
  *trace_ << "== frame " << frame - 1;
  raceStateHash(*engine_, r->profile, platform::prefs(), trace_.get());
}

void Game::setWindowHooks(platform::DesktopOsHooks hooks) {
  if (desktop_) desktop_->os().setHooks(std::move(hooks));
}

void Game::enterBackground() {
  if (desktop_) desktop_->onBackground();
  else platform::appWillEnterBackground();
}

bool Game::quitRequested() const {
  if (desktop_) return desktop_->os().quitRequested();
  return headless_ && headless_->quitRequested();
}

std::string saveDataNotice(const platform::DesktopServices& s) {
  if (s.readOnly())
    return "the save data in " + s.dataDir() + " is read-only (" + s.problem() +
           "): you can play, but progress will not be saved";
  if (!s.movedAsideTo().empty()) {
    std::string text = "the profile database was damaged (" + s.problem() + "); it was moved to " +
                       s.movedAsideTo() + " and a new profile was started";
    if (!s.persistent()) text += ", but it cannot be saved: this session's progress stays in memory only";
    return text;
  }
  if (!s.persistent())
    return "the save data in " + s.dataDir() + " cannot be used (" + s.problem() +
           "): this session's progress stays in memory only and will not be saved";
  return {};
}

void Game::beforeTick() {
  if (controller_) controller_->beforeTick();
  if (!autopilot_) return;
  autopilot_->beforeTick();
  // Under a script adverts wait for an answer; one the autopilot brought up itself it watches to
  // the end, as a player would (the script's own adverts are still the script's to answer).
  if (headless_ && headless_->doubles.ads.holding() && autopilot_->askedForAdvertLately())
    headless_->doubles.ads.answer(platform::AdOutcome::Completed);
}

void Game::frame(float realSeconds) {
  eng::Engine& e = *engine_;
  if (replayer_) {
    if (replayer_->done()) return;
    for (const RecordedAction& a : replayer_->nextActions()) {
      if (a.kind == RecordedAction::Kind::FocusPause) {
        pauseRace();
      } else if (eng::GameObject* b = probe::findButton(e, a.operation)) {
        probe::pressButton(e, b);
      } else {
        eng::logLine("the recorded tap on " + a.operation + " finds no button");
      }
    }
    e.tick(replayer_->stageNext(e));
    replayer_->afterTick(e);
    traceFrame();
    return;
  }
  beforeTick();
  if (recorder_) recorder_->beforeTick(e, realSeconds);
  e.tick(realSeconds);
  if (recorder_) recorder_->afterTick(e);
  traceFrame();
}

void Game::playBack(Recording r) { replayer_ = std::make_unique<RunReplayer>(std::move(r)); }

void Game::setAutopilot(bool on) {
  if (autopilot_) autopilot_->setEnabled(on);
}

endlessmodeGraphics* Game::raceController() const {
  // Looked up once per scene load: the overlay asks every frame it shows.
  const int64_t loads = engine_->scenes().loadCount();
  if (loads != raceLookupLoad_) {
    raceLookupLoad_ = loads;
    race_ = engine_->findObjectOfType<endlessmodeGraphics>();
  }
  return race_.get();
}

void Game::pauseRaceIfRacing() {
  if (replayer_) return;  // a replay plays the recorded pauses, not the window's own
  if (pauseRace() && recorder_) recorder_->noteAction({RecordedAction::Kind::FocusPause, {}});
}

bool Game::pauseRace() {
  endlessmodeGraphics* race = raceController();
  if (!race || !raceMode::racing()) return false;
  race->Paused();
  return true;
}

bool Game::controllerButton(std::string_view sdlName, bool down) {
  if (replayer_) return true;  // the recorded taps play instead; nothing of the pad reaches it
  return controller_ && controller_->button(sdlName, down);
}

std::string Game::overlayText() const {
  std::string s;
  if (raceController()) s += "race mode " + endlessmodeGraphics::gameMode;
  if (autopilot_ && autopilot_->enabled()) s += (s.empty() ? "" : ", ") + std::string("autopilot on");
  return s;
}

GameScenarioHost::GameScenarioHost(Game& g) : game_(g) {
  // Adverts stay open until the script answers them, as a player watching them would; a run
  // without a script has nobody to answer, so its adverts end at once.
  if (HeadlessServices* h = g.headless()) h->doubles.ads.holdOpen = true;
}

eng::Engine& GameScenarioHost::engine() { return game_.engine(); }

void GameScenarioHost::frame() {
  game_.beforeTick();
  game_.engine().tick(kHeadlessFrame);
}

bool GameScenarioHost::setAutopilot(bool on) {
  game_.setAutopilot(on);
  return true;
}

void GameScenarioHost::scriptAd(AdScript o) {
  const platform::AdOutcome outcome = o == AdScript::Reward ? platform::AdOutcome::Completed
                                      : o == AdScript::Skip ? platform::AdOutcome::Skipped
                                                            : platform::AdOutcome::FailedToLoad;
  auto& ads = game_.headless()->doubles.ads;
  if (!ads.answer(outcome)) ads.push(outcome);
}

bool GameScenarioHost::advertOpen() { return game_.headless()->doubles.ads.showing(); }

void GameScenarioHost::scriptSignIn(bool ok) { game_.headless()->doubles.games.pushSignIn(ok); }

const std::vector<SentEvent>& GameScenarioHost::sentEvents() { return game_.headless()->sentEvents(); }

std::optional<PrefReading> GameScenarioHost::readPref(std::string_view key) {
  return game_.headless()->read(key);
}

void GameScenarioHost::writePref(std::string_view key, const PrefReading& v) {
  auto& p = platform::prefs();
  switch (v.type) {
    case PrefReading::Type::Int: p.setInt(key, static_cast<int>(v.number)); break;
    case PrefReading::Type::Float: p.setFloat(key, static_cast<float>(v.number)); break;
    case PrefReading::Type::Text: p.setString(key, v.text); break;
  }
}

// The last save of a headless run; a run whose values did not all reach the disk fails.
static int unsavedStatus(Game& g, int status) {
  platform::prefs().save();
  const size_t unsaved = g.headless()->unsavedValues();
  if (unsaved == 0) return status;
  std::cerr << "motomelee: cannot save: " << unsaved << (unsaved == 1 ? " value was" : " values were")
            << " not saved\n";
  return status == 0 ? 1 : status;
}

int runScript(Game& g, GameScenarioHost& host) {
  ScenarioRunner runner(host, std::cout, std::cerr);
  return unsavedStatus(g, runner.runFile(g.options().script));
}

int runHeadless(Game& g) {
  if (g.replayer()) return replayHeadless(g);
  if (!g.headless()) {
    std::cerr << "motomelee: a headless run needs the headless services\n";
    return 2;
  }
  if (!g.options().script.empty()) {
    GameScenarioHost host(g);
    return runScript(g, host);
  }
  if (g.options().startsRace() && !g.options().frames) return unsavedStatus(g, raceToTheEnd(g));
  const int frames = g.options().frames.value_or(0);
  for (int i = 0; i < frames && !g.quitRequested(); ++i) g.frame(kHeadlessFrame);
  const int saved = unsavedStatus(g, 0);
  const int recorded = finishRecording(g);
  return saved != 0 ? saved : recorded;
}

}  // namespace app
