// Objects, transforms, lookups and scenes.
#include "engine/engine.h"
#include "engine/inspector.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace {

using eng::Engine;
using eng::GameObject;
using eng::Vec3;

void expectVec(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Transform, WorldValuesComposeThroughTheHierarchy) {
  Engine e;
  GameObject* bike = e.createObject("bike");
  GameObject* rider = e.createObject("rider", &bike->transform());
  bike->transform().setPosition({2, 0, -900});
  bike->transform().setEulerAngles({0, 90, 0});
  bike->transform().setLocalScale({2, 2, 2});
  rider->transform().setLocalPosition({0, 1, 1});
  // Yaw 90 turns local forward (+z) into world +x.
  expectVec(rider->transform().position(), {2 + 2, 2, -900});
  expectVec(rider->transform().forward(), {1, 0, 0});
  // Re-parenting keeps the world pose by default.
  rider->transform().setParent(nullptr);
  expectVec(rider->transform().position(), {4, 2, -900});
  expectVec(rider->transform().lossyScale(), {2, 2, 2});
  EXPECT_EQ(e.roots().size(), 2u);
  // Moving the parent moves the child and flags it as moved.
  rider->transform().setParent(&bike->transform());
  rider->transform().clearMoved();
  bike->transform().translate({0, 0, 10}, eng::Space::World);
  EXPECT_TRUE(rider->transform().moved());
  expectVec(rider->transform().position(), {4, 2, -890});
  expectVec(rider->transform().inverseTransformPoint(rider->transform().position()), {0, 0, 0});
}

struct EulerCase {
  Vec3 euler;
  Vec3 forward;
  Vec3 up;
};
class EulerConvention : public ::testing::TestWithParam<EulerCase> {};
TEST_P(EulerConvention, AppliesZThenXThenY) {
  const auto& c = GetParam();
  const eng::Quat q = eng::euler(c.euler);
  expectVec(q * eng::vec3::forward, c.forward);
  expectVec(q * eng::vec3::up, c.up);
  // Round trip through euler angles.
  const eng::Quat back = eng::euler(eng::eulerAngles(q));
  EXPECT_LT(eng::angle(q, back), 0.01f);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, EulerConvention,
    ::testing::Values(EulerCase{{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},   // yaw right
                      EulerCase{{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // pitch nose down
                      EulerCase{{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},  // roll left
                      // z first, then x, then y: roll 90 then yaw 90
                      EulerCase{{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},
                      EulerCase{{270, 90, 0}, {0, 1, 0}, {-1, 0, 0}},
                      EulerCase{{30, 200, 10}, eng::euler(30, 200, 10) * eng::vec3::forward,
                                eng::euler(30, 200, 10) * eng::vec3::up}));

// Turns about one axis take a shortcut; replays depend on it giving the general product's
// values to the last bit.
TEST(EulerConvention, OneAxisTurnsMatchTheFullProductExactly) {
  const auto product = [](Vec3 d) {
    const eng::Quat qx = glm::angleAxis(d.x * eng::kDeg2Rad, Vec3{1, 0, 0});
    const eng::Quat qy = glm::angleAxis(d.y * eng::kDeg2Rad, Vec3{0, 1, 0});
    const eng::Quat qz = glm::angleAxis(d.z * eng::kDeg2Rad, Vec3{0, 0, 1});
    return qy * qx * qz;
  };
  for (const float a : {0.0f, 7.5f, -33.3f, 90.0f, 181.0f, -720.25f, 1e-3f})
    for (const Vec3 d : {Vec3{a, 0, 0}, Vec3{0, a, 0}, Vec3{0, 0, a}}) {
      const eng::Quat q = eng::euler(d), p = product(d);
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(q[i]), std::bit_cast<uint32_t>(p[i])) << d.x << " " << d.y << " " << d.z << " [" << i << "]";
    }
}

// An animation holding its pose writes the same local values every frame: that must not count
// as a move (which re-syncs colliders and dirties the children), while a real change does.
TEST(Transform, WritingTheValueItHasIsNoMove) {
  Engine e;
  GameObject* arm = e.createObject("arm");
  GameObject* hand = e.createObject("hand", &arm->transform());
  eng::Transform& t = arm->transform();
  t.setLocalPosition({1, 2, 3});
  t.setLocalRotation(eng::euler(10, 20, 30));
  t.setLocalScale({1, 2, 1});
  (void)hand->transform().position();
  t.clearMoved();
  hand->transform().clearMoved();
  t.changeLocalPosition({1, 2, 3});
  t.changeLocalRotation(eng::euler(10, 20, 30));
  t.changeLocalScale({1, 2, 1});
  EXPECT_FALSE(t.moved());
  EXPECT_FALSE(hand->transform().moved());
  t.changeLocalRotation(eng::euler(10, 20, 31));
  EXPECT_TRUE(t.moved());
  EXPECT_TRUE(hand->transform().moved());
  expectVec(hand->transform().position(), t.position());
}

TEST(Lookup, ByNameTagChildIndexAndPath) {
  Engine e;
  GameObject* root = e.createObject("bikeParent");
  root->tag = "Player";
  GameObject* rider = e.createObject("Player", &root->transform());
  GameObject* model = e.createObject("biker-v3", &rider->transform());
  GameObject* hidden = e.createObject("hidden", &root->transform());
  hidden->tag = "Player";
  hidden->setActive(false);

  EXPECT_EQ(e.find("biker-v3"), model);
  EXPECT_EQ(e.find("bikeParent/Player/biker-v3"), model);
  EXPECT_EQ(e.find("/bikeParent/Player"), rider);
  EXPECT_EQ(root->find("Player/biker-v3"), model);
  EXPECT_EQ(root->child(0), rider);
  EXPECT_EQ(root->child(5), nullptr);
  EXPECT_EQ(&model->transform().root()->gameObject()->transform(), &root->transform());
  EXPECT_EQ(e.find("hidden"), nullptr);  // inactive: not found by name
  EXPECT_EQ(e.findIncludingInactive("hidden"), hidden);
  EXPECT_EQ(root->find("hidden"), hidden);  // child paths see inactive ones
  std::vector<GameObject*> tagged;
  e.findAllWithTag("Player", tagged);
  EXPECT_EQ(tagged, std::vector<GameObject*>{root});  // the inactive one is not seen
  EXPECT_EQ(e.find("nothing"), nullptr);
  EXPECT_EQ(e.find(""), nullptr);
  EXPECT_EQ(e.find("bikeParent/none/biker-v3"), nullptr);
  EXPECT_EQ(e.findWithTag("none"), nullptr);
}

// A scene is first drawn after its components have started and run a frame: drawn in the
// frame it is built in, everything would show as built, before its set-up placed and hid it.
TEST(Scenes, ANewSceneIsDrawnOnlyOnceItsComponentsHaveRun) {
  struct Started : eng::Component {
    bool ran = false;
    void update() override { ran = true; }
  };
  struct Window : eng::FrontEnd {
    std::vector<bool> drawnAfterRun;
    void draw(Engine& en) override {
      GameObject* o = en.find("thing");
      drawnAfterRun.push_back(o && o->getComponent<Started>()->ran);
    }
  };
  Engine e;
  Window w;
  e.setFrontEnd(&w);
  e.scenes().registerScene("race", 0, [](Engine& en) { en.createObject("thing")->addComponent<Started>(); });
  e.tick(1 / 60.f);  // nothing loaded: drawn as ever
  ASSERT_EQ(w.drawnAfterRun.size(), 1u);
  ASSERT_TRUE(e.scenes().load("race"));
  e.tick(1 / 60.f);  // built at the end of this frame: not drawn
  EXPECT_TRUE(e.freshScene());
  EXPECT_EQ(w.drawnAfterRun.size(), 1u);
  e.tick(1 / 60.f);
  EXPECT_FALSE(e.freshScene());
  ASSERT_EQ(w.drawnAfterRun.size(), 2u);
  EXPECT_TRUE(w.drawnAfterRun.back());
  e.setFrontEnd(nullptr);
}

TEST(Scenes, LoadReplacesObjectsAtTheEndOfTheFrameAndKeepsSurvivors) {
  Engine e;
  int builds = 0;
  e.scenes().registerScene("menu", 0, [&](Engine& en) {
    ++builds;
    en.createObject("menuThing");
  });
  e.scenes().registerScene("desert", 1, [](Engine& en) { en.createObject("road"); });
  GameObject* keeper = e.createObject("keeper");
  keeper->dontDestroyOnLoad = true;
  ASSERT_TRUE(e.scenes().load("menu"));
  EXPECT_EQ(e.find("menuThing"), nullptr);  // not until the end of the frame
  e.tick(1 / 60.f);
  EXPECT_NE(e.find("menuThing"), nullptr);
  EXPECT_EQ(e.scenes().activeName(), "menu");
  ASSERT_TRUE(e.scenes().load(1));
  e.tick(1 / 60.f);
  EXPECT_EQ(e.find("menuThing"), nullptr);
  EXPECT_NE(e.find("road"), nullptr);
  EXPECT_NE(e.find("keeper"), nullptr);
  EXPECT_EQ(e.scenes().activeIndex(), 1);
  // Unknown scenes are refused and change nothing.
  EXPECT_FALSE(e.scenes().load("nowhere"));
  EXPECT_FALSE(e.scenes().load(7));
  EXPECT_EQ(e.scenes().loadAsync("nowhere"), nullptr);
  e.tick(1 / 60.f);
  EXPECT_EQ(e.scenes().activeName(), "desert");
  // An asynchronous load reports progress over its frames.
  auto load = e.scenes().loadAsync("menu", 4);
  ASSERT_TRUE(load);
  float last = -1;
  for (int i = 0; i < 3; ++i) {
    e.tick(1 / 60.f);
    EXPECT_FALSE(load->isDone);
    EXPECT_GT(load->progress, last);
    last = load->progress;
  }
  e.tick(1 / 60.f);
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(e.scenes().activeName(), "menu");
  EXPECT_EQ(builds, 2);
}

TEST(Prefabs, InstantiateBuildsAFreshTreeAtThePose) {
  Engine e;
  e.registerPrefab("smoke", [](Engine& en) {
    GameObject* r = en.createObject("smoke");
    en.createObject("puff", &r->transform());
    return r;
  });
  GameObject* a = e.instantiate("smoke", {1, 2, 3}, eng::euler(0, 90, 0));
  GameObject* b = e.instantiate("smoke", {0, 0, 0}, eng::kIdentity);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  expectVec(a->transform().position(), {1, 2, 3});
  EXPECT_NE(a->find("puff"), nullptr);
  EXPECT_EQ(e.instantiate("nothing", {}, eng::kIdentity), nullptr);
}

TEST(Inspector, ReadsAndWritesSharedFieldsByName) {
  static bool flag = false;
  static int count = 3;
  static float speed = 0.003f;
  static std::string mode = "Idle";
  eng::InspectorFields f{{"t.flag", &flag}, {"t.count", &count}, {"t.speed", &speed}, {"t.mode", &mode}};
  EXPECT_EQ(eng::Inspector::get("t.flag"), "false");
  EXPECT_TRUE(eng::Inspector::set("t.flag", "true"));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(eng::Inspector::set("t.count", "-7"));
  EXPECT_EQ(count, -7);
  EXPECT_FALSE(eng::Inspector::set("t.count", "7x"));
  EXPECT_EQ(count, -7);
  EXPECT_EQ(eng::Inspector::get("t.speed"), "0.003");
  EXPECT_TRUE(eng::Inspector::set("t.mode", "Pause"));
  EXPECT_EQ(mode, "Pause");
  EXPECT_FALSE(eng::Inspector::get("t.none").has_value());
  EXPECT_FALSE(eng::Inspector::set("t.none", "1"));
}

TEST(Inspector, ResetPutsRaceFieldsBackAndKeepsProcessFieldsUntilAFreshStart) {
  static bool dead = false;
  static int score = 0;
  static std::string mode = "Idle";
  static int openings = 0;
  eng::InspectorFields race{{"r.dead", &dead}, {"r.score", &score}, {"r.mode", &mode}};
  eng::InspectorFields process{eng::Keep::process, {{"r.openings", &openings}}};
  EXPECT_EQ(eng::Inspector::keepOf("r.dead"), eng::Keep::race);
  EXPECT_EQ(eng::Inspector::keepOf("r.openings"), eng::Keep::process);

  dead = true, score = 1435, mode = "LevelComplete", openings = 2;
  eng::Inspector::resetRace();
  EXPECT_FALSE(dead);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(mode, "Idle");
  EXPECT_EQ(openings, 2);  // cycles from race to race
  eng::Inspector::resetAll();
  EXPECT_EQ(openings, 0);
}

}  // namespace
