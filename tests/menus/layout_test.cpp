// Every menu screen on the five screen shapes the game is tested on: each visible button lies
// on the screen, is big enough to touch, and no two of them overlap; and every one-line label
// is wide enough for its text, so none breaks over a line it has no room for.
#include "menu_fixture.h"

#include "readability.h"

#include <span>

namespace {

using menutest::MenuFixture;

struct Layout : MenuFixture {
  using Size = std::pair<int, int>;
  static constexpr Size kShapes[] = {{2340, 1080}, {1280, 720}, {1024, 768}, {800, 600}, {1920, 1200}};
  // Buttons that can be pressed now, under `root` (the screen, or the modal panel that is up
  // and takes every touch).
  std::vector<eng::Button*> visible(eng::GameObject* root) {
    std::vector<eng::Button*> out;
    for (eng::Button* b : eng::UiSystem::of(*engine).buttons())
      if (b->canInteract() && b->transform().isChildOf(&root->transform())) out.push_back(b);
    return out;
  }
  void check(const std::string& view, std::span<const Size> shapes = kShapes, const char* root = nullptr) {
    eng::GameObject* under = obj(root ? root : "");
    if (!under) under = engine->findObjectOfType<eng::Canvas>()->gameObject();
    for (auto [w, h] : shapes) {
      eng::Screen::setSize(w, h);
      const std::vector<eng::Button*> bs = visible(under);
      ASSERT_FALSE(bs.empty()) << view;
      for (size_t i = 0; i < bs.size(); ++i) {
        const eng::Rect r = bs[i]->rectTransform()->screenRect();
        const std::string where = view + " " + bs[i]->gameObject()->name + " at " + std::to_string(w) + "x" +
                                  std::to_string(h);
        EXPECT_GE(r.x, -0.5f) << where;
        EXPECT_GE(r.y, -0.5f) << where;
        EXPECT_LE(r.xMax(), w + 0.5f) << where;
        EXPECT_LE(r.yMax(), h + 0.5f) << where;
        EXPECT_GE(std::min(r.width, r.height), 40) << where << " is too small to touch";
        for (size_t j = i + 1; j < bs.size(); ++j) {
          const eng::Rect o = bs[j]->rectTransform()->screenRect();
          const bool nested = bs[i]->transform().isChildOf(&bs[j]->transform()) ||
                              bs[j]->transform().isChildOf(&bs[i]->transform());
          const bool overlap = r.x < o.xMax() - 0.5f && o.x < r.xMax() - 0.5f && r.y < o.yMax() - 0.5f &&
                               o.y < r.yMax() - 0.5f;
          EXPECT_FALSE(overlap && !nested) << where << " overlaps " << bs[j]->gameObject()->name;
        }
      }
    }
    eng::Screen::setSize(1280, 720);
    checkLabels(view, under);
    checkContrast(view, under, shapes);
  }
  // Every text stands out from what is drawn behind it, over the stage's sky, fog, sand and
  // road (the main menu) or floor and wall (the garage) where nothing of the interface is.
  void checkContrast(const std::string& view, eng::GameObject* under, std::span<const Size> shapes) {
    const auto& rs = eng::RenderSettings::current();
    for (auto [w, h] : shapes) {
      eng::Screen::setSize(w, h);
      tick();
      const std::string at = view + " " + std::to_string(w) + "x" + std::to_string(h);
      readability::expectTextsReadable(*engine, under, w, h,
                                       {rs.sky, rs.fogColor, {0.93f, 0.82f, 0.6f, 1}, {0.18f, 0.18f, 0.2f, 1}}, at);
      readability::expectTextsApart(*engine, under, at);
    }
    readability::expectFocusedButtonsReadable(
        under, {rs.sky, rs.fogColor, {0.93f, 0.82f, 0.6f, 1}, {0.18f, 0.18f, 0.2f, 1}}, view);
    eng::Screen::setSize(1280, 720);
  }
  void checkLabels(const std::string& view, eng::GameObject* under) { readability::expectLabelsFit(under, view); }
  // The spin panel open and a spin started on it.
  void spinTheWheel() {
    prefs.setInt("Tickets", 3);
    open("mainMenuScreen");
    ASSERT_TRUE(tap("dailyBonus"));
    seconds(0.3f);
    ASSERT_TRUE(tap("startSpinner"));
  }
  // The level strip scrolls past the screen's edges by design: only its page in view counts.
  void hideLevelsOutOfView() {
    for (int n = 1; n <= 16; ++n) {
      eng::GameObject* b = obj("level" + std::to_string(n));
      const eng::Rect r = b->getComponent<eng::RectTransform>()->screenRect();
      const eng::Rect left = obj("stripLeft")->getComponent<eng::RectTransform>()->screenRect();
      const eng::Rect right = obj("stripRight")->getComponent<eng::RectTransform>()->screenRect();
      if (r.x < left.xMax() || r.xMax() > right.x) b->setActive(false);
    }
  }
};

TEST_F(Layout, BootScreen) {
  open("boot");
  check("privacy notice");
}

TEST_F(Layout, MainMenuAndItsPanels) {
  prefs.setInt("cash", 1234567);  // a seven-figure balance still fits its counter
  open("mainMenuScreen");
  check("main menu");
  ASSERT_TRUE(tap("settingFtn"));
  seconds(0.3f);  // it has slid open
  check("settings open");
  ASSERT_TRUE(tap("settingFtn"));
  seconds(0.8f);
  ASSERT_TRUE(tap("socialMediaFtn"));
  seconds(0.3f);
  check("social open");
  struct Panel {
    const char* op;
    const char* layer;
  };
  for (const Panel p : {Panel{"helpFtn", "helpScreenPanel"}, Panel{"openMoreFtn", "morePanel"},
                        Panel{"dailyBonusFtn", "dailyBonusPanel"}, Panel{"dailyBonus", "mainMenuScreen"},
                        Panel{"QuitButton", "quitPanel"}}) {
    const char* panel = p.op;
    open("mainMenuScreen");
    if (std::string(panel) == "helpFtn") {
      ASSERT_TRUE(tap("settingFtn"));
      seconds(0.3f);
    }
    ASSERT_TRUE(tap(panel)) << panel;
    check(panel, kShapes, p.layer);
  }
}

TEST_F(Layout, GarageTabsAndLockedHarley) {
  prefs.setInt("cash", 1234567);
  open("bikeSelection");
  check("bike screen");
  for (const char* tab : {"bikeClicked", "shirtClicked"}) {
    ASSERT_TRUE(tap(tab));
    check(tab);
  }
  storeBtnHandlers::Instance->changeStoreOptionsFtn(0);
  ASSERT_TRUE(tap("axeClicked"));
  check("axe priced");
  ASSERT_TRUE(tap("cancelPurchase"));
  storeBtnHandlers::Instance->changeStoreOptionsFtn(1);
  check("gun tab");
  ASSERT_TRUE(tap("nextBike"));
  check("locked harley");
}

// A shop tile's caption sits under its colour swatch, not half over it (white on a yellow or
// grey swatch cannot be read).
TEST_F(Layout, ShopTileCaptionsKeepOffTheirSwatches) {
  open("bikeSelection");
  std::vector<eng::RectTransform*> all;
  engine->findObjectOfType<eng::Canvas>()->gameObject()->getComponentsInChildren(all, true);
  int tiles = 0;
  for (eng::RectTransform* sw : all) {
    if (sw->gameObject()->name != "swatch") continue;
    eng::GameObject* cap = sw->transform().parent()->gameObject()->find("caption");
    ASSERT_NE(cap, nullptr);
    const eng::Rect s = sw->localRect();
    const eng::Rect c = cap->getComponent<eng::RectTransform>()->localRect();
    EXPECT_LE(c.yMax(), s.y + 0.5f) << sw->transform().parent()->gameObject()->name;
    ++tiles;
  }
  EXPECT_GT(tiles, 10);
}

TEST_F(Layout, LevelSelection) {
  prefs.setInt("levels", 1);
  open("bikeSelection");
  ASSERT_TRUE(tap("nextBtnFtn"));
  tick();
  for (const Size& shape : kShapes) {
    eng::Screen::setSize(shape.first, shape.second);
    for (int n = 1; n <= 16; ++n) obj("level" + std::to_string(n))->setActive(true);
    hideLevelsOutOfView();
    check("level selection", {&shape, 1}, "levelSelection");
    // A locked level's unlock offer leaves its "LEVEL" caption and ring in sight.
    int offered = 0;
    for (int n = 1; n <= 16; ++n) {
      eng::GameObject* b = obj("level" + std::to_string(n));
      eng::GameObject* offer = b->find("unlockOffer");
      if (!b->activeInHierarchy() || !offer->activeInHierarchy()) continue;
      ++offered;
      const eng::Rect o = offer->getComponent<eng::RectTransform>()->screenRect();
      for (const char* part : {"levelCaption", "Ring", "Lock"}) {
        const eng::Rect r = b->find(part)->getComponent<eng::RectTransform>()->screenRect();
        const bool meet = r.x < o.xMax() - 1 && o.x < r.xMax() - 1 && r.y < o.yMax() - 1 && o.y < r.yMax() - 1;
        EXPECT_FALSE(meet) << part << " of level " << n << " under its unlock offer at " << shape.first << "x"
                           << shape.second;
      }
      const eng::Rect ring = b->find("Ring")->getComponent<eng::RectTransform>()->screenRect();
      const eng::Rect lock = b->find("Lock")->getComponent<eng::RectTransform>()->screenRect();
      EXPECT_LE(ring.xMax(), lock.x + 1) << "level " << n << "'s ring runs into its lock";
    }
    EXPECT_EQ(offered, 1) << "the next level offers its unlock";
  }
}

}  // namespace

namespace {

// The won prize tile, shown above the strip, covers neither the panel's title nor the sparks
// beside it, on every screen shape.
TEST_F(Layout, TheShownPrizeTileKeepsClearOfTheTitleAndTheSparks) {
  ASSERT_NO_FATAL_FAILURE(spinTheWheel());
  for (int f = 0; f < 60 * 40 && !shown("firework"); ++f) tick();
  ASSERT_TRUE(shown("firework")) << "no prize was shown";
  auto rectOf = [](const eng::GameObject* o) { return o->getComponent<eng::RectTransform>()->screenRect(); };
  auto meet = [](const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
  };
  for (auto [w, h] : Layout::kShapes) {
    eng::Screen::setSize(w, h);
    tick();
    const std::string at = std::to_string(w) + "x" + std::to_string(h);
    // The shown tile is the one raised highest.
    const eng::GameObject* tile = nullptr;
    for (const eng::Transform* c : obj("spinWindow")->transform().children())
      if (c->gameObject()->activeSelf() && (!tile || rectOf(c->gameObject()).y > rectOf(tile).y)) tile = c->gameObject();
    ASSERT_NE(tile, nullptr);
    const eng::Rect t = rectOf(tile);
    EXPECT_GT(t.y, rectOf(obj("spinWindow")).yMax() - t.height / 2) << at << ": the prize is not raised";
    EXPECT_LE(t.yMax(), h + 0.5f) << at;
    EXPECT_FALSE(meet(t, rectOf(obj("spinPanel")->transform().find("title")->gameObject()))) << at;
    for (const char* sparks : {"sparksLeft", "sparksRight"}) EXPECT_FALSE(meet(t, rectOf(obj(sparks)))) << at;
  }
  eng::Screen::setSize(1280, 720);
}

// The spin strip's tiles stay on its dark window while the strip turns: the ones crossing an
// end are cut at the window's edge, and no caption reaches past it either.
TEST_F(Layout, SpinStripTilesStayOnTheirWindow) {
  ASSERT_NO_FATAL_FAILURE(spinTheWheel());
  for (auto [w, h] : Layout::kShapes) {
    eng::Screen::setSize(w, h);
    for (int f = 0; f < 20; ++f) {
      tick();
      const eng::Rect window = obj("spinWindow")->getComponent<eng::RectTransform>()->screenRect();
      std::vector<eng::RectTransform*> parts;
      obj("spinWindow")->getComponentsInChildren(parts);
      for (eng::RectTransform* p : parts) {
        if (p->gameObject()->name == "spinWindow") continue;
        const eng::Rect r = p->screenRect();
        EXPECT_TRUE(r.x >= window.x - 0.5f && r.xMax() <= window.xMax() + 0.5f)
            << p->gameObject()->name << " at " << w << "x" << h << ": " << r.x << ".." << r.xMax() << " on "
            << window.x << ".." << window.xMax();
      }
    }
  }
  eng::Screen::setSize(1280, 720);
}

}  // namespace
