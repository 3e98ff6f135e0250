/*
 * Sells packs of supplies for cash. A button press enters at purchasePack, which sizes the pack
 * from the selected button's name; purchaseWithCoins turns the same name into a profile entry, and
 * the static buy takes the money and adds the units. During a race buy also charges the rider's
 * running score and then closes the panel concerned or restarts the rider, according to the entry
 * bought.
 */
#include "game/combat/searchInapp.h"

#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "game/cameras/PhycamViews.h"
#include "game/combat/weaponAI.h"
#include "game/profile/profile.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/revivePlayer.h"
#include "game/rider/turnLevelcontrols.h"
#include "platform/services.h"

namespace {
namespace key = profile::key;

struct Pack {
  std::string_view button;
  std::string_view entry;
};
constexpr Pack kPacks[] = {
    {"boost_coin", key::boosts},   {"helmet_coin", key::helmets}, {"timer_coin", key::timers},
    {"shield_coin", key::shields}, {"bullet_coin", key::ammos},   {"missile_coin", key::missile},
};
}  // namespace

searchInapp::searchInapp() {
  defineOp("purchasePack", [this] { purchasePack(); });
}

searchInapp::~searchInapp() {
  // Another instance may have taken the slot since, so it is cleared only if it still points here.
  if (instance == this) instance = nullptr;
}

void searchInapp::awake() {
  instance = this;
  if (inRace()) startRoutine(findPlayer());
}

// A scene counts as a race when its name contains "desert"; under another name there is neither
// the player search nor the in-race payment.
bool searchInapp::inRace() {
  return eng::Engine::current().scenes().activeName().find("desert") != std::string::npos;
}

// The bike may be built after this component: look for it a second after creation and then
// every second until it is there.
eng::Routine searchInapp::findPlayer() {
  while (!player) {
    co_await eng::waitSeconds{1};
    player = eng::Engine::current().findWithTag("Player");
  }
}

int searchInapp::packFor(std::string_view name) const {
  if (name == "boost_coin") return boostPack;
  if (name == "helmet_coin") return helmetPack;
  if (name == "timer_coin") return timerPack;
  if (name == "shield_coin") return shieldPack;
  if (name == "bullet_coin") return bulletPack;
  if (name == "missile_coin") return missilePack;
  return 0;
}

void searchInapp::purchasePack() {
  eng::GameObject* b = eng::EventSystem::currentSelectedGameObject();
  const int n = b ? packFor(b->name) : 0;
  // An unknown button, or none, buys 1 unit of whatever entry was recognised last.
  purchaseWithCoins(n > 0 ? n : 1);
}

void searchInapp::purchaseWithCoins(int amount) {
  if (eng::GameObject* b = eng::EventSystem::currentSelectedGameObject())
    for (const Pack& p : kPacks)
      if (b->name == p.button) entry = p.entry;
  buy(entry, amount);
}

bool searchInapp::buy(std::string_view entry, int amount) {
  auto& prefs = platform::prefs();
  const int cash = prefs.getInt(key::cash);
  // Too little cash leaves before anything is stored: 499 buys nothing, 500 buys a pack and leaves
  // 0.
  if (cash < kPackPrice) return false;
  prefs.setInt(key::cash, cash - kPackPrice);
  prefs.save();
  profile::addInt(entry, amount);
  if (!inRace()) return true;

  // In a race the rider's running balance is what pause and the result store back as "cash":
  // it pays too, or the next store would hand the money back.
  weaponAI* w = weaponAI::instance;
  (w && w->bikeID == 0 ? turnLevelcontrols::score : heavyBikeTurnControls::score) -= kPackPrice;
  if (entry == key::helmets) {
    if (auto* r = revivePlayer::instance) r->reStartPlayer();
  } else if (entry == key::boosts) {
    if (w) {
      // The gauge is filled at once, on top of the units stored in the profile.
      if (auto* fg = w->boostFG.get()) fg->setFillAmount(1);
      w->closeBundle();
    }
  } else if (entry == key::timers) {
    if (auto* v = PhycamViews::instance) {
      if (auto* fg = v->timerFG.get()) fg->setFillAmount(1);
      v->closeTimerBundle();
    }
  } else if (w) {
    w->closeBundle();
  }
  return true;
}
