#include "game/services/playServices.h"

#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/log.h"
#include "engine/ui/ui.h"
#include "game/profile/profile.h"
#include "game/services/gameServices.h"
#include "platform/services.h"

namespace {

namespace key = profile::key;
using Ids = GPGSIds;

eng::InspectorFields fields{eng::Keep::process, {{"playservices.setPosition", &playservices::setPosition}}};

platform::GamesService* games() { return platform::services().games; }

void setShown(const eng::Ref<eng::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->setActive(on);
}

}  // namespace

// ---- achievementsPreference ----

bool achievementsPreference::setUp() {
  auto& p = platform::prefs();
  if (p.hasKey(key::firstTime)) return false;
  p.setString(key::firstTime, "false");
  for (std::string_view k : {key::totalOpponentCrashed, key::boostTimerUsed, key::opponentCrashedUsingPistol,
                             key::opponentCrashedUsingShotgun, key::opponentCrashedUsingAxe, key::ownBikeCostume,
                             key::helmetUsed, key::ticketUsed, key::shieldUsed, key::noOfScorePosted})
    p.setInt(k, 0);
  p.setFloat(key::totalDistanceCovered, 0.0f);
  profile::setFlag(key::shotgunUnlocked, false);
  profile::setFlag(key::fireStormDestroyed, false);
  return true;
}

// ---- gamePlayService ----

gamePlayService::gamePlayService() {
  defineOp("checkAchievement", [this] { checkAchievement(); });
  defineOp("postLeaderboardScoreFtn", [this] { postLeaderboardScoreFtn(); });
}

void gamePlayService::awake() {
  instance = this;
  gameservices::setAchievementCheck([] {
    if (instance) instance->checkAchievement();
  });
}

void gamePlayService::onDestroy() {
  if (instance == this) instance = nullptr;
}

std::vector<const char*> gamePlayService::achievementsDue() {
  auto& p = platform::prefs();
  const auto atLeast = [&p](std::string_view k, int n) { return p.getInt(k) >= n; };
  std::vector<const char*> due;
  const auto rule = [&due](bool holds, const char* id) {
    if (holds) due.push_back(id);
  };
  rule(atLeast(key::opponentCrashedUsingAxe, 20), Ids::achievement_fightergold);
  // Silver and bronze fighter exclude each other: the better one is reported.
  if (atLeast(key::totalOpponentCrashed, 15)) due.push_back(Ids::achievement_fightersilver);
  else rule(atLeast(key::totalOpponentCrashed, 5), Ids::achievement_fighterbronze);
  rule(profile::flag(key::fireStormDestroyed), Ids::achievement_shootergold);
  rule(atLeast(key::opponentCrashedUsingShotgun, 3), Ids::achievement_shooter_silver);
  rule(atLeast(key::opponentCrashedUsingPistol, 3), Ids::achievement_shooterbronze);
  rule(atLeast(key::ownBikeCostume, 14), Ids::achievement_richiegold);
  rule(atLeast(key::ticketUsed, 50), Ids::achievement_richiesilver);
  rule(profile::flag(key::shotgunUnlocked), Ids::achievement_richiebronze);
  rule(atLeast(key::singleLevelScore, 5000), Ids::achievement_champion_gold);
  rule(p.getFloat(key::totalDistanceCovered) >= 50000.0f, Ids::achievement_champion_silver);
  rule(atLeast(key::noOfScorePosted, 10), Ids::achievement_champion_bronze);
  rule(atLeast(key::shieldUsed, 20), Ids::achievement_collector_gold);
  rule(atLeast(key::boostTimerUsed, 20), Ids::achievement_collectorsilver);
  rule(atLeast(key::helmetUsed, 5), Ids::achievement_collectorbronze);
  return due;
}

void gamePlayService::checkAchievement() {
  for (const char* id : achievementsDue()) unLockachievementFtn(id);
}

void gamePlayService::unLockachievementFtn(const std::string& achievementName) {
  auto* g = games();
  if (!g || !g->signedIn()) return;
  g->reportAchievement(achievementName, 100.0, [achievementName](bool ok) {
    eng::logLine(ok ? "achievement Unlocked:  " + achievementName : "Login failed for some reason");
  });
}

void gamePlayService::postLeaderboardScoreFtn() {
  auto* g = games();
  if (!g) return;
  const std::string board = leaderboard;
  const auto post = [board] {
    auto* svc = games();
    if (!svc) return;
    svc->reportScore(board, platform::prefs().getInt(key::leaderBoardScore), [](bool ok) {
      if (!ok) return;
      if (auto* s = games()) s->showLeaderboard();
      profile::addInt(key::noOfScorePosted, 1);
    });
  };
  if (g->signedIn()) {
    post();
    return;
  }
  g->signIn([post](bool ok) {
    if (ok) post();
  });
}

// ---- playservices ----

playservices::playservices() {
  defineOp("signInFtn", [this] { signInFtn(); });
  defineOp("signOutFtn", [this] { signOutFtn(); });
  defineOp("showLeaderboardFtn", [this] { showLeaderboardFtn(); });
  defineOp("showAchievementftn", [this] { showAchievementftn(); });
  defineOp("authenticate", [this] { authenticate(); });
  defineOp("retryLeaderboard", [this] { retryScreen(Screen::Leaderboard); });
  defineOp("retryAchievements", [this] { retryScreen(Screen::Achievements); });
}

void playservices::start() {
  auto* g = games();
  showSignedIn(g && g->signedIn());
}

void playservices::showSignedIn(bool in) {
  if (auto* t = userName.get()) t->text = in && games() ? games()->playerName() : "";
  setShown(signOutBtn, in);
  setShown(signInBtn, !in);
}

void playservices::signInFtn() {
  // The games platform is made the active one first; the player is asked a moment later.
  invoke("authenticate", kAuthenticateDelay);
}

void playservices::authenticate() {
  auto* g = games();
  if (!g) return;
  eng::Ref<playservices> self(this);
  g->signIn([self](bool ok) {
    auto* s = self.get();
    if (!ok) eng::logLine("Login failed for some reason");
    if (!s) return;
    s->showSignedIn(ok);
    // The service's pop-ups go to the top right, once per run.
    if (ok) setPosition = true;
  });
}

void playservices::signOutFtn() {
  if (auto* g = games()) g->signOut();
  eng::logLine("Loged out");
  showSignedIn(false);
}

void playservices::showScreen(Screen s) {
  auto* g = games();
  if (!g) return;
  if (s == Screen::Leaderboard) g->showLeaderboard();
  else g->showAchievements();
}

void playservices::showLeaderboardFtn() {
  if (auto* g = games(); g && g->signedIn()) return showScreen(Screen::Leaderboard);
  signInFtn();
  invoke("retryLeaderboard", kRetryDelay);
}

void playservices::showAchievementftn() {
  if (auto* g = games(); g && g->signedIn()) return showScreen(Screen::Achievements);
  signInFtn();
  invoke("retryAchievements", kRetryDelay);
}

void playservices::retryScreen(Screen s) {
  auto* g = games();
  if (!g) return;
  eng::Ref<playservices> self(this);
  g->signIn([self, s](bool ok) {
    if (auto* p = self.get(); p && ok) {
      p->showSignedIn(true);
      p->showScreen(s);
    }
  });
}
