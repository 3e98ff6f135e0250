/*
 * Tells the rival which side the player is on by turning the player's position into the rival's
 * own frame each frame. The result goes out as three flags on script1, one of them set at a time,
 * which its lane rules read, and as the fighter's left flag.
 */
#include "game/rivals/newPlayerDetection.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "game/combat/knockOutControl.h"
#include "game/rivals/newLevelHarley.h"

void newPlayerDetection::start() {
  childName = "opponentFatguy";
  if (!script1) script1 = getComponent<newLevelHarley>();
  if (!otherTransform) otherTransform = gameObject()->engine().findWithTag("Player");
  if (eng::Transform* t = transform().find(childName)) fighter_ = t->gameObject()->getComponent<knockOutControl>();
  if (!script1) eng::logLine("newPlayerDetection: no newLevelHarley on " + gameObject()->name);
}

void newPlayerDetection::update() {
  eng::GameObject* other = otherTransform.get();
  if (!script1 || !other) return;
  const eng::Vec3 p = transform().inverseTransformPoint(other->transform().position());
  newLevelHarley& s = *script1;
  if (p.x < -kSide) {
    // The player got outside a left-edge rival, so the rival drops back 5 and retakes its edge at
    // 0.95.
    if (leftBike && s.FollowPlayer) {
      const eng::Vec3 r = transform().position();
      transform().setPosition({0.95f, r.y, r.z - 5});
    }
    s.playerLeftSide = true;
    s.playerRightSide = s.playerAhead = false;
    if (fighter_) fighter_->left = false;
  } else if (p.x > kSide) {
    if (!leftBike && s.FollowPlayer) {
      const eng::Vec3 r = transform().position();
      transform().setPosition({4.75f, r.y, r.z - 5});
    }
    s.playerRightSide = true;
    s.playerLeftSide = s.playerAhead = false;
    if (fighter_) fighter_->left = true;
  } else {
    // The fighter's left flag is not touched here, so it keeps the last side seen.
    s.playerAhead = true;
    s.playerLeftSide = s.playerRightSide = false;
  }
}
