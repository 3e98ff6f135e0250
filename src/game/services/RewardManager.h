// The reward dispatcher of rewarded adverts: an offer button first says which reward the next
// advert pays (`_ID`, through idSetter), the advert is shown, and when it has been watched to
// the end the operation registered for that kind runs. Screens register the kinds they pay
// while they are live; the kinds of the race and of the daily rewards register the same way.
#pragma once

#include <functional>

class RewardManager {
 public:
  // Reward kinds 0 to 9; the ones the garage and level selection pay:
  static constexpr int kShopItem = 1;     // the shop's selected item
  static constexpr int kUnlockLevel = 2;  // the level offered on the level strip
  static constexpr int kUnlockHarley = 9; // the harley

  static inline int _ID = -1;  // the kind the next rewarded advert pays

  using Handler = std::function<void()>;
  // Installs the handler of `kind` and returns a token; clearHandler with that token removes it
  // unless another owner has installed a newer one since.
  static int setHandler(int kind, Handler h);
  static void clearHandler(int kind, int token);
  static bool hasHandler(int kind);

  // Pays the reward of `_ID` now; false when no handler is registered for it.
  static bool rewardEarned();
  // `_ID` = kind, then asks for a rewarded advert and pays the reward when it is earned.
  static void showRewardedFor(int kind);
};
