// The profile store: reads and writes as the game makes them, and what one durable write costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <sqlite3.h>
#include <unistd.h>

#include "alloc_counter.h"
#include "engine/log.h"
#include "platform/memory_prefs.h"
#include "platform/sqlite_prefs.h"

namespace {

struct Db {
  std::string dir;
  std::unique_ptr<platform::ProfileDatabase> db;
  std::unique_ptr<platform::SqlitePreferenceStore> store;
  // `pageSize`: the profile was made before, with pages of that size (0: a fresh profile).
  explicit Db(int pageSize = 0) {
    dir = (std::filesystem::temp_directory_path() / ("mm-bench-prefs-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (pageSize > 0) {
      sqlite3* made = nullptr;
      sqlite3_open((dir + "/profile.db").c_str(), &made);
      const std::string sql = "PRAGMA page_size=" + std::to_string(pageSize) +
                              "; CREATE TABLE meta(key TEXT PRIMARY KEY, value NOT NULL);";
      sqlite3_exec(made, sql.c_str(), nullptr, nullptr, nullptr);
      sqlite3_close(made);
    }
    // As the game opens it: the data folder is locked, so the file is locked for the session.
    db = platform::ProfileDatabase::open(dir + "/profile.db", {.exclusive = true}).db;
    store = std::make_unique<platform::SqlitePreferenceStore>(*db);
  }
  ~Db() {
    store.reset();
    db.reset();
    std::filesystem::remove_all(dir);
  }
};

// One set and the commit at the end of its frame (WAL, synchronous=NORMAL): what a frame with a
// profile write costs.
void BM_SqliteCommittedSetInt(benchmark::State& state) {
  Db d;
  int i = 0;
  d.store->setInt("cash", ++i);  // the key exists, as in a game after its first frames
  platform::commitPendingProfileWrites();
  const long a0 = bench::allocations();
  for (auto _ : state) {
    d.store->setInt("cash", ++i);
    platform::commitPendingProfileWrites();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["allocs_per_commit"] =
      static_cast<double>(bench::allocations() - a0) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SqliteCommittedSetInt);

// The same on a profile made with 4 KiB pages by an earlier version (rewritten with small pages
// when it is opened).
void BM_SqliteCommittedSetIntFourKiBPages(benchmark::State& state) {
  Db d(4096);
  int i = 0;
  for (auto _ : state) {
    d.store->setInt("cash", ++i);
    platform::commitPendingProfileWrites();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteCommittedSetIntFourKiBPages);

void BM_SqliteCommittedSetString(benchmark::State& state) {
  Db d;
  bool on = false;
  for (auto _ : state) {
    d.store->setString("level7Unlocked", (on = !on) ? "true" : "false");
    platform::commitPendingProfileWrites();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteCommittedSetString);

// A level-complete frame: several entries written, one commit.
void BM_SqliteCommittedFrameOfSixWrites(benchmark::State& state) {
  Db d;
  int i = 0;
  for (auto _ : state) {
    ++i;
    d.store->setInt("cash", i);
    d.store->setInt("unlocker", i);
    d.store->setInt("singelLevelScore", i);
    d.store->setInt("leaderBoardScore", i);
    d.store->setString("level4Unlocked", i % 2 ? "true" : "false");
    d.store->setFloat("totalDistaneCovered", static_cast<float>(i));
    platform::commitPendingProfileWrites();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteCommittedFrameOfSixWrites);

// Setting what is already stored, as screens that refresh an entry every frame do.
void BM_SqliteSetUnchanged(benchmark::State& state) {
  Db d;
  d.store->setString("level1Unlocked", "true");
  for (auto _ : state) d.store->setString("level1Unlocked", "true");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteSetUnchanged);

// A set followed by the reads a component makes around it.
void BM_SqliteSetAndGet(benchmark::State& state) {
  Db d;
  int i = 0;
  for (auto _ : state) {
    d.store->setInt("ammos", ++i);
    benchmark::DoNotOptimize(d.store->getInt("ammos"));
    benchmark::DoNotOptimize(d.store->getInt("SoundOff"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteSetAndGet);

void BM_SqliteGetInt(benchmark::State& state) {
  Db d;
  for (int k = 0; k < 200; ++k) d.store->setInt("k" + std::to_string(k), k);
  d.store->setInt("SoundOff", 1);
  for (auto _ : state) benchmark::DoNotOptimize(d.store->getInt("SoundOff"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteGetInt);

// save(): a FULL checkpoint with its fsyncs, after one changed entry.
void BM_SqliteSave(benchmark::State& state) {
  Db d;
  int i = 0;
  for (auto _ : state) {
    d.store->setInt("cash", ++i);
    d.store->save();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteSave)->Unit(benchmark::kMillisecond);

void BM_MemorySetAndGet(benchmark::State& state) {
  platform::MemoryPreferenceStore s;
  int i = 0;
  for (auto _ : state) {
    s.setInt("ammos", ++i);
    benchmark::DoNotOptimize(s.getInt("ammos"));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MemorySetAndGet);

}  // namespace

BENCHMARK_MAIN();
