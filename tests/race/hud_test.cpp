// The race HUD is readable on every screen shape: each of its texts stays on the screen and
// stands out from what is drawn behind it (its plates and buttons, over a road, sand or sky),
// and the health bar's colour tells the health.
#include "race_fixture.h"

#include "readability.h"

#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/ui/ui.h"
#include "game/rider/tiltControl.h"
#include "scenes/hud_clearance.h"

#include <cmath>

namespace {

// What the race can show behind the HUD: sand, sky, a white road line, the dark road.
constexpr eng::Color kWorld[] = {
    {0.93f, 0.82f, 0.6f, 1}, {0.62f, 0.8f, 0.98f, 1}, {1, 1, 1, 1}, {0.18f, 0.18f, 0.2f, 1}};

using Hud = racetest::GameScenes;

TEST_F(Hud, EveryHudTextStandsOutFromWhatIsBehindItOnEveryScreenShape) {
  prefs.setInt("levels", 7);  // a shielded level: the shield button and its count show
  engine->scenes().load("desert");
  seconds(7);
  ASSERT_TRUE(tiltControl::startTiltAfterCam);
  eng::GameObject* hud = engine->findIncludingInactive("gamePlayPanel");
  eng::GameObject* revival = engine->findIncludingInactive("revivalCanvas");
  ASSERT_TRUE(hud && revival);
  for (const char* always : {"leftIndicator", "rightIndicator", "shieldBtn"})
    engine->findIncludingInactive(always)->setActive(true);

  for (bool revive : {false, true}) {
    revival->setActive(revive);
    for (auto [w, h] : {std::pair{2340, 1080}, {1280, 720}, {1024, 768}, {800, 600}, {1920, 1200}}) {
      eng::Screen::setSize(w, h);
      for (int f = 0; f < 3; ++f) engine->tick(1 / 60.f);  // the rider, then its buttons, lay out anew
      const std::string at = std::to_string(w) + "x" + std::to_string(h) + (revive ? " reviving" : "");
      const int checked =
          readability::expectTextsReadable(*engine, revive ? revival : hud, w, h,
                                           {kWorld[0], kWorld[1], kWorld[2], kWorld[3]}, at);
      EXPECT_GE(checked, revive ? 3 : 8) << at;
    }
    readability::expectFocusedButtonsReadable(revive ? revival : hud, {kWorld[0], kWorld[1], kWorld[2], kWorld[3]},
                                              revive ? "reviving" : "racing");
  }
}

// The race's panels read as well: pause, statistics, the results, the offers and the dialogs,
// each open on its own (the statistics beside the result panels) over the running race; and
// each one-line text fits its line.
TEST_F(Hud, EveryRacePanelTextStandsOutOnEveryScreenShape) {
  prefs.setInt("levels", 8);
  engine->scenes().load("desert");
  seconds(7);
  const char* const panels[][2] = {
      {"pausePanel", "statsPanel"}, {"levelCompletePanel", "statsPanel"}, {"gameOverPanel", "statsPanel"},
      {"rewardIntersitialPanal", nullptr}, {"helmetPanel", nullptr}, {"warningBox", nullptr},
      {"notEnoughCash", nullptr}, {"rateUsPanel", nullptr}, {"feedBackPanel", nullptr},
      {"loadingPanel", nullptr}};
  for (const auto& pair : panels) {
    for (const char* name : pair) {
      if (!name) continue;
      eng::GameObject* p = engine->findIncludingInactive(name);
      ASSERT_NE(p, nullptr) << name;
      p->setActive(true);
    }
    for (auto [w, h] : {std::pair{2340, 1080}, {1280, 720}, {1024, 768}, {800, 600}}) {
      eng::Screen::setSize(w, h);
      for (int f = 0; f < 2; ++f) engine->tick(1 / 60.f);
      for (const char* name : pair) {
        if (!name) continue;
        const std::string at = std::string(name) + " " + std::to_string(w) + "x" + std::to_string(h);
        EXPECT_GE(readability::expectTextsReadable(*engine, engine->findIncludingInactive(name), w, h,
                                                   {kWorld[0], kWorld[1], kWorld[2], kWorld[3]}, at),
                  1)
            << at;
        readability::expectTextsApart(*engine, engine->findIncludingInactive(name), at);
      }
    }
    for (const char* name : pair)
      if (name)
        readability::expectFocusedButtonsReadable(engine->findIncludingInactive(name),
                                                  {kWorld[0], kWorld[1], kWorld[2], kWorld[3]}, name);
    for (const char* name : pair)
      if (name) {
        readability::expectLabelsFit(engine->findIncludingInactive(name), name);
        engine->findIncludingInactive(name)->setActive(false);
      }
  }
}

// The distance and speed plate is never an empty box: from the race's first frame it tells the
// distance to the finish and the speed, before its first refresh a second in.
TEST_F(Hud, TheDistanceAndSpeedPlateIsFilledFromTheFirstFrame) {
  for (int level : {1, 16}) {
    prefs.setInt("levels", level);
    engine->scenes().load("desert");
    engine->tick(1 / 60.f);
    engine->tick(1 / 60.f);
    const auto* dist = engine->findIncludingInactive("distanceText")->getComponent<eng::Text>();
    const auto* speed = engine->findIncludingInactive("speedText")->getComponent<eng::Text>();
    const std::string first = dist->text;
    EXPECT_EQ(speed->text, "0Km/h") << level;
    ASSERT_GT(first.size(), 2u) << level;
    EXPECT_EQ(first.substr(first.size() - 2), " m") << level;
    seconds(1.5f);  // the refreshed figure starts where the first one was
    EXPECT_NEAR(std::stoi(dist->text), std::stoi(first), 30) << level;
  }
}

TEST_F(Hud, TheHealthBarIsColouredByHealth) {
  prefs.setInt("levels", 1);
  engine->scenes().load("desert");
  seconds(0.2f);
  auto* bar = engine->findIncludingInactive("healthSlider");
  ASSERT_NE(bar, nullptr);
  auto* slider = bar->getComponent<eng::Slider>();
  const eng::Image* fill = slider->fillRect->gameObject()->getComponent<eng::Image>();
  eng::Color previous{};
  for (float health : {3.0f, 2.0f, 1.0f}) {
    slider->setValue(health);
    const eng::Color c = fill->color;
    if (health == 3) {
      EXPECT_GT(c.g, 2 * c.r) << "full health reads green";
    } else {
      EXPECT_GT(c.r - c.g, previous.r - previous.g) << "redder as health falls";
    }
    if (health == 1) {
      EXPECT_GT(c.r, c.g) << "the last hit left reads red";
    }
    previous = c;
  }
}

}  // namespace

namespace {

// The arrow keys steer in a race and Enter buys in a supply panel: none of the race's own
// controls takes the keys' focus, while the pause panel's buttons do.
TEST_F(Hud, TheKeysFocusLeavesTheRaceControlsAloneAndReachesThePausePanel) {
  prefs.setInt("levels", 7);
  engine->scenes().load("desert");
  seconds(7);
  ASSERT_TRUE(tiltControl::startTiltAfterCam);
  auto& ui = eng::UiSystem::of(*engine);
  EXPECT_TRUE(ui.reachableButtons().empty()) << ui.reachableButtons().front()->gameObject()->name;
  eng::GameObject* ammo = engine->findIncludingInactive("ammoPanel");
  ASSERT_NE(ammo, nullptr);
  ammo->setActive(true);
  EXPECT_TRUE(ui.reachableButtons().empty()) << "a supply panel's keys would press twice";
  ammo->setActive(false);
  ASSERT_TRUE(tap("Paused"));
  const auto& reachable = ui.reachableButtons();
  ASSERT_FALSE(reachable.empty());
  EXPECT_TRUE(reachable.front()->isBoundTo("resumeFtn"));
}

}  // namespace

namespace {

// Whether two pieces of the screen lie over each other (by more than half a pixel).
bool overlapping(const eng::GameObject* a, const eng::GameObject* b) {
  const eng::Rect r = a->getComponent<eng::RectTransform>()->screenRect();
  const eng::Rect o = b->getComponent<eng::RectTransform>()->screenRect();
  return r.x < o.xMax() - 0.5f && o.x < r.xMax() - 0.5f && r.y < o.yMax() - 0.5f && o.y < r.yMax() - 0.5f;
}

// The HUD's plates and buttons, from the race flow, the weapons and the camera, each keep to
// their own place on every screen shape, and so do the texts on one plate, the pieces of each
// race panel, and the statistics beside the pause and result panels: none lies over another (a
// badge on its own button is part of it). The car hunt's counter and the shield button are
// shown with the rest.
TEST_F(Hud, NoTwoHudPiecesOverlapOnAnyScreenShape) {
  prefs.setInt("levels", 13);
  engine->scenes().load("desert");
  seconds(7);
  ASSERT_TRUE(tiltControl::startTiltAfterCam);
  for (const char* shown : {"carHitHolder", "shieldBtn"}) {
    eng::GameObject* o = engine->findIncludingInactive(shown);
    ASSERT_NE(o, nullptr) << shown;
    o->setActive(true);
  }
  // Each set must keep apart: the HUD's pieces, the texts of each plate, the pause panel's.
  std::vector<std::vector<eng::GameObject*>> sets(1);
  for (const char* group : {"gamePlayPanel", "weaponButtons"}) {
    eng::GameObject* g = engine->findIncludingInactive(group);
    ASSERT_NE(g, nullptr) << group;
    for (eng::Transform* c : g->transform().children())
      if (c->gameObject()->getComponent<eng::Image>()) sets[0].push_back(c->gameObject());
  }
  for (eng::GameObject* piece : std::vector(sets[0])) {
    std::vector<eng::GameObject*> texts;
    for (eng::Transform* c : piece->transform().children())
      if (c->gameObject()->getComponent<eng::Text>()) texts.push_back(c->gameObject());
    if (texts.size() > 1) sets.push_back(texts);
  }
  ASSERT_TRUE(tap("Paused"));
  // The pieces of each race panel, shown one at a time by their own flow; here all at once,
  // each checked against its own kind only.
  for (const char* box : {"pauseBox", "gameOverBox", "levelCompleteBox", "helmetBox", "offerBox", "statsPanel"}) {
    eng::GameObject* b = engine->findIncludingInactive(box);
    ASSERT_NE(b, nullptr) << box;
    sets.emplace_back();
    for (eng::Transform* c : b->transform().children()) {
      eng::GameObject* o = c->gameObject();
      if (o->getComponent<eng::Graphic>() || o->getComponent<eng::Selectable>()) sets.back().push_back(o);
    }
  }
  for (const char* layer : {"gameOverPanel", "levelCompletePanel", "helmetPanel", "rewardIntersitialPanal"})
    engine->findIncludingInactive(layer)->setActive(true);
  // The statistics open beside the pause and result panels.
  eng::GameObject* stats = engine->findIncludingInactive("statsPanel");
  stats->setActive(true);
  for (const char* box : {"pauseBox", "gameOverBox", "levelCompleteBox"})
    sets.push_back({engine->findIncludingInactive(box), stats});

  for (auto [w, h] : {std::pair{2340, 1080}, {1280, 720}, {1024, 768}, {800, 600}, {1920, 1200}}) {
    eng::Screen::setSize(w, h);
    for (int f = 0; f < 3; ++f) engine->tick(1 / 60.f);
    for (const auto& set : sets)
      for (size_t i = 0; i < set.size(); ++i)
        for (size_t j = i + 1; j < set.size(); ++j)
          if (set[i]->activeInHierarchy() && set[j]->activeInHierarchy()) {
            EXPECT_FALSE(overlapping(set[i], set[j]))
                << set[i]->name << " overlaps " << set[j]->name << " at " << w << "x" << h;
          }
  }
  eng::Screen::setSize(1280, 720);
}

}  // namespace

namespace {

// Every text of the race's panels (pause with its key help, results, offers, statistics) draws
// at 18 pixels or more on the 1280 x 720 window, the smallest a player reads at a glance.
TEST_F(Hud, RacePanelTextsAreReadableAtTheSmallestWindow) {
  prefs.setInt("levels", 7);
  engine->scenes().load("desert");
  seconds(7);
  eng::Screen::setSize(1280, 720);
  engine->tick(1 / 60.f);
  for (const char* box : {"pauseBox", "gameOverBox", "levelCompleteBox", "helmetBox", "offerBox", "statsPanel"}) {
    eng::GameObject* b = engine->findIncludingInactive(box);
    ASSERT_NE(b, nullptr) << box;
    const float scale = b->getComponentInParent<eng::Canvas>()->scaleFactor();
    std::vector<eng::Text*> texts;
    b->getComponentsInChildren(texts, true);
    ASSERT_FALSE(texts.empty()) << box;
    for (const eng::Text* t : texts) {
      if (t->text.empty()) continue;
      EXPECT_GE(t->fontSize * scale, 18) << box << ": \"" << t->text << "\" (" << t->gameObject()->name << ")";
    }
  }
}

}  // namespace

namespace {

// Where a screen pixel lies `depth` units in front of the camera.
eng::Vec3 onScreenAt(const eng::Camera& cam, eng::Vec2 px, float depth) {
  const float w = static_cast<float>(eng::Screen::width()), h = static_cast<float>(eng::Screen::height());
  const float t = std::tan(cam.fieldOfView * 0.5f * 3.14159265f / 180);
  const eng::Vec3 dir{(px.x / w * 2 - 1) * t * w / h, (px.y / h * 2 - 1) * t, 1};
  return cam.transform().position() + cam.transform().transformDirection(dir * depth);
}

// A rival's health board is drawn over the road, but never where it would show through the
// pause button or the distance and speed plate, nor when it rides so close to the camera that
// the board would fill the view; elsewhere it is drawn.
TEST_F(Hud, ARivalsHealthBoardKeepsOffThePauseButtonAndTheSpeedPlate) {
  prefs.setInt("levels", 1);
  engine->scenes().load("desert");
  seconds(7);
  ASSERT_TRUE(tiltControl::startTiltAfterCam);
  eng::Camera* cam = eng::Camera::main();
  ASSERT_NE(cam, nullptr);
  std::vector<scenes::rivalHealthBoard*> boards;
  engine->findObjectsOfType(boards);
  ASSERT_EQ(boards.size(), 2u);
  auto centre = [&](const char* name) {
    eng::GameObject* o = engine->find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->getComponent<eng::RectTransform>()->screenRect().center() : eng::Vec2{};
  };
  const float w = static_cast<float>(eng::Screen::width()), h = static_cast<float>(eng::Screen::height());
  const struct {
    const char* where;
    eng::Vec2 px;
    float depth;
    bool drawn;
  } cases[] = {
      {"over the road ahead", {0.5f * w, 0.55f * h}, 6, true},
      {"over the pause button", centre("pauseBtn"), 6, false},
      {"over the distance and speed plate", centre("speedPlate"), 6, false},
      {"over the level plate", centre("levelPlate"), 6, false},
      {"beside the camera", {0.3f * w, 0.5f * h}, 1.0f, false},
      {"riding close", {0.5f * w, 0.55f * h}, 1.6f, true},
  };
  for (scenes::rivalHealthBoard* board : boards) {
    eng::MeshRenderer* face = board->face.get();
    ASSERT_NE(face, nullptr);
    for (const auto& c : cases) {
      board->transform().setPosition(onScreenAt(*cam, c.px, c.depth));
      board->lateUpdate();
      eng::Vec3 toBoard = board->transform().position() - cam->transform().position();
      toBoard.y = 0;
      EXPECT_GT(eng::dot(board->transform().forward(), eng::normalized(toBoard)), 0.9999f) << c.where;
      EXPECT_EQ(face->enabled(), c.drawn) << board->gameObject()->transform().root()->gameObject()->name << " " << c.where;
      // However close it rides, a drawn board keeps to a label's size; far off it keeps its own.
      eng::Rect r;
      if (c.drawn && board->screenRect(*cam, r)) {
        EXPECT_LE(r.width, scenes::rivalHealthBoard::kWidestShare * h + 0.5f) << c.where;
        EXPECT_GT(r.width, 0.05f * h) << c.where;
      }
      if (c.drawn) {
        EXPECT_EQ(board->transform().localScale().x == 1, c.depth > 4) << c.where;
      }
    }
  }
}

}  // namespace

namespace {

// The race's sounds play at the volume saved on the menu's volume panel, and at full volume
// when none was ever saved.
TEST_F(Hud, TheRaceSoundsPlayAtTheSavedVolume) {
  for (const auto& [saved, expected] : {std::pair{-1.f, 1.f}, {0.3f, 0.3f}}) {
    if (saved >= 0) prefs.setFloat("VolumnValue", saved);
    prefs.setInt("levels", 1);
    engine->scenes().load("desert");
    engine->tick(1 / 60.f);
    engine->tick(1 / 60.f);
    eng::GameObject* g = engine->find("graphics");
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->getComponent<eng::AudioSource>()->volume, expected) << saved;
  }
}

}  // namespace
