#include "app/autopilot_supplies.h"

#include "engine/engine.h"
#include "engine/time.h"
#include "game/combat/searchInapp.h"
#include "game/combat/weaponAI.h"
#include "game/levels/levelRules.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/turnLevelcontrols.h"
#include "platform/services.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace app {

namespace {
// Frames to give an advert asked for to end and pay before the panel is answered otherwise.
constexpr int kAdvertWait = 90;
// Frames between closing a panel and opening one again.
constexpr int kPanelCooldown = 120;

// Whether `b` lies in the supply panel named `panel`.
bool under(const eng::Button* b, std::string_view panel) {
  for (const eng::Transform* t = b->transform().parent(); t; t = t->parent())
    if (t->gameObject()->name == panel) return true;
  return false;
}
}  // namespace

bool advertOnScreen() {
  platform::Advertising* ads = platform::services().ads;
  return ads && ads->showing();
}

bool rewardedAdvertReady() {
  platform::Advertising* ads = platform::services().ads;
  return ads && ads->isAvailable(platform::AdKind::Rewarded);
}

void Supplies::scan(eng::Engine& e) {
  const levels::LevelRules& rules = levels::rules(platform::prefs().getInt("levels"));
  const levels::Enemies& row = rules.enemies;
  needsRounds_ = row.jeep || row.targetCars || row.gangsters;
  needsShields_ = row.jeep || row.helicopter || row.bombStrike;
  missionGun_ = rules.mission != levels::Mission::none;
  needsBoosts_ = row.targetCars;
  answering_ = Panel::None;
  adWait_ = 0;
  adAsked_ = banking_ = false;
  cooldown_ = 0;
  adverts_ = packs_ = banks_ = 0;
  for (eng::Ref<eng::Button>* r : {&fire_, &shield_, &boost_, &pause_, &resume_, &adRounds_, &adBoost_, &buyRounds_,
                                   &buyMissiles_, &buyShields_, &close_[0], &close_[1], &close_[2],
                                   &close_[3]})
    r->reset();
  if (!active()) return;
  std::vector<eng::Button*> buttons;
  e.findObjectsOfType<eng::Button>(buttons, true);
  for (eng::Button* b : buttons) {
    const std::string& name = b->gameObject()->name;
    if (b->isBoundTo("WeaponFire")) fire_ = b;
    if (b->isBoundTo("shieldBtnClicked") || b->isBoundTo("shieldFtn")) shield_ = b;
    if (b->isBoundTo("Paused")) pause_ = b;
    if (b->isBoundTo("resumeFtn")) resume_ = b;
    if (b->isBoundTo("watchAmmoAd")) adRounds_ = b;
    if (b->isBoundTo("watchBoostAd")) adBoost_ = b;
    if (b->isBoundTo("BoostClick")) boost_ = b;
    if (name == "bullet_coin") buyRounds_ = b;
    if (name == "missile_coin") buyMissiles_ = b;
    if (name == "shield_coin") buyShields_ = b;
    if (b->isBoundTo("closeBundle")) {
      if (under(b, "ammoPanel")) close_[0] = b;
      if (under(b, "missilePanel")) close_[1] = b;
      if (under(b, "shieldPanel")) close_[2] = b;
      if (under(b, "boostPanel")) close_[3] = b;
    }
  }
}

Supplies::Panel Supplies::openPanel() const {
  if (weaponAI::ammoBundleOpened) return Panel::Ammo;
  if (weaponAI::missileBundleOpened) return Panel::Missile;
  if (weaponAI::shieldBundleOpened) return Panel::Shield;
  if (weaponAI::boostBundleOpened) return Panel::Boost;
  return Panel::None;
}

eng::Button* Supplies::live(const eng::Ref<eng::Button>& b) const {
  eng::Button* p = b.get();
  return p && p->gameObject()->activeInHierarchy() && p->canInteract() ? p : nullptr;
}

int Supplies::storedCash() const { return platform::prefs().getInt("cash"); }

int Supplies::raceBalance() const {
  const weaponAI* w = weaponAI::instance;
  return w && w->bikeID == 0 ? turnLevelcontrols::score : heavyBikeTurnControls::score;
}

Supplies::Action Supplies::answer(Panel p) {
  if (p != answering_) {
    answering_ = p;
    adAsked_ = false;
    adWait_ = 0;
  }
  // An advert on screen covers the game: wait for it to end.
  if (advertOnScreen()) return {};
  // The panel's advert first (it costs nothing), asked for once; it pays on a later frame.
  Action act;
  auto advert = [&](const eng::Ref<eng::Button>& button) {
    eng::Button* ad = live(button);
    if (!ad || !takesAdverts_ || (!adAsked_ && !rewardedAdvertReady())) return false;
    if (!adAsked_) {
      adAsked_ = true;
      adWait_ = kAdvertWait;
      ++adverts_;
      act.tap = ad;
      return true;
    }
    return adWait_-- > 0;  // waiting for it to pay
  };
  // Then a pack for cash when it is wanted and the stored cash pays for it, else Close.
  const bool paysPack = storedCash() >= searchInapp::kPackPrice;
  auto buyOrClose = [&](const eng::Ref<eng::Button>& buy, bool wanted, const eng::Ref<eng::Button>& close) {
    if (eng::Button* b = wanted && paysPack ? live(buy) : nullptr) {
      ++packs_;
      return Action{b};
    }
    return Action{live(close)};
  };
  switch (p) {
    case Panel::Ammo:
      if (advert(adRounds_)) return act;
      return buyOrClose(buyRounds_, missionGun_, close_[0]);
    case Panel::Missile:
      return buyOrClose(buyMissiles_, missionGun_, close_[1]);
    case Panel::Shield:
      return buyOrClose(buyShields_, true, close_[2]);
    case Panel::Boost:
      if (!live(close_[3])) return {nullptr, true};  // the advert paid and hid the panel
      if (needsBoosts_ && advert(adBoost_)) return act;
      return {live(close_[3])};
    case Panel::None:
      break;
  }
  return {};
}

Supplies::Action Supplies::next(const Situation& s) {
  if (!active()) return {};
  const Panel open = openPanel();
  if (open != Panel::None) {
    cooldown_ = kPanelCooldown;
    return answer(open);
  }
  answering_ = Panel::None;
  // Paused to bank the balance: ride on.
  if (banking_) {
    if (endlessmodeGraphics::gameMode != endlessmodeGraphics::kPause) {
      banking_ = false;
    } else {
      if (advertOnScreen()) return {};
      return {live(resume_)};
    }
  }
  if (cooldown_ > 0) {
    --cooldown_;
    return {};
  }
  if (!s.racing || s.airborne || endlessmodeGraphics::gameMode != endlessmodeGraphics::kIdle)
    return {};
  const weaponAI* w = weaponAI::instance;
  if (!w) return {};

  auto& prefs = platform::prefs();
  const int price = searchInapp::kPackPrice;
  const bool canPay = storedCash() >= price;
  const bool canBank = takesAdverts_ && !canPay && raceBalance() >= price;
  const bool missiles = w->pistolSelected > 1;
  const int rounds = prefs.getInt(missiles ? "missile" : "ammos");
  // The advert offer of the ammunition panel is there until its rounds are paid.
  const eng::GameObject* offer = w->bulletBundel.get();
  const bool advert = takesAdverts_ && !missiles && offer && offer->activeSelf();

  // What a panel would be opened for now.
  const bool wantRounds = needsRounds_ && s.targetLeft && rounds <= 0 &&
                          (advert || (missionGun_ && (canPay || canBank)));
  // On a gun mission the cash goes on rounds first.
  const bool wantShield = needsShields_ && !s.shieldOn && prefs.getInt("shields") <= 0 &&
                          (canPay || canBank) && (!missionGun_ || rounds > 0 || !s.targetLeft);
  // A car hunt keeps a boost in stock, from the boost panel's advert.
  const bool wantBoost = needsBoosts_ && takesAdverts_ && s.targetLeft && !s.boosting &&
                         prefs.getInt("boosts") <= 0;
  if (!wantRounds && !wantShield && !wantBoost) return {};
  if (s.threatNear) return {};  // the panel would pause the race into the hit

  // The panels charge the stored cash: pause a moment to store the race's balance first.
  const bool buying = wantRounds ? !advert : wantShield;
  if (buying && canBank) {
    if (eng::Button* b = live(pause_)) {
      banking_ = true;
      ++banks_;
      return {b};
    }
    return {};
  }
  cooldown_ = kPanelCooldown;
  return {wantRounds ? live(fire_) : wantShield ? live(shield_) : live(boost_)};
}

}  // namespace app
