// The reward dispatcher of rewarded adverts. Every offer button first says which reward the next
// advert pays (`_ID`, through idSetter) and then asks for a rewarded advert; when an advert has
// been watched to the end, OnEndRewardedAds pays the kind that is set at that moment. The kind
// stays set afterwards, so the last offer pressed decides.
//
// Kind 0 (500 cash) is paid here; the others act on a live component of the screen that shows
// the offer, which registers its operation while it is alive (setHandler / clearHandler).
#pragma once

#include "engine/component.h"

#include <functional>
#include <vector>

class RewardManager {
 public:
  // Reward kinds 0 to 9.
  static constexpr int kCash = 0;          // 500 cash
  static constexpr int kShopItem = 1;      // the shop's selected item
  static constexpr int kUnlockLevel = 2;   // the level offered on the level strip
  static constexpr int kHelmet = 3;        // one helmet in the revival's helmet panel
  static constexpr int kAmmo = 4;          // three rounds
  static constexpr int kBoost = 5;         // one boost
  static constexpr int kNothing = 6;       // pays nothing
  static constexpr int kTimers = 7;        // three slow-motion charges
  static constexpr int kDoubleCoins = 8;   // twice the level's coins
  static constexpr int kUnlockHarley = 9;  // the harley
  static constexpr int kKinds = 10;
  static constexpr int kCashReward = 500;

  static inline int _ID = -1;  // the kind the next rewarded advert pays

  using Handler = std::function<void()>;
  // Installs the handler of `kind` and returns a token; clearHandler with that token removes it
  // unless another owner has installed a newer one since.
  static int setHandler(int kind, Handler h);
  static void clearHandler(int kind, int token);
  static bool hasHandler(int kind);

  // A rewarded advert ran to its end: pays the reward of `_ID` and, when a reward of a known
  // kind was paid, sends "Reward_Completed". False when nothing was paid (kind 6, a kind outside
  // 0..9, or a kind whose screen is not alive).
  static bool OnEndRewardedAds();
  // An offer: `_ID` = kind, then a rewarded advert; the reward is paid when it is earned.
  static void showRewardedFor(int kind);
};

// The reward kinds one component pays, registered for its lifetime: a member of the component,
// filled at creation, cleared with it.
class RewardHandlers {
 public:
  RewardHandlers() = default;
  RewardHandlers(const RewardHandlers&) = delete;
  RewardHandlers& operator=(const RewardHandlers&) = delete;
  ~RewardHandlers();
  void add(int kind, RewardManager::Handler h);

 private:
  struct Entry {
    int kind, token;
  };
  std::vector<Entry> entries_;
};

// On each rewarded-advert button: `SetMyId` says which reward the next advert pays; `watchAd`
// does that and asks for the advert (what an offer button is bound to).
class idSetter : public eng::Component {
 public:
  ENG_COMPONENT(idSetter)
  int rewardId = RewardManager::kCash;  // the kind this button offers (editor value)
  idSetter();
  static void SetMyId(int id);
  void watchAd() { RewardManager::showRewardedFor(rewardId); }
};
