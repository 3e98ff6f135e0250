// The gangsters: the swing, its re-arming after a crash, death by a shot (once), the ragdoll,
// the reward, and the roadside helpers.
#include "enemies/enemy_fixture.h"
#include "engine/animation.h"
#include "game/combat/gangsters.h"
#include "game/combat/scorePopupText.h"
#include "game/rider/scorePopups.h"

#include <vector>

namespace enemytest {
namespace {

// Holds the bike still on level 6, puts one gangster at a chosen distance from it, and reads his
// flags, his animation and the score as frames pass. Several tests then move him, shoot him or let
// the bike go. Others need only a race, or none: the popups that are used again, the speed table
// and the fire barrels.
class Gangsters : public EnemyFixture {
 protected:
  // Belongs to the race that gangsterRace built and is null until then.
  gangsters* g = nullptr;

  // The first gangster, moved `ahead` units in front of the bike in its lane.
  void gangsterRace(float ahead) {
    race(6);
    holdBike();
    std::vector<gangsters*> all;
    engine->findObjectsOfType<gangsters>(all, true);
    ASSERT_FALSE(all.empty());
    g = all.front();
    const eng::Vec3 me = bikePos();
    g->transform().setPosition({me.x, 0, me.z + ahead});
    // He acts on his distance in his own update, so a frame must pass before a test looks at him.
    frames(1);
  }
  bool swinging() const { return g->getComponent<eng::Animation>()->isPlaying("axeAttack"); }
};

TEST_F(Gangsters, TheLevelHasThemInTheLanesAndNoneElsewhere) {
  race(6);
  std::vector<eng::GameObject*> found;
  engine->findAllWithTag("Gangster", found);
  EXPECT_EQ(found.size(), 8u);
  for (eng::GameObject* o : found) {
    const float x = o->transform().position().x;
    EXPECT_TRUE(x > 1.3f && x < 4.3f) << x;
    EXPECT_EQ(o->layer(), 11);  // the bike's forward probe sees them
  }
  // The next race must not carry any over from level 6.
  race(5);
  EXPECT_EQ(engine->findWithTag("Gangster"), nullptr);
}

TEST_F(Gangsters, HeSwingsOnceWithinTenUnitsAndAgainOnlyAfterTheRiderCrashed) {
  gangsterRace(10.5f);
  EXPECT_FALSE(swinging());
  // True while the swing is still to come, and false once it has been used.
  EXPECT_TRUE(g->playOnce);
  // From 10.5 to 9.5 units, just across the limit of ten.
  g->transform().setPosition(g->transform().position() - eng::Vec3{0, 0, 1});
  frames(1);
  EXPECT_TRUE(swinging());
  EXPECT_FALSE(g->isWalking);
  gameSeconds(0.7f);
  // Walking is resumed by 0.7 s; the end of the clip is looked for only a second later.
  EXPECT_TRUE(g->isWalking);
  gameSeconds(1);
  EXPECT_FALSE(swinging());
  EXPECT_FALSE(g->playOnce);  // no second swing
  rider->crash = true;
  frames(1);
  // The crash only re-arms him; the swing itself comes once the flag is down again, as he is still
  // within reach.
  EXPECT_TRUE(g->playOnce);
  rider->crash = false;
  frames(1);
  EXPECT_TRUE(swinging());
}

TEST_F(Gangsters, AShotKillsHimOnceIntoARagdollForFifty) {
  gangsterRace(20);
  eng::GameObject* body = g->itself.get();
  ASSERT_NE(body, nullptr);
  const int score = heavyBikeTurnControls::score;
  w->pistolDamage("pistol", weaponAI::kPistolRange);  // the shot picks the nearest gangster
  // True while he can still be killed. Death clears it, and that keeps a second shot from paying
  // again.
  EXPECT_FALSE(g->collideOnce);
  EXPECT_EQ(heavyBikeTurnControls::score, score + 50);
  ASSERT_TRUE(g->ragdoll_rigid);
  EXPECT_FLOAT_EQ(g->ragdoll_rigid->getComponent<eng::RigidBody>()->velocity().z, 10);  // bike 1
  std::vector<scorePopupText*> popups;
  engine->findObjectsOfType<scorePopupText>(popups);
  // Only active popups are found by default, so the idle copies made ahead do not count.
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0]->text, "+50");
  // His body is removed by the end of the frame, not at the moment of the shot.
  frames(1);
  EXPECT_FALSE(g->itself);  // removed
  // A second shot at the dying gangster does nothing.
  g->gangsterDeath();
  EXPECT_EQ(heavyBikeTurnControls::score, score + 50);
  // The ragdoll tumbles for six seconds, the popup for its lifetime; then both are gone.
  ASSERT_TRUE(g->ragdoll);
  EXPECT_TRUE(g->ragdoll->activeInHierarchy());
  gameSeconds(gangsters::kRagdollFor + 0.1f);
  // Passes whether the ragdoll was destroyed or only switched off; the Ref is tested first so that
  // a destroyed one is not touched.
  EXPECT_FALSE(g->ragdoll && g->ragdoll->activeInHierarchy());
  popups.clear();
  engine->findObjectsOfType<scorePopupText>(popups);
  EXPECT_TRUE(popups.empty());
}

TEST_F(Gangsters, TheRagdollWearsHisClothes) {
  gangsterRace(20);
  std::vector<eng::MeshRenderer*> his;
  // The same named part is searched in the living body and in the ragdoll, so the first renderer
  // of one answers to the first of the other.
  g->itself->find("biker_fat-022")->getComponentsInChildren<eng::MeshRenderer>(his, true);
  ASSERT_FALSE(his.empty());
  eng::Material marked;  // told apart from the ragdoll's own
  his.front()->material = &marked;
  g->gangsterDeath();
  ASSERT_TRUE(g->ragdoll_rigid);
  std::vector<eng::MeshRenderer*> worn;
  g->ragdoll_rigid->find("biker_fat-022")->getComponentsInChildren<eng::MeshRenderer>(worn, true);
  ASSERT_FALSE(worn.empty());
  // Compared by address: a material that merely looks alike would not pass.
  EXPECT_EQ(worn.front()->material, &marked);
}

// The race's score popups are copies used again: more at once than were made ahead adds one.
TEST_F(Gangsters, ScorePopupsAreUsedAgainOnceDone) {
  race(6);
  auto count = [&](bool includeInactive) {
    std::vector<scorePopupText*> all;
    engine->findObjectsOfType<scorePopupText>(all, includeInactive);
    return all.size();
  };
  // Everything made ahead, idle copies included; the tests below are relative to it and hold for
  // any pool size.
  const size_t made = count(true);
  ASSERT_GT(made, 0u);
  EXPECT_EQ(count(false), 0u);
  // Runs one time more than there are copies: with 4 made, 5 are shown and the last needs a new
  // one.
  for (size_t i = 0; i <= made; ++i)
    EXPECT_TRUE(scorePopups::show(*engine, "scorePopup", {0, 1, static_cast<float>(i)}, "+7", eng::Color::white()));
  EXPECT_EQ(count(false), made + 1);
  EXPECT_EQ(count(true), made + 1);
  std::vector<scorePopupText*> shown;
  engine->findObjectsOfType<scorePopupText>(shown);
  for (scorePopupText* p : shown) EXPECT_EQ(p->text, "+7");
  gameSeconds(shown.front()->lifetime + 0.1f);
  EXPECT_EQ(count(false), 0u);
  EXPECT_TRUE(scorePopups::show(*engine, "scorePopup", {0, 1, 0}, "+9", eng::Color::white()));
  // The total has not grown, so this popup took a copy that was done.
  EXPECT_EQ(count(true), made + 1);
  // An unknown popup name is reported by the result.
  EXPECT_FALSE(scorePopups::show(*engine, "noSuchPopup", {0, 1, 0}, "+9", eng::Color::white()));
}

TEST_F(Gangsters, TheRagdollSpeedFollowsTheBikeNumber) {
  const struct {
    int bike;
    float speed;
  } cases[] = {{1, 10}, {2, 10}, {3, 35}, {4, 35}, {7, 35}, {5, 40}, {6, 40}, {8, 40},
               {9, 45}, {10, 50}, {0, 12}, {11, 12}};
  // The 12 is the fallback, given back for bikes 0 and 11, outside 1 to 10. It differs from each
  // speed in the table, so the two cannot be confused.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(gangsters::forceSpeedFor(c.bike, 12), c.speed) << c.bike;
}

TEST_F(Gangsters, RidingIntoOneCrashesTheBikeThroughTheShield) {
  gangsterRace(3);
  heavyBikeTurns::shieldOn = true;
  // gangsterRace left the bike frozen, and it must be free to ride into him.
  body->setConstraints(eng::kFreezeNone);
  body->setVelocity({0, 0, 20});
  // At 20 units a second this is up to 8 units of road, with the gangster only 3 away.
  gameSeconds(0.4f);
  EXPECT_TRUE(heavyBikeTurnControls::isdead || heavyBikeTurns::isdead);
}

TEST_F(Gangsters, RoadsideThingsAreRetiredTenUnitsBehindThePlayer) {
  // A negative distance puts him behind the bike; 9.5 is still inside the limit, and the 0.6 below
  // makes it 10.1.
  gangsterRace(-9.5f);
  EXPECT_TRUE(g->gameObject()->activeSelf());
  g->transform().setPosition(g->transform().position() - eng::Vec3{0, 0, 0.6f});
  frames(1);
  EXPECT_FALSE(g->gameObject()->activeSelf());
}

TEST_F(Gangsters, TheFireBarrelsCrackleOnlyWithTheSoundOn) {
  for (int off : {0, 1}) {
    // Set before the race is built, since the barrels look at it when they start.
    prefs.setInt("SoundOff", off);
    race(6);
    fireSound* f = find<fireSound>();
    ASSERT_NE(f, nullptr);
    auto* a = f->getComponent<eng::AudioSource>();
    EXPECT_EQ(a->enabled(), off == 0);
    EXPECT_EQ(a->isPlaying(), off == 0);
    // The static is shared by the barrels; after the silent race it must be empty although the
    // race before had filled it.
    EXPECT_EQ(static_cast<bool>(fireSound::audioSource), off == 0);  // the last barrel started
  }
}

}  // namespace
}  // namespace enemytest
