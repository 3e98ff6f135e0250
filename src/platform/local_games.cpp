#include "platform/local_games.h"

#include <sqlite3.h>
#include <unistd.h>
#include <pwd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/log.h"
#include "platform/data_dir.h"
#include "platform/main_thread.h"
#include "platform/overlay.h"
#include "platform/sqlite_prefs.h"

namespace platform {

namespace {

std::string localUserName() {
  if (const char* u = std::getenv("USER"); u && u[0]) return u;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return pw->pw_name;
  return "Player";
}

std::string columnText(sqlite3_stmt* st, int i) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return t ? t : "";
}

}  // namespace

LocalGamesService::LocalGamesService(ProfileDatabase* db) : db_(db), name_(localUserName()) {
  if (!db_) return;
  // The local player keeps the name it was first given.
  Statement sel(db_->handle(), "SELECT name FROM games_player WHERE id = 1");
  if (sel && sqlite3_step(sel.get()) == SQLITE_ROW) {
    name_ = columnText(sel.get(), 0);
  } else {
    Statement ins(db_->handle(), "INSERT OR IGNORE INTO games_player(id, name) VALUES(1, ?1)");
    if (ins) {
      sqlite3_bind_text(ins.get(), 1, name_.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(ins.get());
    }
  }
}

LocalGamesService::~LocalGamesService() {
  if (eng::GameObject* s = screen_.get()) s->engine().destroy(s);
}

void LocalGamesService::signIn(std::function<void(bool ok)> done) {
  signedIn_ = true;
  if (done) post([done] { done(true); });
}

void LocalGamesService::reportScore(std::string_view leaderboard, int64_t score,
                                    std::function<void(bool ok)> done) {
  bool ok = signedIn_;
  if (ok) {
    lastBoard_ = std::string(leaderboard);
    const std::string at = isoTimeUtc();
    if (db_) {
      Statement ins(db_->handle(), "INSERT INTO games_scores(leaderboard, score, at) VALUES(?1, ?2, ?3)");
      ok = static_cast<bool>(ins);
      if (ok) {
        sqlite3_bind_text(ins.get(), 1, leaderboard.data(), static_cast<int>(leaderboard.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(ins.get(), 2, score);
        sqlite3_bind_text(ins.get(), 3, at.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(ins.get()) == SQLITE_DONE;
        if (!ok) eng::logLine(std::string("games service: cannot keep the score: ") + sqlite3_errmsg(db_->handle()));
      }
    } else {
      memScores_.push_back({std::string(leaderboard), score, at});
    }
  }
  if (done) post([done, ok] { done(ok); });
}

void LocalGamesService::reportAchievement(std::string_view achievement, double progress,
                                          std::function<void(bool ok)> done) {
  bool ok = signedIn_ && !achievement.empty() && !std::isnan(progress);
  if (ok) {
    progress = std::clamp(progress, 0.0, 100.0);
    const std::string at = isoTimeUtc();
    if (db_) {
      // Progress only grows; the unlock time is the first report of 100.
      Statement up(db_->handle(),
                   "INSERT INTO games_achievements(id, progress, unlocked_at) VALUES(?1, ?2,"
                   " CASE WHEN ?2 >= 100 THEN ?3 END) ON CONFLICT(id) DO UPDATE SET"
                   " progress = max(progress, excluded.progress),"
                   " unlocked_at = coalesce(unlocked_at, excluded.unlocked_at)");
      ok = static_cast<bool>(up);
      if (ok) {
        sqlite3_bind_text(up.get(), 1, achievement.data(), static_cast<int>(achievement.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(up.get(), 2, progress);
        sqlite3_bind_text(up.get(), 3, at.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(up.get()) == SQLITE_DONE;
        if (!ok) eng::logLine(std::string("games service: cannot keep the achievement: ") + sqlite3_errmsg(db_->handle()));
      }
    } else {
      auto it = std::find_if(memAchievements_.begin(), memAchievements_.end(),
                             [&](const Achievement& a) { return a.id == achievement; });
      if (it == memAchievements_.end())
        it = memAchievements_.insert(memAchievements_.end(), {std::string(achievement), 0, ""});
      it->progress = std::max(it->progress, progress);
      if (it->progress >= 100 && it->unlockedAt.empty()) it->unlockedAt = at;
    }
  }
  if (done) post([done, ok] { done(ok); });
}

std::vector<LocalGamesService::Score> LocalGamesService::bestScores(std::string_view leaderboard,
                                                                    int limit) const {
  std::vector<Score> out;
  if (!db_) {
    for (const auto& s : memScores_)
      if (s.leaderboard == leaderboard) out.push_back(s);
    std::stable_sort(out.begin(), out.end(), [](const Score& a, const Score& b) { return a.score > b.score; });
    if (out.size() > static_cast<size_t>(std::max(limit, 0))) out.resize(static_cast<size_t>(std::max(limit, 0)));
    return out;
  }
  Statement st(db_->handle(),
               "SELECT leaderboard, score, at FROM games_scores WHERE leaderboard = ?1"
               " ORDER BY score DESC, rowid LIMIT ?2");
  if (!st) return out;
  sqlite3_bind_text(st.get(), 1, leaderboard.data(), static_cast<int>(leaderboard.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(st.get(), 2, limit);
  while (sqlite3_step(st.get()) == SQLITE_ROW)
    out.push_back({columnText(st.get(), 0), sqlite3_column_int64(st.get(), 1), columnText(st.get(), 2)});
  return out;
}

std::vector<LocalGamesService::Achievement> LocalGamesService::achievements() const {
  if (!db_) return memAchievements_;
  std::vector<Achievement> out;
  Statement st(db_->handle(), "SELECT id, progress, unlocked_at FROM games_achievements ORDER BY id");
  if (!st) return out;
  while (sqlite3_step(st.get()) == SQLITE_ROW)
    out.push_back({columnText(st.get(), 0), sqlite3_column_double(st.get(), 1), columnText(st.get(), 2)});
  return out;
}

void LocalGamesService::showLeaderboard() {
  std::vector<std::string> lines;
  std::string board = lastBoard_;
  if (board.empty() && db_) {  // nothing posted this run: the board posted to last
    Statement st(db_->handle(), "SELECT leaderboard FROM games_scores ORDER BY rowid DESC LIMIT 1");
    if (st && sqlite3_step(st.get()) == SQLITE_ROW) board = columnText(st.get(), 0);
  }
  int rank = 1;
  char buf[160];
  for (const Score& s : bestScores(board, 10)) {
    std::snprintf(buf, sizeof buf, "%2d.  %-16s %10lld   %.10s", rank++, name_.c_str(),
                  static_cast<long long>(s.score), s.at.c_str());
    lines.emplace_back(buf);
  }
  if (lines.empty()) lines.emplace_back("No scores posted yet");
  openScreen("Leaderboard", lines);
}

void LocalGamesService::showAchievements() {
  std::vector<std::string> lines;
  char buf[160];
  for (const Achievement& a : achievements()) {
    if (!a.unlockedAt.empty())
      std::snprintf(buf, sizeof buf, "%-32s unlocked %.10s", a.id.c_str(), a.unlockedAt.c_str());
    else
      std::snprintf(buf, sizeof buf, "%-32s %3.0f%%", a.id.c_str(), a.progress);
    lines.emplace_back(buf);
  }
  if (lines.empty()) lines.emplace_back("No achievements yet");
  openScreen("Achievements", lines);
}

void LocalGamesService::closeScreen() {
  if (eng::GameObject* s = screen_.get()) s->engine().destroy(s);
  screen_.reset();
}

void LocalGamesService::openScreen(const std::string& title, const std::vector<std::string>& lines) {
  eng::Engine* e = eng::Engine::currentOrNull();
  if (!e) return;
  closeScreen();
  eng::Engine::BuildScope build(*e);
  eng::GameObject* root = overlay::makeCanvas(*e, "GamesScreen");
  overlay::fill(root, "Backdrop", eng::Color{0.08f, 0.1f, 0.14f, 0.97f});
  overlay::label(root, "Title", title, 36, {0.5f, 1}, {0, -20}, {600, 50})->bold = true;
  overlay::label(root, "Player", name_, 20, {0.5f, 1}, {0, -70}, {600, 30});
  float y = -110;
  for (size_t i = 0; i < lines.size() && i < 15; ++i, y -= 28)
    overlay::label(root, "Line" + std::to_string(i), lines[i], 18, {0.5f, 1}, {0, y}, {700, 26},
                   eng::TextAnchor::MiddleLeft);
  overlay::button(root, "Close", "Close", {1, 1}, {-20, -20}, {120, 44})->onClick([this] { closeScreen(); });
  screen_ = root;
}

}  // namespace platform
