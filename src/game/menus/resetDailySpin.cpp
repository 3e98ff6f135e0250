/*
 * Runs a spin as a chain of steps across frames, joined by flags and routines. startSpinner() sets
 * MainMenuScript::bonusGiven, which refuses further spins; slowDown() brakes the strip while
 * update() watches its speed and calls stopped() once. From there the prize is paid at once, and
 * flyOut(), typing() and flyBack() only present it. All paths from stopped() lead to
 * resetParent(), which restores the strip and schedules giveBonusbool() to lift the lock, so a new
 * way out must go there too. The tiles wrap themselves on triggers, and spinStripView only reads
 * positions.
 */
#include "game/menus/resetDailySpin.h"

#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/ui/ui.h"
#include "game/menus/MainMenuScript.h"
#include "game/menus/menuKit.h"
#include "game/profile/profile.h"
#include "platform/services.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
namespace key = profile::key;
using eng::Vec3;

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }
}  // namespace

// ---- resetDailySpin ----

resetDailySpin::resetDailySpin() {
  // These names are the ones invoke() is given below, so they must match.
  defineOp("startSpinner", [this] { startSpinner(); });
  defineOp("resetParent", [this] { resetParent(); });
  defineOp("giveBonusbool", [this] { giveBonusbool(); });
}

void resetDailySpin::awake() {
  if (auto* s = getComponent<eng::AudioSource>()) s->setEnabled(menus::soundOn());
  swipeValue = 1;
  childs.clear();
  // Remembers the tiles so that resetParent() can put each one back.
  if (auto* p = parent.get())
    for (eng::Transform* c : p->transform().children()) childs.emplace_back(c->gameObject());
}

eng::RigidBody* resetDailySpin::body() const { return getComponent<eng::RigidBody>(); }

void resetDailySpin::startSpinner() {
  // Tested before the tickets, so a press during a running spin costs nothing and brings up no
  // ticket notice.
  if (MainMenuScript::bonusGiven) return;
  auto& p = platform::prefs();
  if (p.getInt(key::tickets) <= 0) {
    if (auto* m = mainmenu.get()) m->insufficientTicketFtn();
    return;
  }
  MainMenuScript::bonusGiven = true;
  profile::addInt(key::tickets, -1);
  // The ticket is taken and saved before the strip moves.
  p.save();

  // Of the 20 draws, 0, 8 and 16 give entry 0, but only 4 and 12 give entry 4: entries 0 to 3 have
  // a 15% chance each, entries 4 to 7 have 10%.
  const Launch l = kLaunches[eng::Random::range(0, 20) % 8];
  force = l.force;
  velocity = l.velocity;
  dragWaitTime = l.dragWaitTime;
  if (eng::RigidBody* rb = body()) {
    rb->setDrag(0);
    // After a 90-pixel swipe swipeValue is -90, so a launch velocity of -20 becomes -20 - 30 =
    // -50. Negative x is the strip's rolling direction.
    rb->setVelocity({velocity + swipeValue / 3, 0, 0});
    rb->addForce(Vec3{-1, 0, 0} * (force + swipeValue / 3), eng::ForceMode::Force);
  }
  startRoutine(slowDown());
  start_ = true;
  profile::addInt(key::ticketUsed, 1);
}

eng::Routine resetDailySpin::slowDown() {
  // One step at once: the launch has only just been set and reads as moving.
  for (;;) {
    // The launch's own wait sets how hard it brakes: at 0.25 s the drag grows by 0.025 four times
    // a second, or 0.1 per second.
    co_await eng::waitSeconds{dragWaitTime};
    eng::RigidBody* rb = body();
    // stopped() zeroes the velocity, and the next wake-up ends the routine here. The longest wait,
    // 0.4 s, is shorter than the 1 s idle delay after a reset, so this routine doesn't reach into
    // the next spin.
    if (!rb || rb->speed() <= 0) co_return;
    rb->setDrag(rb->drag() + kDragStep);
  }
}

bool resetDailySpin::swipe(float startX, float endX) {
  const float dx = startX - endX;
  // Exactly 30 pixels is not yet a swipe.
  if (!(dx > kSwipePixels || dx < -kSwipePixels)) return false;
  // Both directions give a negative value, so the strip rolls the same way whichever way the
  // finger went.
  swipeValue = -std::fabs(dx);
  // The result tells that the touch was a swipe, even if startSpinner() then refuses to spin.
  startSpinner();
  return true;
}

void resetDailySpin::update() {
  // Swipes count while the spin panel is up (the strip lives in the menu scene all along).
  const MainMenuScript* m = mainmenu.get();
  if (m && m->spinPanelActive) {
    for (const eng::Touch& t : eng::Input::touches()) {
      const Vec3 at{t.position.x, t.position.y, 0};
      if (t.phase == eng::TouchPhase::Began) {
        fp = lp = at;
      } else if (t.phase == eng::TouchPhase::Moved) {
        lp = at;
      } else if (t.phase == eng::TouchPhase::Ended) {
        lp = at;
        swipe(fp.x, lp.x);
      }
    }
  }
  if (start_) {
    eng::RigidBody* rb = body();
    // A missing body counts as stopped, so the spin still comes to an end. start_ is cleared in
    // stopped(), which therefore runs once per spin.
    if (!rb || rb->speed() <= kStopSpeed) stopped();
  }
}

void resetDailySpin::stopped() {
  start_ = false;
  if (eng::RigidBody* rb = body()) {
    // Halts the remaining creep of up to 0.05 units/s, so the tile under the pointer stays the one
    // that is paid.
    rb->setVelocity({0, 0, 0});
    rb->setDrag(0);
  }
  eng::GameObject* from = pointer.get();
  eng::RaycastHit hit;
  eng::GameObject* tile = nullptr;
  if (from && eng::Physics::raycast(from->transform().position(), {0, 0, 1}, hit, kPrizeRay) && hit.collider)
    tile = hit.collider->gameObject();
  // The ray may meet some other collider; only an object with a spinChild is a prize.
  if (!tile || !tile->getComponent<spinChild>()) {
    // No tile under the pointer: nothing is paid and the wheel goes back to idle.
    eng::logLine("spin wheel: no prize under the pointer");
    // Returning without this would leave bonusGiven set and block further spins.
    resetParent();
    return;
  }
  wonTile = tile;
  menus::show(ticketImage, false);
  moveTowardTarget = true;
  // Taken before flyOut() moves the tile, since flyBack() needs the place to return to.
  startingPosOfChild = tile->transform().position();
  startRoutine(flyOut());
  // A tile without a readable amount still makes its flight, which leads to the reset, but without
  // the reward sound.
  if (!pay(tile)) return;
  if (auto* s = getComponent<eng::AudioSource>(); s && rewardSound && menus::soundOn()) s->playOneShot(rewardSound);
}

// The first match wins, so the order of the tests decides what a name with two of the words pays.
std::optional<std::string_view> resetDailySpin::prizeKey(std::string_view name) {
  if (contains(name, "boost")) return key::boosts;
  if (contains(name, "bullet")) return key::ammos;
  if (contains(name, "timer")) return key::timers;
  if (contains(name, "helmet")) return key::helmets;
  if (contains(name, "cash")) return key::cash;
  if (contains(name, "shield")) return key::shields;
  return std::nullopt;
}

std::optional<int> resetDailySpin::prizeAmount(std::string_view s) {
  int v = 0;
  const char* b = s.data();
  // from_chars doesn't accept a leading plus sign, so it is stepped over: "+500" gives 500.
  if (!s.empty() && s.front() == '+') ++b;
  auto [p, ec] = std::from_chars(b, s.data() + s.size(), v);
  // The whole text must be used up: "500x" stops at the x and gives nullopt, as does a lone "+".
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string resetDailySpin::wonMessage(std::string_view tileName, int amount) {
  if (contains(tileName, "cash")) return "You have won " + std::to_string(amount) + " Coins !!";
  return "You have won " + std::to_string(amount) + " " + std::string(tileName) + "!!";
}

bool resetDailySpin::pay(eng::GameObject* tile) {
  const auto& kids = tile->transform().children();
  const std::optional<int> amount = kids.empty() ? std::nullopt : prizeAmount(kids[0]->gameObject()->name);
  if (!amount) {
    eng::logLine("spin wheel: tile " + tile->name + " has no whole-number amount");
    return false;
  }
  amountOfBonus = *amount;
  // A tile name with no known kind adds nothing to the profile but still counts as paid, so sound
  // and message follow.
  if (const auto k = prizeKey(tile->name)) profile::addInt(*k, amountOfBonus);
  platform::prefs().save();
  return true;
}

eng::Routine resetDailySpin::flyOut() {
  while (moveTowardTarget) {
    eng::GameObject* tile = wonTile.get();
    eng::GameObject* to = target.get();
    // Without a tile or a target there is nothing to show; the reset still has to run to free the
    // wheel.
    if (!tile || !to) {
      moveTowardTarget = false;
      resetParent();
      co_return;
    }
    eng::Transform& t = tile->transform();
    const Vec3 goal = to->transform().position();
    // From 3.2 units away the steps leave 2.2, 1.2 and 0.2, and the last is within kNear.
    if (eng::distance(t.position(), goal) > kNear) {
      t.setPosition(eng::moveTowards(t.position(), goal, kFlyStep));
    } else {
      menus::show(firework, true);
      moveTowardOriginal = true;
      moveTowardTarget = false;
      bonusWonText = wonMessage(tile->name, amountOfBonus);
      textAdded.clear();
      menus::setText(bonusText, "");
      // Two typing routines would both append to textAdded and mix their letters.
      if (typingRuns_) stopRoutine(typing_);
      typing_ = startRoutine(typing());
      typingRuns_ = true;
      startRoutine(flyBack());
      co_return;
    }
    co_await eng::waitSeconds{kFlyOutEvery};
  }
}

// Types one character per 0.05 s: "You have won 500 Coins !!" has 25 and takes about 1.25 s, well
// inside the 2.5 s before the tile flies back.
eng::Routine resetDailySpin::typing() {
  for (char c : bonusWonText) {
    textAdded += c;
    menus::setText(bonusText, textAdded);
    co_await eng::waitSeconds{kTypeEvery};
  }
  typingRuns_ = false;
}

eng::Routine resetDailySpin::flyBack() {
  co_await eng::waitSeconds{kShowMessage};
  while (moveTowardOriginal) {
    menus::show(firework, false);
    eng::GameObject* tile = wonTile.get();
    if (!tile) break;
    eng::Transform& t = tile->transform();
    // The tile may stop up to half a unit short; resetParent() sets it exactly on its starting
    // place.
    if (eng::distance(t.position(), startingPosOfChild) <= kNear) break;
    t.setPosition(eng::moveTowards(t.position(), startingPosOfChild, kFlyStep));
    co_await eng::waitSeconds{kFlyBackEvery};
  }
  moveTowardOriginal = false;
  menus::setText(bonusText, "");
  invoke("resetParent", kResetDelay);
}

void resetDailySpin::resetParent() {
  // A message still being typed would otherwise go on writing to bonusText after the reset.
  if (typingRuns_) stopRoutine(typing_);
  typingRuns_ = false;
  menus::show(ticketImage, true);
  transform().setLocalPosition(kStartPosition);
  if (eng::RigidBody* rb = body()) {
    rb->setVelocity({0, 0, 0});
    // The body takes its position from the transform, so the transform has to be set first.
    rb->setPosition(transform().position());
  }
  // Tiles that wrapped during the roll have moved along the strip, so each returns to the local
  // position its awake() recorded.
  for (const auto& c : childs)
    if (eng::GameObject* g = c.get())
      if (auto* s = g->getComponent<spinChild>()) g->transform().setLocalPosition(s->startingPos);
  if (auto* a = getComponent<eng::Animation>()) a->play("spinReturn", eng::PlayMode::StopAll);
  invoke("giveBonusbool", kIdleDelay);
}

void resetDailySpin::giveBonusbool() { MainMenuScript::bonusGiven = false; }

// ---- spinChild ----

void spinChild::awake() {
  // Local to the parent, so it stays valid while the strip rolls.
  startingPos = transform().localPosition();
  if (auto* s = getComponent<eng::AudioSource>(); s && !menus::soundOn()) s->setEnabled(false);
}

void spinChild::wrap() {
  eng::Transform& t = transform();
  // The strip rolls toward negative x, so a tile that leaves that end rejoins 33 units further
  // along positive x, keeping the strip endless.
  t.setLocalPosition(t.localPosition() + Vec3{kWrap, 0, 0});
}

void spinChild::onTriggerEnter(eng::Collider& other) {
  const std::string& n = other.gameObject()->name;
  if (n == "reset") {
    wrap();
  } else if (n == "soundTrigger") {
    // awake() disables the source when sound is off, so the enabled test keeps the tick silent.
    if (auto* s = getComponent<eng::AudioSource>(); s && s->enabled() && tringSound) s->playOneShot(tringSound);
  }
}

// ---- spinStripView ----

void spinStripView::lateUpdate() {
  eng::GameObject* p = pointer.get();
  if (!p) return;
  const Vec3 origin = p->transform().position();
  for (const Pair& pair : tiles) {
    eng::GameObject* tile = pair.tile.get();
    eng::RectTransform* w = pair.widget.get();
    if (!tile || !w) continue;
    const Vec3 d = tile->transform().position() - origin;
    // A tile crossing an end of the window shows only its part inside, without its caption.
    const float centre = d.x * pixelsPerUnit;
    // With the default sizes a tile centred at 520 spans 444 to 596 and is cut at 560: its widget
    // is 116 wide and centred at 502.
    const float left = std::max(centre - tileWidth / 2, -halfWidth);
    const float right = std::min(centre + tileWidth / 2, halfWidth);
    // For a tile wholly outside the window the clamped edges meet or cross, so it is hidden.
    const bool inView = right > left;
    w->gameObject()->setActive(inView);
    if (!inView) continue;
    w->anchoredPosition = {(left + right) / 2, d.y * pixelsPerUnit};
    w->sizeDelta.x = right - left;
    // A won tile shrinks as it rises to be shown, so it fits between the strip and the title.
    const float raised = std::clamp(d.y / kShownHeight, 0.0f, 1.0f);
    // Raised by 1.25 units, half of kShownHeight, a tile is drawn at 0.9 of its size; from 2.5
    // units up it stays at 0.8.
    const float scale = 1 - (1 - kShownScale) * raised;
    w->transform().setLocalScale({scale, scale, 1});
    // The half-unit margin keeps rounding in the subtraction from hiding the caption of an uncut
    // tile.
    const bool whole = right - left >= tileWidth - 0.5f;
    for (eng::Transform* c : w->transform().children()) c->gameObject()->setActive(whole);
  }
}
