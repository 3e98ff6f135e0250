// Level layout: which road variant and hurdle set a level keeps, the slots, the fixed pieces and
// the dealing of hurdles onto free slots.
#include "game/levels/levelRules.h"
#include "game/world/hurdleManagement.h"
#include "game/world/rampManagment.h"
#include "track/track_fixture.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using track_test::TrackFixture;

// Four road variants, twelve hurdle sets (set k has `children[k]` hurdles) and five fixed pieces
// standing at distinct x and y, all as the scene builder lays them out.
struct Layout : TrackFixture {
  eng::GameObject* root = nullptr;
  hurdleManagement* hm = nullptr;
  std::vector<eng::GameObject*> variants, sets;
  std::vector<eng::Transform*> pieces;
  // Positions before the first frame moves the pieces, kept so that tests can tell whose x or y a
  // piece ended up with.
  std::vector<eng::Vec3> pieceStart;
  // Slots are counted in the set's own frame while the fixed pieces stand in world space. A
  // non-zero offset makes a mix-up of the two show: slot 187.5 is world z -572.5.
  static constexpr float kSetZ = -760;

  // Only lays the objects out. The choosing and dealing happen in the first frame, so a test must
  // call frames(1) before it reads any result. The default extraInSet of -1 matches no set, which
  // gives all twelve the same number of hurdles.
  void build(int level, int hurdlesPerSet = 8, int extraInSet = -1, int extraCount = 0) {
    setLevel(level);
    eng::Engine::BuildScope scope(engine);
    root = engine.createObject("track");
    hm = root->addComponent<hurdleManagement>();
    for (int i = 0; i < 4; ++i) {
      auto* v = engine.createObject("variant " + std::to_string(i), &root->transform());
      v->setActive(false);
      variants.push_back(v);
      hm->tracks.push_back(v);
    }
    for (int i = 0; i < 12; ++i) {
      auto* s = engine.createObject("set " + std::to_string(i), &root->transform());
      s->transform().setPosition({0, 0, kSetZ});
      s->setActive(false);
      int n = hurdlesPerSet + (i == extraInSet ? extraCount : 0);
      for (int k = 0; k < n; ++k) {
        auto* h = engine.createObject("hurdle " + std::to_string(k), &s->transform());
        // The starting z runs 0, 10, 20 and so on. For the counts used here none of these is a
        // slot, so a hurdle that was never dealt fails the slot checks, and one that must stay put
        // is known by its z.
        h->transform().setLocalPosition({1.0f + 0.1f * static_cast<float>(k), 0.2f, 10.0f * static_cast<float>(k)});
      }
      sets.push_back(s);
      hm->TotalHurdles.push_back(s);
    }
    for (int i = 0; i < 5; ++i) {
      auto* p = engine.createObject("piece " + std::to_string(i));
      // Each piece differs from the others in x, y and z, so a borrowed coordinate names its
      // source: piece 0 has x 1.5 and y 0.01, piece 1 has x 2.0 and y 0.02.
      eng::Vec3 at{1.5f + 0.5f * static_cast<float>(i), 0.01f * static_cast<float>(i + 1), 5000.0f + static_cast<float>(i)};
      p->transform().setPosition(at);
      pieces.push_back(&p->transform());
      pieceStart.push_back(at);
      hm->hurdles.push_back(&p->transform());
    }
  }

  // Local z of the switched-on hurdles in the level's set, in child order, which is the order they
  // are dealt in. Read only the chosen set after a frame: the first frame destroys the others,
  // though their pointers stay in the vector.
  std::vector<float> dealtZ() const {
    std::vector<float> z;
    for (eng::Transform* t : sets[static_cast<size_t>(levels::rules(hm->level).hurdleSet)]->transform().children())
      if (t->gameObject()->activeSelf()) z.push_back(t->localPosition().z);
    return z;
  }
  // Turns a piece's world z into the set's frame, so it compares directly with the slots the
  // hurdles use.
  float slotOf(int piece) const { return pieces[static_cast<size_t>(piece)]->position().z - kSetZ; }
};

// Level 4 keeps variant 3 and set 2. The losers must be gone from the engine, not merely inactive,
// hence the search that includes inactive objects.
TEST_F(Layout, TheChosenVariantAndSetAreSwitchedOnAndTheRestDestroyed) {
  build(4);
  frames(1);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("variant " + std::to_string(i));
    eng::GameObject* v = engine.findIncludingInactive("variant " + std::to_string(i));
    if (i == 3) {
      ASSERT_NE(v, nullptr);
      EXPECT_TRUE(v->activeSelf());
    } else {
      EXPECT_EQ(v, nullptr);
    }
  }
  EXPECT_EQ(hm->currentHurdle, sets[2]);
  EXPECT_TRUE(sets[2]->activeSelf());
  EXPECT_EQ(engine.findIncludingInactive("set 0"), nullptr);
  EXPECT_EQ(engine.findIncludingInactive("set 11"), nullptr);
  EXPECT_TRUE(hm->tracks.empty());
  EXPECT_TRUE(hm->TotalHurdles.empty());
}

// The last slot is 1375 / 62.5 = 22. Four of the 22 are held by pieces, which leaves exactly 18
// for the 18 hurdles.
TEST_F(Layout, Level3DealsOntoDistinctFreeSlotsWithTheFixedPiecesOnEveryThird) {
  build(3, 18);
  frames(1);
  std::vector<float> z = dealtZ();
  ASSERT_EQ(z.size(), 18u);
  std::set<float> distinct(z.begin(), z.end());
  EXPECT_EQ(distinct.size(), 18u);
  for (float v : z) {
    float k = v / 62.5f;
    EXPECT_FLOAT_EQ(k, std::round(k)) << v;
    EXPECT_GE(v, 62.5f);
    EXPECT_LE(v, 1375.0f);
    // Multiples of 62.5 are exact in a float, so comparing with == is sound here.
    EXPECT_FALSE(v == 187.5f || v == 375.0f || v == 562.5f || v == 750.0f) << "slot held by a piece: " << v;
  }
  // With 18 hurdles on 18 free slots every free slot is used.
  EXPECT_TRUE(hm->Zpos.empty());
  EXPECT_EQ(hm->totalPosition, 0);
  // Pieces 0..3 on slots 3, 6, 9, 12 (in the set's frame); 2 and 3 borrow the x of 0 and 1.
  EXPECT_FLOAT_EQ(slotOf(0), 187.5f);
  EXPECT_FLOAT_EQ(slotOf(1), 375.0f);
  EXPECT_FLOAT_EQ(slotOf(2), 562.5f);
  EXPECT_FLOAT_EQ(slotOf(3), 750.0f);
  EXPECT_FLOAT_EQ(pieces[2]->position().x, pieceStart[0].x);
  // Only x is borrowed on this level; the piece keeps its own y.
  EXPECT_FLOAT_EQ(pieces[2]->position().y, pieceStart[2].y);
  EXPECT_FLOAT_EQ(pieces[3]->position().x, pieceStart[1].x);
  // The fifth piece has no slot on this level and must not move.
  EXPECT_EQ(pieces[4]->position(), pieceStart[4]);
  // Hurdles keep their own x and y.
  auto& kids = sets[2]->transform().children();
  for (size_t k = 0; k < kids.size(); ++k) {
    EXPECT_FLOAT_EQ(kids[k]->localPosition().x, 1.0f + 0.1f * static_cast<float>(k));
    EXPECT_FLOAT_EQ(kids[k]->localPosition().y, 0.2f);
  }
}

TEST_F(Layout, HurdlesAreDealtInChildOrderEachOverTheSlotsStillFree) {
  // Replay the draws: the free slots of level 1 are 14 slots of 62.5 minus 3, 6, 9 and 12.
  const uint32_t seed = 1234;
  std::vector<float> free;
  for (int k = 1; k <= 14; ++k)
    if (k % 3 != 0 || k > 12) free.push_back(62.5f * static_cast<float>(k));
  ASSERT_EQ(free.size(), 10u);
  eng::Random::seed(seed);
  std::vector<float> expected;
  // Seven draws, with n falling from 10 to 4 to match the slots left. Erasing keeps the remaining
  // slots in order, so an index picks the same slot here as in the component, and hm->Zpos must
  // end up equal to this list.
  for (int n = 10; n > 10 - 7; --n) {
    int i = eng::Random::range(0, n);
    expected.push_back(free[static_cast<size_t>(i)]);
    free.erase(free.begin() + i);
  }
  build(1, 7);
  // Seeded again after the build so that the dealing starts from the same random state as the
  // replay. Any other draw made in the frame before the dealing would shift the whole sequence.
  eng::Random::seed(seed);
  frames(1);
  EXPECT_EQ(dealtZ(), expected);
  // Ten free slots less seven hurdles.
  EXPECT_EQ(hm->totalPosition, 3);
  EXPECT_EQ(hm->Zpos, free);
}

// Piece 2 takes the first place, with both x and y of piece 0, and piece 0 moves to the third, the
// reverse of level 3.
TEST_F(Layout, Level6SwapsPieces0And2AlongTheRoad) {
  build(6);
  frames(1);
  // Spacing 100: slots 3, 6, 9, 12 are z 300, 600, 900, 1200 in the set's frame.
  EXPECT_FLOAT_EQ(slotOf(2), 300);
  EXPECT_FLOAT_EQ(pieces[2]->position().x, pieceStart[0].x);
  EXPECT_FLOAT_EQ(pieces[2]->position().y, pieceStart[0].y);
  EXPECT_FLOAT_EQ(slotOf(1), 600);
  EXPECT_FLOAT_EQ(slotOf(0), 900);
  EXPECT_FLOAT_EQ(pieces[0]->position().x, pieceStart[0].x);
  EXPECT_FLOAT_EQ(slotOf(3), 1200);
  EXPECT_FLOAT_EQ(pieces[3]->position().x, pieceStart[1].x);
}

struct NoLayout : Layout, ::testing::WithParamInterface<int> {};

// These levels leave the hurdles at the z they were built with and keep no list of free slots.
TEST_P(NoLayout, MovesOnlyTheFixedPieces) {
  const int level = GetParam();
  build(level);
  frames(1);
  auto& kids = sets[static_cast<size_t>(levels::rules(level).hurdleSet)]->transform().children();
  for (size_t k = 0; k < kids.size(); ++k)
    EXPECT_FLOAT_EQ(kids[k]->localPosition().z, 10.0f * static_cast<float>(k));
  EXPECT_TRUE(hm->Zpos.empty());
  // World positions, not slots. Piece 2 takes x and y from piece 0, piece 3 takes only x from
  // piece 1, and piece 4 mixes x of piece 1 with y of piece 3, ending at (2.0, 0.04, -450).
  const eng::Vec3 want[5] = {
      {pieceStart[0].x, pieceStart[0].y, 0},
      {pieceStart[1].x, pieceStart[1].y, -300},
      {pieceStart[0].x, pieceStart[0].y, -600},
      {pieceStart[1].x, pieceStart[3].y, 300},
      {pieceStart[1].x, pieceStart[3].y, -450},
  };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pieces[static_cast<size_t>(i)]->position(), want[i]) << "piece " << i;
}

INSTANTIATE_TEST_SUITE_P(Levels, NoLayout, ::testing::Values(7, 8, 9, 10, 15, 16));

TEST_F(Layout, HurdlesBeyondTheSlotsAreSwitchedOff) {
  build(1, 10, 0, 2);  // twelve hurdles for ten slots
  frames(1);
  auto& kids = sets[0]->transform().children();
  ASSERT_EQ(kids.size(), 12u);
  // Dealing follows child order, so the hurdles left without a slot are the last ones, 10 and 11.
  EXPECT_FALSE(kids[10]->gameObject()->activeSelf());
  EXPECT_FALSE(kids[11]->gameObject()->activeSelf());
  EXPECT_EQ(dealtZ().size(), 10u);
}

TEST_F(Layout, SwitchesOnThePlayerAndRivalsWhenPresent) {
  setLevel(1);
  eng::GameObject* bike = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    bike = engine.createObject("bike");
    bike->setActive(false);
    auto* hmOnly = engine.createObject("track")->addComponent<hurdleManagement>();
    // No variants, sets or pieces are given either, so the frame must also get by with empty
    // lists.
    hmOnly->player = bike;  // the rivals and coin rows are absent
  }
  frames(1);
  EXPECT_TRUE(bike->activeSelf());
}

// The ramp road: entries 0 and 1 on slots 12 and 16, the rest dealt onto the other 23.
struct RampRoad : TrackFixture {};

TEST_F(RampRoad, FixedRampsOnSlots12And16AndTheRestOnDistinctFreeSlots) {
  rampManagment* rm = nullptr;
  eng::GameObject* parent = nullptr;
  {
    eng::Engine::BuildScope scope(engine);
    parent = engine.createObject("Ramp road");
    parent->setActive(false);
    rm = engine.createObject("ramps")->addComponent<rampManagment>();
    rm->hurdlesParent = parent;
    for (int i = 0; i < 10; ++i) {
      auto* r = engine.createObject("Ramp " + std::to_string(i), &parent->transform());
      // Neither y 0.7 nor z -5 is a dealt value, so a ramp left untouched fails the checks below.
      // The x of each ramp is kept.
      r->transform().setLocalPosition({1.4f + 0.1f * static_cast<float>(i), 0.7f, -5});
      rm->hurdles.push_back(&r->transform());
    }
  }
  frames(1);
  EXPECT_TRUE(parent->activeSelf());
  EXPECT_EQ(rm->hurdles[0]->localPosition(), (eng::Vec3{1.4f, 0, 3900}));
  EXPECT_FLOAT_EQ(rm->hurdles[1]->localPosition().z, 5050);
  std::set<float> all;
  std::set<float> slots;
  // Slots count from 0 here: 0 to 15 lie 300 apart up to 4800, and 16 to 24 go on 250 apart up to
  // 7050. Slot 12 is therefore 300 * 13 = 3900 and slot 16 is 5050.
  for (int k = 0; k < 25; ++k) slots.insert(k < 16 ? 300.0f * (k + 1) : 4800.0f + 250.0f * (k - 15));
  for (auto* t : rm->hurdles) {
    EXPECT_FLOAT_EQ(t->localPosition().y, 0);
    EXPECT_TRUE(slots.count(t->localPosition().z)) << t->localPosition().z;
    all.insert(t->localPosition().z);
  }
  // Equal sizes mean no two ramps share a slot, the two fixed ones included.
  EXPECT_EQ(all.size(), rm->hurdles.size());
  // The fixed ramps take 2 of the 25 slots and the other eight ramps are dealt onto the 23 left,
  // so 15 stay free.
  EXPECT_EQ(rm->totalPosition, 23 - 8);
  EXPECT_EQ(rm->Zpos.size(), 15u);
}

}  // namespace
