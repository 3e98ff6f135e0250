#include "app/controller.h"

#include "app/ui_probe.h"
#include "engine/engine.h"
#include "engine/time.h"
#include "game/rider/bikeRider.h"

namespace app {

namespace {

// Buttons that tap an on-screen button, by the operations their clicks are bound to. The first
// one that is live wins, so one controller button can serve two screens (start pauses the race
// and resumes it from the pause panel).
struct TapMapping {
  std::string_view button;
  std::initializer_list<std::string_view> operations;
};
const TapMapping kTaps[] = {
    {"start", {"Paused", "resumeFtn"}},
    {"leftshoulder", {"shieldFtn", "shieldBtnClicked"}},
    // In an open supply panel Y buys with cash and the right shoulder asks for the advert.
    {"y", {"purchasePack", "BoostClick"}},
    {"rightshoulder", {"watchAmmoAd", "watchBoostAd", "WeaponFire"}},
    {"rightstick", {"SlowMotion"}},
    // The d-pad steers with left and right; up and down swing the melee weapon left and right.
    {"dpup", {"AxeAttack_Left"}},
    {"dpdown", {"AxeAttack_Right"}},
};

// Keys that stand for controller buttons, so a keyboard reaches every race control too.
struct KeyMapping {
  eng::Key key;
  std::string_view button;
};
const KeyMapping kKeys[] = {
    {eng::Key::J, "a"},  // punch
    {eng::Key::K, "x"},  // kick
};

// The centre of a rider button (GUI coordinates, origin top-left) as a touch point.
std::optional<eng::Vec2> centreOf(const eng::Rect& r) {
  if (r.width <= 0 || r.height <= 0) return std::nullopt;
  const eng::Vec2 c = r.center();
  return eng::Vec2{c.x, static_cast<float>(eng::Screen::height()) - c.y};
}

// The riding one: the bike hides the other rider at its start.
const bikeRider* activeRider(eng::Engine& e) { return e.findObjectOfType<bikeRider>(); }

}  // namespace

std::optional<eng::Vec2> ControllerButtons::punchPoint() const {
  const bikeRider* r = activeRider(engine_);
  return r ? centreOf(r->punchButton()) : std::nullopt;
}

std::optional<eng::Vec2> ControllerButtons::kickPoint() const {
  const bikeRider* r = activeRider(engine_);
  return r ? centreOf(r->kickButton()) : std::nullopt;
}

bool ControllerButtons::hold(Held& h, std::optional<eng::Vec2> at, bool down) {
  if (!down) {
    if (!h.down) return false;
    h.releaseWanted = true;
    return true;
  }
  if (!at) return false;
  touches_.down(h.finger, *at);
  h.at = *at;
  h.down = true;
  h.releaseWanted = false;
  h.stepAtPress = -1;
  return true;
}

bool ControllerButtons::button(std::string_view name, bool down) {
  // Punch and kick only while their buttons show (racing); otherwise A presses what the keys
  // have focused, as the window maps it to a key.
  const bool attacks = !down || engine_.find("punchButton") != nullptr;
  if (name == "a") return hold(punch_, down && attacks ? punchPoint() : std::nullopt, down);
  if (name == "x") return hold(kick_, down && attacks ? kickPoint() : std::nullopt, down);
  for (const TapMapping& m : kTaps) {
    if (m.button != name) continue;
    if (!down) return false;  // taps act on the press; the release has nothing to do
    for (std::string_view op : m.operations)
      if (eng::GameObject* b = probe::findButton(engine_, op)) {
        if (onTap) onTap(op);
        probe::pressButton(engine_, b);
        return true;
      }
    return false;
  }
  return false;
}

void ControllerButtons::beforeTick() {
  const auto& held = engine_.stagedInput().held;
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    const bool down = held[static_cast<size_t>(kKeys[i].key)];
    if (down != keysDown_[i]) button(kKeys[i].button, down);
    keysDown_[i] = down;
  }
  // The rider reads touches in its physics steps, and a frame may run none: a press is let go
  // only once a step has seen it (or at once while time stands still, as nothing will).
  const int64_t steps = eng::Time::stepCount();
  for (Held* h : {&punch_, &kick_}) {
    if (!h->down) continue;
    if (h->stepAtPress < 0) h->stepAtPress = steps;
    if (h->releaseWanted && (steps > h->stepAtPress || eng::Time::timeScale() == 0)) {
      touches_.up(h->finger, h->at);
      h->down = h->releaseWanted = false;
    }
  }
  if (!touches_.any()) return;
  touches_.emit(scratch_);
  auto& staged = engine_.stagedInput().touches;
  staged.insert(staged.end(), scratch_.begin(), scratch_.end());
}

}  // namespace app
