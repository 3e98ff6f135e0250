/*
 * Drains the GL queue at each mark, then charges the time and the fragment count since the
 * previous mark to one pass. Calls go beginFrame(), the marks, endFrame(), because one query
 * object is kept running between them. All share a single State, which opens the file on first use
 * and, when destroyed, closes it and prints the summary from the rows kept in memory.
 */
#include "engine/render/pass_timer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace render {

namespace {

constexpr int kPasses = static_cast<int>(Pass::kCount);
// Indexed by Pass, so the order must match the enum; a missing name would leave a null pointer for
// the printing below.
const char* const kNames[kPasses] = {"clear", "opaque", "ground", "shadows", "transparent",
                                     "particles", "blur", "ui", "swap"};

using Clock = std::chrono::steady_clock;

struct State {
  std::FILE* file = nullptr;
  Clock::time_point last;
  std::array<double, kPasses> row{};
  std::array<double, kPasses> pixels{};  // fragments that passed the depth test, thousands
  std::vector<std::array<double, kPasses>> rows, pixelRows;
  unsigned query = 0;
  int frame = 0;

  State() {
    const char* path = std::getenv("MOTOMELEE_PASS_TIMES");
    if (!path || !*path) return;
    file = std::fopen(path, "w");
    if (!file) {
      std::fprintf(stderr, "pass times: cannot write %s\n", path);
      return;
    }
    std::fprintf(file, "frame");
    for (const char* n : kNames) std::fprintf(file, " %s", n);
    for (const char* n : kNames) std::fprintf(file, " %s_kpx", n);
    std::fprintf(file, " draws particles\n");
    rows.reserve(8192);
    pixelRows.reserve(8192);
  }

  ~State() {
    if (!file) return;
    std::fclose(file);
    if (rows.empty()) return;
    std::fprintf(stderr, "pass times (%zu frames)   ms: median     p99     max  kpixels: median     p99\n",
                 rows.size());
    std::vector<double> v(rows.size()), px(rows.size());
    for (int p = 0; p < kPasses; ++p) {
      for (size_t i = 0; i < rows.size(); ++i) {
        v[i] = rows[i][static_cast<size_t>(p)];
        px[i] = pixelRows[i][static_cast<size_t>(p)];
      }
      std::sort(v.begin(), v.end());
      std::sort(px.begin(), px.end());
      // With 200 frames the median is index 100 and p99 index 198; a single frame gives index 0
      // for both. Times and pixels are sorted apart, so figures on one line may come from
      // different frames.
      const size_t p99 = std::min(v.size() - 1, v.size() * 99 / 100);
      std::fprintf(stderr, "  %-12s %15.2f %7.2f %7.2f %16.0f %7.0f\n", kNames[p], v[v.size() / 2], v[p99],
                   v.back(), px[px.size() / 2], px[p99]);
    }
  }
};

State& state() {
  static State s;
  return s;
}

}  // namespace

bool PassTimer::enabled() { return state().file != nullptr; }

void PassTimer::beginFrame() {
  State& s = state();
  if (!s.file) return;
  glFinish();
  s.row.fill(0);
  s.pixels.fill(0);
  if (!s.query) glGenQueries(1, &s.query);
  glBeginQuery(GL_SAMPLES_PASSED, s.query);
  s.last = Clock::now();
}

void PassTimer::mark(Pass p) {
  State& s = state();
  if (!s.file) return;
  glFinish();
  const Clock::time_point now = Clock::now();
  // Added rather than assigned, so a pass marked twice in a frame gets the sum of both stretches.
  s.row[static_cast<size_t>(p)] += std::chrono::duration<double, std::milli>(now - s.last).count();
  // The count is read after the time is taken: reading it waits on nothing (all is finished).
  glEndQuery(GL_SAMPLES_PASSED);
  GLuint samples = 0;
  glGetQueryObjectuiv(s.query, GL_QUERY_RESULT, &samples);
  s.pixels[static_cast<size_t>(p)] += samples / 1000.0;
  glBeginQuery(GL_SAMPLES_PASSED, s.query);
  s.last = Clock::now();
}

void PassTimer::endFrame(int drawCalls, int particles) {
  State& s = state();
  if (!s.file) return;
  std::fprintf(s.file, "%d", s.frame++);
  // Closes the query the last mark left running; its count is not read, so work after that mark
  // appears in no column.
  glEndQuery(GL_SAMPLES_PASSED);
  for (double t : s.row) std::fprintf(s.file, " %.3f", t);
  for (double k : s.pixels) std::fprintf(s.file, " %.0f", k);
  std::fprintf(s.file, " %d %d\n", drawCalls, particles);
  s.rows.push_back(s.row);
  s.pixelRows.push_back(s.pixels);
}

}  // namespace render
