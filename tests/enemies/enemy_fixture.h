// The real bike, race interface and weapons on a bare road (the combat fixture), with a finish
// marker, the level's traffic and its enemies built as the race scene builds them.
#pragma once

#include "combat/combat_fixture.h"
#include "engine/graphics.h"
#include "engine/inspector.h"
#include "engine/physics/physics.h"
#include "game/rider/turnLevelcontrols.h"
#include "game/world/laneTraffic.h"
#include "game/combat/jeepRockets.h"
#include "game/world/missionTargets.h"
#include "scenes/desert_parts.h"

namespace enemytest {

class EnemyFixture : public combattest::CombatFixture {
 protected:
  eng::GameObject* finish = nullptr;

  void SetUp() override {
    combattest::CombatFixture::SetUp();
    missionTargets::clearAll();
    auto content = extraContent;
    extraContent = [this, content](eng::Engine& e) {
      eng::Inspector::resetRace();  // as the race scene's builder does
      finish = e.createObject("finishLine");
      finish->tag = "Finish";
      finish->transform().setPosition({2.85f, -0.075f, 750});
      content(e);
      scenes::buildDesertTraffic(e);
      scenes::buildLevelEnemies(e);
    };
  }
  void TearDown() override {
    missionTargets::clearAll();
    combattest::CombatFixture::TearDown();
  }

  void holdBike() {
    body->setConstraints(eng::kFreezeAll);
    body->setVelocity({0, 0, 0});
  }
  // The bike stands still at `z` (same x), as if it had ridden there.
  void holdBikeAt(float z) {
    body->setConstraints(eng::kFreezeAll);
    body->setVelocity({0, 0, 0});
    const eng::Vec3 p = bikePos();
    body->setPosition({p.x, p.y, z});
    bikeObj->transform().setPosition({p.x, p.y, z});
    frames(1);
  }

  // Takes the level's traffic off the road, for tests that move the bike about.
  void clearTraffic() {
    std::vector<startMove*> cars;
    engine->findObjectsOfType<startMove>(cars, true);
    for (startMove* c : cars) engine->destroy(c->gameObject());
    if (eng::GameObject* x = engine->findIncludingInactive("crossroads")) engine->destroy(x);
    frames(1);
  }

  template <class T>
  T* find() const {
    return engine->findObjectOfType<T>(true);
  }
};

}  // namespace enemytest
