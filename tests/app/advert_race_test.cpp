// An advert over a running race: the race stands still under it, the revive ring's real-time
// clock included, and rides on from where it stood once the advert closes.
#include "app/game.h"

#include "engine/engine.h"
#include "engine/time.h"
#include "game/rider/tiltControl.h"
#include "platform/main_thread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(AdvertOverARace, TheRaceStandsStillUntilTheAdvertCloses) {
  const fs::path dir = fs::temp_directory_path() / ("mm-advert-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  app::Options o;
  o.headless = true;
  o.dataDir = dir.string();
  o.level = 1;
  o.seed = 5;
  {
    app::Game game(o);
    std::string error;
    ASSERT_TRUE(game.start(error)) << error;
    auto frame = [&] {
      game.beforeTick();
      game.engine().tick(1.0f / 60.0f);
    };
    for (int i = 0; i < 60 * 10 && !tiltControl::startTiltAfterCam; ++i) frame();
    ASSERT_TRUE(tiltControl::startTiltAfterCam);
    eng::GameObject* bike = game.engine().findWithTag("Player");
    ASSERT_NE(bike, nullptr);

    auto& ads = game.headless()->doubles.ads;
    ads.holdOpen = true;  // as a scripted run holds it, until answered
    bool closed = false;
    ads.show(platform::AdKind::Interstitial, [&](platform::AdOutcome) { closed = true; });
    const float z = bike->transform().position().z;
    const double real = eng::Time::realtimeAsDouble();
    for (int i = 0; i < 60 * 7; ++i) frame();  // seven seconds of advert
    EXPECT_FLOAT_EQ(bike->transform().position().z, z);
    EXPECT_DOUBLE_EQ(eng::Time::realtimeAsDouble(), real);
    EXPECT_TRUE(ads.showing());

    ASSERT_TRUE(ads.answer(platform::AdOutcome::Skipped));
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(game.engine().suspended());
    EXPECT_GT(bike->transform().position().z, z + 5);  // riding on at speed
    EXPECT_NEAR(eng::Time::realtimeAsDouble() - real, 0.5, 0.02);
  }
  fs::remove_all(dir);
}

}  // namespace
