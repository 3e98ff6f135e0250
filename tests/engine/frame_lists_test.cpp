// The per-frame lists: only components that can run are walked, always in the order they were
// first enabled, and changes made by a call during the walk take effect as the walk goes on.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using eng::Component;
using eng::Engine;
using eng::GameObject;

std::vector<std::string> g_calls;

struct Ticker : Component {
  ENG_COMPONENT(Ticker)
  std::string id;
  std::function<void()> onUpdate;  // run once, at the next update
  explicit Ticker(std::string i) : id(std::move(i)) {}
  void update() override {
    g_calls.push_back(id);
    if (auto f = std::move(onUpdate)) {
      onUpdate = nullptr;
      f();
    }
  }
  void lateUpdate() override { g_calls.push_back(id + ".late"); }
};

struct FrameLists : ::testing::Test {
  Engine engine;
  std::vector<Ticker*> t;  // a b c d e, each on its own object, enabled in that order
  void SetUp() override {
    g_calls.clear();
    for (const char* id : {"a", "b", "c", "d", "e"})
      t.push_back(engine.createObject(id)->addComponent<Ticker>(id));
    engine.tick(1 / 60.f);  // all start
  }
  std::vector<std::string> updates() {
    g_calls.clear();
    engine.tick(1 / 60.f);
    std::vector<std::string> out;
    for (auto& s : g_calls)
      if (s.find('.') == std::string::npos) out.push_back(s);
    return out;
  }
};

using Calls = std::vector<std::string>;

TEST_F(FrameLists, ComponentsComingBackRunInTheirFirstOrderNotTheOrderTheyCameBack) {
  t[1]->setEnabled(false);
  t[2]->gameObject()->setActive(false);
  t[3]->setEnabled(false);
  EXPECT_EQ(updates(), (Calls{"a", "e"}));
  EXPECT_EQ(engine.frameListLength(Component::kUpdate), 2u);
  t[3]->setEnabled(true);
  t[2]->gameObject()->setActive(true);
  t[1]->setEnabled(true);
  EXPECT_EQ(updates(), (Calls{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(engine.frameListLength(Component::kLateUpdate), 5u);
}

TEST_F(FrameLists, ObjectsThatNeverRunCostTheWalkNothing) {
  // Built active and switched off before their first frame (pooled objects), or built under an
  // inactive parent: neither is walked until switched on, and then it starts and runs.
  GameObject* pool = engine.createObject("pool");
  pool->setActive(false);
  for (int i = 0; i < 30; ++i)
    engine.createObject("pooled", &pool->transform())->addComponent<Ticker>("pooled");
  std::vector<GameObject*> spares;
  for (int i = 0; i < 30; ++i) {
    spares.push_back(engine.createObject("spare"));
    spares.back()->addComponent<Ticker>("spare");
    spares.back()->setActive(false);
  }
  EXPECT_EQ(updates(), (Calls{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(engine.frameListLength(Component::kUpdate), 5u);
  spares[7]->setActive(true);
  EXPECT_EQ(updates(), (Calls{"a", "b", "c", "d", "e", "spare"}));
  EXPECT_EQ(engine.frameListLength(Component::kUpdate), 6u);
}

struct MidWalkCase {
  const char* name;
  std::function<void(std::vector<Ticker*>&, Engine&)> changeFromC;  // run inside c's update
  Calls thisFrame, nextFrame;
};

class MidWalk : public FrameLists, public ::testing::WithParamInterface<MidWalkCase> {};

// b and d start disabled; c changes things during its update.
TEST_P(MidWalk, ChangesAheadOfTheWalkCountNowAndBehindItFromTheNextFrame) {
  t[1]->setEnabled(false);
  t[3]->setEnabled(false);
  t[2]->onUpdate = [this] { GetParam().changeFromC(t, engine); };
  EXPECT_EQ(updates(), GetParam().thisFrame);
  EXPECT_EQ(updates(), GetParam().nextFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MidWalk,
    ::testing::Values(
        MidWalkCase{"EnableAheadAndBehind",
                    [](auto& t, Engine&) {
                      t[3]->setEnabled(true);
                      t[1]->setEnabled(true);
                    },
                    {"a", "c", "d", "e"}, {"a", "b", "c", "d", "e"}},
        MidWalkCase{"DisableAheadAndBehind",
                    [](auto& t, Engine&) {
                      t[4]->setEnabled(false);
                      t[0]->setEnabled(false);
                    },
                    {"a", "c"}, {"c"}},
        MidWalkCase{"DeactivateThenReactivateAhead",
                    [](auto& t, Engine&) {
                      t[4]->gameObject()->setActive(false);
                      t[4]->gameObject()->setActive(true);
                    },
                    {"a", "c", "e"}, {"a", "c", "e"}},
        MidWalkCase{"DisableItselfAndEnableAnother",
                    [](auto& t, Engine&) {
                      t[2]->setEnabled(false);
                      t[3]->setEnabled(true);
                    },
                    {"a", "c", "d", "e"}, {"a", "d", "e"}},
        MidWalkCase{"DestroyAheadNowAndBehindNow",
                    [](auto& t, Engine& e) {
                      e.destroyImmediate(t[4]->gameObject());
                      e.destroyImmediate(t[0]->gameObject());
                    },
                    {"a", "c"}, {"c"}},
        MidWalkCase{"DeferredDestroyRunsTheRestOfTheFrame",
                    [](auto& t, Engine& e) { e.destroy(t[4]->gameObject()); },
                    {"a", "c", "e"}, {"a", "c"}},
        MidWalkCase{"NewComponentWaitsForItsStart",
                    [](auto& t, Engine&) { t[4]->gameObject()->template addComponent<Ticker>("f"); },
                    {"a", "c", "e"}, {"a", "c", "e", "f"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameLists, AStartThatSwitchesOnALaterComponentStartsItInTheSamePass) {
  struct Opener : Component {
    ENG_COMPONENT(Opener)
    GameObject* target = nullptr;
    void start() override {
      g_calls.push_back("opener.start");
      target->setActive(true);
    }
  };
  struct Starter : Ticker {
    using Ticker::Ticker;
    void start() override { g_calls.push_back(id + ".start"); }
  };
  GameObject* later = engine.createObject("later");
  later->addComponent<Starter>("later");  // first enabled here, before the opener
  later->setActive(false);
  GameObject* o = engine.createObject("opener");
  o->addComponent<Opener>()->target = later;
  g_calls.clear();
  engine.tick(1 / 60.f);
  // The later component was first enabled before the opener, so it is behind the start walk
  // when switched on: it starts next frame, and runs from then on.
  EXPECT_EQ(g_calls, (Calls{"opener.start", "a", "b", "c", "d", "e", "a.late", "b.late", "c.late",
                            "d.late", "e.late"}));
  g_calls.clear();
  engine.tick(1 / 60.f);
  ASSERT_FALSE(g_calls.empty());
  EXPECT_EQ(g_calls.front(), "later.start");
  EXPECT_EQ(updates(), (Calls{"a", "b", "c", "d", "e", "later"}));
}

}  // namespace
