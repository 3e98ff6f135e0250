// The formulas the game relies on, and the random generator.
#include "engine/math.h"
#include "engine/random.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Ties go to the even neighbour: 1.5 and 2.5 both give 2, while 3.5 gives 4. The last pair passes
// for either sign of zero, since -0.0f compares equal to 0.
TEST(Maths, RoundingHalvesGoToEven) {
  const std::pair<float, int> cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {0.5f, 0},
                                         {1.5f, 2}, {2.4f, 2}, {2.6f, 3},   {-0.5f, 0}};
  for (auto [v, want] : cases) {
    EXPECT_EQ(eng::roundToInt(v), want) << v;
    EXPECT_EQ(eng::roundHalfEven(v), static_cast<float>(want)) << v;
  }
}

TEST(Maths, LerpAngleTakesTheShortWayRound) {
  struct C {
    float a, b, t, want;
  };
  // The result is a plus the shorter signed turn times t, with t held to 0..1 and no wrapping: 350
  // to 10 is +20, so halfway is 360, and 0 to 190 is -170, so halfway is -85.
  const C cases[] = {{350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 180, 0.5f, 90},
                     {0, 190, 0.5f, -85},  {0, 90, 2.0f, 90},  {0, 90, -1.0f, 0},
                     {720, 10, 1.0f, 730}};
  for (const C& c : cases) EXPECT_NEAR(eng::lerpAngle(c.a, c.b, c.t), c.want, 1e-3) << c.a << "->" << c.b;
  EXPECT_NEAR(eng::deltaAngle(350, 10), 20, 1e-4);
  EXPECT_NEAR(eng::deltaAngle(10, 350), -20, 1e-4);
}

TEST(Maths, MoveTowardsNeverPassesTheTarget) {
  EXPECT_FLOAT_EQ(eng::moveTowards(20, 150, 1), 21);
  EXPECT_FLOAT_EQ(eng::moveTowards(149.5f, 150, 1), 150);
  EXPECT_FLOAT_EQ(eng::moveTowards(170, 165, 1), 169);
  EXPECT_FLOAT_EQ(eng::moveTowards(5, 5, 1), 5);
  // The vector form must also land exactly on the target when the 0.5 left is less than the step
  // of 1.
  const eng::Vec3 v = eng::moveTowards({0, 0, 0}, {0, 0, 0.5f}, 1);
  EXPECT_FLOAT_EQ(v.z, 0.5f);
}

TEST(Maths, SmoothDampFollowsTheCriticallyDampedSpringWithoutOvershoot) {
  // One step by hand: T = 0.3, dt = 0.02, from 0 towards 10 at rest.
  float vel = 0;
  const float r = eng::smoothDamp(0, 10, vel, 0.3f, 0.02f);
  const float omega = 2 / 0.3f, x = omega * 0.02f;
  // k stands in for exp(-x). Here x is 0.133 and k about 0.875, which gives a velocity near 7.78
  // and a position near 0.08.
  const float k = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = -10, temp = (0 + omega * change) * 0.02f;
  EXPECT_NEAR(vel, (0 - omega * temp) * k, 1e-5);
  EXPECT_NEAR(r, 10 + (change + temp) * k, 1e-5);
  // Converges and never overshoots.
  float cur = 0;
  vel = 0;
  for (int i = 0; i < 500; ++i) {
    cur = eng::smoothDamp(cur, 10, vel, 0.3f, 0.02f);
    EXPECT_LE(cur, 10.0f);
  }
  EXPECT_NEAR(cur, 10, 1e-3);
  // Max speed limits the change per step.
  vel = 0;
  // Without the limit this first step would cover about 8, a hundred times the hand-worked one, so
  // staying under 1 shows that the limit acts.
  cur = eng::smoothDamp(0, 1000, vel, 0.3f, 0.02f, 5);
  EXPECT_LT(cur, 1.0f);
  // The angle form goes the short way round.
  vel = 0;
  // The angle is not wrapped: it climbs from 350 towards 370.
  const float a = eng::smoothDampAngle(350, 10, vel, 0.1f, 0.02f);
  EXPECT_GT(a, 350);
}

TEST(Random, RangesAndReplay) {
  eng::Random::seed(42);
  std::map<int, int> seen;
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 20000; ++i) {
    // The integer range leaves out its upper bound, so only 3 to 6 may appear.
    const int v = eng::Random::range(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);
    ++seen[v];
    const float f = eng::Random::range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    sawLow |= f < -0.99f;
    sawHigh |= f > 0.99f;
  }
  EXPECT_EQ(seen.size(), 4u);
  // 20000 draws over four values average 5000 each; 400 is more than six standard deviations.
  for (auto& [v, n] : seen) EXPECT_NEAR(n, 5000, 400) << v;
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(eng::Random::range(5, 5), 5);
  // A reversed integer range yields its first argument.
  EXPECT_EQ(eng::Random::range(5, 2), 5);
  EXPECT_EQ(eng::Random::range(2.0f, 2.0f), 2.0f);
  // The same seed replays the same numbers.
  eng::Random::seed(7);
  const int a1 = eng::Random::range(0, 1000);
  const float b1 = eng::Random::value();
  eng::Random::seed(7);
  // Replay holds only if the draws come in the same order after seeding.
  EXPECT_EQ(eng::Random::range(0, 1000), a1);
  EXPECT_EQ(eng::Random::value(), b1);
}

TEST(Rect, IsHalfOpen) {
  const eng::Rect r{0, 0, 10, 10};
  EXPECT_TRUE(r.contains({0, 0}));
  EXPECT_TRUE(r.contains({9.99f, 9.99f}));
  EXPECT_FALSE(r.contains({10, 5}));
  EXPECT_FALSE(r.contains({5, 10}));
}

}  // namespace
