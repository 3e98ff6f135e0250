/*
 * Keeps one local player's scores and achievement progress and lists them on full-screen tables.
 * Reports count only while signed in; they go to the profile database when there is one and
 * otherwise to vectors in memory, and the outcome is posted to the caller's callback. bestScores()
 * and achievements() read whichever store is in use, and the show methods lay the result out in
 * rows on a screen from openScreen(), which replaces the one before. The catalogue, parsed from
 * JSON, supplies titles and the order of achievements; reported ids it lacks are still shown.
 */
#include "platform/local_games.h"

#include <sqlite3.h>
#include <unistd.h>
#include <pwd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "platform/data_dir.h"
#include "platform/data_files.h"
#include "platform/main_thread.h"
#include "platform/overlay.h"
#include "platform/sqlite_prefs.h"

namespace platform {

namespace {

// An unset or empty USER falls through to the password database, and a fixed name is the last
// resort, so the result is not empty for want of a variable.
std::string localUserName() {
  if (const char* u = std::getenv("USER"); u && u[0]) return u;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return pw->pw_name;
  return "Player";
}

// A NULL column becomes an empty string. The achievements rely on this: a NULL unlocked_at reads
// back as an empty unlockedAt, which means locked. The text is copied because SQLite's pointer
// does not outlive the next step.
std::string columnText(sqlite3_stmt* st, int i) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return t ? t : "";
}

}  // namespace

// name_ starts as the computer's user name and is replaced by the stored one if row 1 exists;
// otherwise the user name is stored for later runs.
LocalGamesService::LocalGamesService(ProfileDatabase* db, GamesCatalogue catalogue)
    : db_(db), catalogue_(std::move(catalogue)), name_(localUserName()) {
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

// The screen's Close button holds a pointer to this service, so the screen is taken down with it.
LocalGamesService::~LocalGamesService() {
  if (eng::GameObject* s = screen_.get()) s->engine().destroy(s);
}

void LocalGamesService::signIn(std::function<void(bool ok)> done) {
  signedIn_ = true;
  if (done) post([done] { done(true); });
}

// A report made while signed out stores nothing and gives done(false). With a database, ok then
// follows the insert; in memory it stays true.
void LocalGamesService::reportScore(std::string_view leaderboard, int64_t score,
                                    std::function<void(bool ok)> done) {
  bool ok = signedIn_;
  if (ok) {
    // Remembered even if the insert below fails, so showLeaderboard() opens the board reported to
    // last in this run.
    lastBoard_ = std::string(leaderboard);
    const std::string at = isoTimeUtc();
    if (db_) {
      Statement ins(db_->handle(), "INSERT INTO games_scores(leaderboard, score, at) VALUES(?1, ?2, ?3)");
      ok = static_cast<bool>(ins);
      if (ok) {
        // A string_view need not end in a NUL, so its length in bytes is passed. SQLITE_TRANSIENT
        // makes SQLite take its own copy.
        sqlite3_bind_text(ins.get(), 1, leaderboard.data(), static_cast<int>(leaderboard.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(ins.get(), 2, score);
        sqlite3_bind_text(ins.get(), 3, at.c_str(), -1, SQLITE_TRANSIENT);
        // An INSERT returns no rows, so SQLITE_DONE is its success code.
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
  // NaN is refused here because std::clamp would let it through: all its comparisons with NaN are
  // false.
  bool ok = signedIn_ && !achievement.empty() && !std::isnan(progress);
  if (ok) {
    progress = std::clamp(progress, 0.0, 100.0);
    const std::string at = isoTimeUtc();
    // Both stores follow one rule. Reports of 40, 100 and 60 leave progress at 40, 100 and 100:
    // the first stores no unlock time, the second sets it, and the third keeps both the 100 and
    // that time.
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
      // The empty check keeps the first unlock time when 100 is reported again.
      if (it->progress >= 100 && it->unlockedAt.empty()) it->unlockedAt = at;
    }
  }
  if (done) post([done, ok] { done(ok); });
}

// Equal scores are listed in the order they were reported: the query breaks ties by rowid, and the
// memory path uses a stable sort.
std::vector<LocalGamesService::Score> LocalGamesService::bestScores(std::string_view leaderboard,
                                                                    int limit) const {
  std::vector<Score> out;
  if (!db_) {
    for (const auto& s : memScores_)
      if (s.leaderboard == leaderboard) out.push_back(s);
    std::stable_sort(out.begin(), out.end(), [](const Score& a, const Score& b) { return a.score > b.score; });
    // resize() only ever shortens the list here, and a negative limit counts as 0 on this path.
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

// The database lists them by id, memory in the order first reported. showAchievements() puts
// catalogue entries in its own order either way.
std::vector<LocalGamesService::Achievement> LocalGamesService::achievements() const {
  if (!db_) return memAchievements_;
  std::vector<Achievement> out;
  Statement st(db_->handle(), "SELECT id, progress, unlocked_at FROM games_achievements ORDER BY id");
  if (!st) return out;
  while (sqlite3_step(st.get()) == SQLITE_ROW)
    out.push_back({columnText(st.get(), 0), sqlite3_column_double(st.get(), 1), columnText(st.get(), 2)});
  return out;
}

namespace {

// The screens are laid out on the 800x600 canvas from its top centre: a row per entry, each
// column a label of its own so the columns line up whatever the font's widths.
constexpr float kFirstRow = -118;
// With rows 26 high, this leaves a gap of 2 between them. The last of 16 rows sits at -118 - 28 *
// 15 = -538, inside the canvas height of 600.
constexpr float kRowStep = 28;
constexpr float kRowHeight = 26;
constexpr size_t kMaxRows = 16;
const eng::Color kDim{0.72f, 0.76f, 0.82f, 1};
const eng::Color kUnlocked{0.45f, 0.85f, 0.45f, 1};

// x is the centre of the column, measured from the middle of the row.
eng::Text* cell(eng::GameObject* row, std::string name, std::string_view text, int size, float x, float width,
                eng::TextAnchor align) {
  return overlay::label(row, std::move(name), text, size, {0.5f, 0.5f}, {x, 0}, {width, kRowHeight}, align);
}

// A row's object: a faint band on every other row, so the eye follows a row across.
eng::GameObject* row(eng::GameObject* root, size_t i, float width) {
  // Odd rows get a fully transparent box rather than none, since the cells need an object to hang
  // from.
  eng::Image* band = overlay::box(root, "Row" + std::to_string(i), eng::Color{1, 1, 1, i % 2 ? 0.0f : 0.05f},
                                  {0.5f, 1}, {0, kFirstRow - kRowStep * static_cast<float>(i)}, {width, kRowHeight});
  return band->gameObject();
}

std::string grouped(int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  // Works from the right so that earlier insertions do not shift later positions: 1234567 gets a
  // comma at 4, then at 1, giving 1,234,567. The sign is left out of digits so it is not counted.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return n < 0 ? "-" + digits : digits;
}

// A name cut to what its column holds.
std::string shortName(const std::string& name, size_t most) {
  // Counts bytes, and the dot is part of the limit: with most = 22, a name of 25 keeps 21 and ends
  // in a dot. most must be at least 1.
  return name.size() <= most ? name : name.substr(0, most - 1) + ".";
}

}  // namespace

void LocalGamesService::showLeaderboard() {
  std::string board = lastBoard_;
  if (board.empty() && db_) {  // nothing posted this run: the board posted to last
    Statement st(db_->handle(), "SELECT leaderboard FROM games_scores ORDER BY rowid DESC LIMIT 1");
    if (st && sqlite3_step(st.get()) == SQLITE_ROW) board = columnText(st.get(), 0);
  }
  // A board the catalogue does not name, or no board at all, still opens a screen under the
  // general title.
  const GamesCatalogue::Entry* entry = catalogue_.leaderboard(board);
  eng::GameObject* root = openScreen(entry ? entry->title : "Leaderboard");
  if (!root) return;
  // One row fewer than fit, because row 0 holds the headings.
  const auto scores = bestScores(board, static_cast<int>(kMaxRows) - 1);
  if (scores.empty()) {
    overlay::label(root, "Empty", "No scores posted yet", 18, {0.5f, 1}, {0, kFirstRow}, {600, kRowHeight});
    return;
  }
  constexpr float kWidth = 620;
  // Headings and scores share this layout, so their columns line up. Name, for example, is 260
  // wide around -95 and covers -225 to 35; Score starts at 45.
  const auto columns = [](eng::GameObject* r, std::string_view rank, std::string_view player, std::string_view score,
                          std::string_view date, int size) {
    cell(r, "Rank", rank, size, -265, 50, eng::TextAnchor::MiddleRight);
    cell(r, "Name", player, size, -95, 260, eng::TextAnchor::MiddleLeft);
    cell(r, "Score", score, size, 110, 130, eng::TextAnchor::MiddleRight);
    cell(r, "Date", date, size, 255, 130, eng::TextAnchor::MiddleRight);
  };
  eng::GameObject* head = row(root, 0, kWidth);
  // Row 0 is even and would get the faint band; the headings go without it.
  head->getComponent<eng::Image>()->color.a = 0;
  columns(head, "#", "Player", "Score", "Date", 16);
  std::vector<eng::Text*> heads;
  head->getComponentsInChildren(heads);
  for (eng::Text* t : heads) t->color = kDim;
  // Score i goes on row i + 1, below the headings, and ranks count from 1. The first 10 characters
  // of the ISO time are its date.
  for (size_t i = 0; i < scores.size(); ++i)
    columns(row(root, i + 1, kWidth), std::to_string(i + 1) + ".", shortName(name_, 22), grouped(scores[i].score),
            scores[i].at.substr(0, 10), 18);
}

void LocalGamesService::showAchievements() {
  // Every achievement of the catalogue in its order, then any reported that it does not name.
  struct Shown {
    std::string title, description;
    const Achievement* got = nullptr;
  };
  // Shown keeps pointers into this vector, so it must outlive shown and stay unchanged.
  const std::vector<Achievement> got = achievements();
  std::vector<Shown> shown;
  for (const auto& e : catalogue_.achievements) shown.push_back({e.title, e.description});
  int unlocked = 0;
  for (const Achievement& a : got) {
    unlocked += !a.unlockedAt.empty();
    // The entry found lies inside catalogue_.achievements, so the pointer difference is its index.
    // shown was filled in that same order and only grows at the end, so the index fits there too.
    if (const GamesCatalogue::Entry* e = catalogue_.achievement(a.id))
      shown[static_cast<size_t>(e - catalogue_.achievements.data())].got = &a;
    else
      shown.push_back({a.id, "", &a});
  }
  eng::GameObject* root = openScreen("Achievements");
  if (!root) return;
  if (shown.empty()) {
    overlay::label(root, "Empty", "No achievements yet", 18, {0.5f, 1}, {0, kFirstRow}, {600, kRowHeight});
    return;
  }
  // Replaces the plain name that openScreen() wrote. The counts cover all entries, including those
  // beyond the rows drawn below.
  if (auto* player = root->transform().find("Player"))
    player->gameObject()->getComponent<eng::Text>()->text =
        name_ + "  -  " + std::to_string(unlocked) + " of " + std::to_string(shown.size()) + " unlocked";
  constexpr float kWidth = 680;
  for (size_t i = 0; i < shown.size() && i < kMaxRows; ++i) {
    const Shown& s = shown[i];
    eng::GameObject* r = row(root, i, kWidth);
    // The unlock time decides, not the progress figure.
    const bool done = s.got && !s.got->unlockedAt.empty();
    eng::Text* title = cell(r, "Title", s.title, 17, -240, 190, eng::TextAnchor::MiddleLeft);
    title->bold = true;
    title->color = done ? eng::Color::white() : kDim;
    cell(r, "Detail", s.description, 14, 0, 270, eng::TextAnchor::MiddleLeft)->color = kDim;
    if (done) {
      cell(r, "State", "Unlocked " + s.got->unlockedAt.substr(0, 10), 14, 255, 150, eng::TextAnchor::MiddleRight)
          ->color = kUnlocked;
    } else if (s.got && s.got->progress > 0) {
      // Part of the way: a bar and the share done.
      const float share = static_cast<float>(s.got->progress / 100);
      overlay::box(r, "Bar", eng::Color{1, 1, 1, 0.15f}, {0.5f, 0.5f}, {235, 0}, {80, 8});
      // Moving the centre by half the fill's width keeps its left edge at 195. At a share of 0.5
      // it is 40 wide around 215, covering 195 to 235 of the bar's 195 to 275.
      overlay::box(r, "BarFill", kUnlocked, {0.5f, 0.5f}, {195 + 40 * share, 0}, {80 * share, 8});
      // Reports are clamped to 0..100, so the longest text is 100% and fits with its NUL.
      char pct[8];
      std::snprintf(pct, sizeof pct, "%.0f%%", s.got->progress);
      cell(r, "State", pct, 14, 305, 50, eng::TextAnchor::MiddleRight);
    } else {
      cell(r, "State", "Locked", 14, 255, 150, eng::TextAnchor::MiddleRight)->color = kDim;
    }
  }
}

void LocalGamesService::closeScreen() {
  if (eng::GameObject* s = screen_.get()) s->engine().destroy(s);
  // screen() gives nullptr from here on, whenever the object itself goes.
  screen_.reset();
}

// Returns nullptr without an engine, and callers must stop then. Closing the old screen first
// keeps at most one open.
eng::GameObject* LocalGamesService::openScreen(const std::string& title) {
  eng::Engine* e = eng::Engine::currentOrNull();
  if (!e) return nullptr;
  closeScreen();
  eng::Engine::BuildScope build(*e);
  eng::GameObject* root = overlay::makeCanvas(*e, "GamesScreen");
  // Scaled by the screen's height: a full list keeps to the screen however wide it is.
  root->getComponent<eng::Canvas>()->matchWidthOrHeight = 1;
  overlay::fill(root, "Backdrop", eng::Color{0.08f, 0.1f, 0.14f, 0.97f});
  overlay::label(root, "Title", title, 36, {0.5f, 1}, {0, -20}, {600, 50})->bold = true;
  overlay::label(root, "Player", name_, 20, {0.5f, 1}, {0, -70}, {600, 30});
  overlay::button(root, "Close", "Close", {1, 1}, {-20, -20}, {120, 44})->onClick([this] { closeScreen(); });
  screen_ = root;
  return root;
}

// ---- the catalogue

const GamesCatalogue::Entry* GamesCatalogue::leaderboard(std::string_view id) const {
  for (const Entry& e : leaderboards)
    if (e.id == id) return &e;
  return nullptr;
}

// The first match wins. The pointer leads into the achievements vector, so it holds only while
// that is unchanged; showAchievements() also turns it into an index.
const GamesCatalogue::Entry* GamesCatalogue::achievement(std::string_view id) const {
  for (const Entry& e : achievements)
    if (e.id == id) return &e;
  return nullptr;
}

std::optional<GamesCatalogue> GamesCatalogue::parse(const std::string& json, std::string& error) {
  // With exceptions switched off, bad JSON comes back as a discarded value instead of a throw.
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  GamesCatalogue out;
  // A missing list is fine and stays empty, but a list of the wrong type or an entry without an id
  // rejects the whole file.
  for (const char* list : {"leaderboards", "achievements"}) {
    const auto it = doc.find(list);
    if (it == doc.end()) continue;
    if (!it->is_array()) {
      error = std::string("\"") + list + "\" is not a list";
      return std::nullopt;
    }
    for (const auto& item : *it) {
      // A missing field, a field that is not a string and an item that is not an object all give
      // an empty string. For the last, f is item.end() itself, so the test fails before f is read.
      const auto text = [&](const char* field) {
        const auto f = item.is_object() ? item.find(field) : item.end();
        return f != item.end() && f->is_string() ? f->get<std::string>() : std::string();
      };
      Entry e{text("id"), text("title"), text("description")};
      if (e.id.empty()) {
        error = std::string("an entry of \"") + list + "\" has no \"id\"";
        return std::nullopt;
      }
      if (e.title.empty()) e.title = e.id;
      (list[0] == 'l' ? out.leaderboards : out.achievements).push_back(std::move(e));
    }
  }
  return out;
}

// error starts with the reason for an empty path; reading or parsing overwrites it, so the single
// log line names the step that failed.
GamesCatalogue GamesCatalogue::load() {
  const std::string path = findDataFile("games_service.json");
  std::string error = "not found";
  if (!path.empty())
    if (auto text = readTextFile(path, error))
      if (auto c = parse(*text, error)) return std::move(*c);
  eng::logLine("games service: no titles for the screens (games_service.json: " + error + ")");
  return {};
}

}  // namespace platform
