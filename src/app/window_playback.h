// Playing a recording back in the window: --replay at the recorded pace (ReplayPace), and
// --benchmark one recorded frame for each frame drawn, as fast as it draws, with the frame-time
// figures at the end. Header-only, because
// only the programs that have a window link the front end.
#pragma once

#include "app/game.h"
#include "app/replay.h"
#include "app/window_glue.h"
#include "engine/render/desktop.h"
#include "engine/time.h"
#include "engine/ui/ui.h"

#include <algorithm>
#include <functional>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>
#include <vector>

namespace app {

// What a benchmark measured, one entry per frame played.
struct BenchmarkFigures {
  std::vector<double> frameMs;  // the whole loop: events, logic, physics, drawing, showing
  std::vector<double> logicMs;  // the tick without its drawing: game logic and physics
  std::vector<int> drawCalls;
  std::vector<int64_t> triangles;
  std::vector<float> renderScales;  // the scale each frame's scene was drawn at

  // The report: frame times (min, median, p99, max), draw calls and triangles per frame, and
  // the share of a frame the game logic and physics take.
  void print(std::ostream& out) const {
    if (frameMs.empty()) return;
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size())))]; };
    double total = 0, logic = 0, calls = 0, tris = 0;
    for (size_t i = 0; i < frameMs.size(); ++i) {
      total += frameMs[i];
      logic += logicMs[i];
      calls += drawCalls[i];
      tris += static_cast<double>(triangles[i]);
    }
    const double n = static_cast<double>(frameMs.size());
    char line[256];
    std::snprintf(line, sizeof line, "benchmark: %zu frames in %.2f s (%.0f frames a second)\n",
                  frameMs.size(), total / 1000.0, total > 0 ? n * 1000.0 / total : 0.0);
    out << line;
    std::snprintf(line, sizeof line, "frame time: min %.3f ms, median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                  sorted.front(), at(0.5), at(0.99), sorted.back());
    out << line;
    std::snprintf(line, sizeof line, "per frame: %.1f draw calls (most %d), %.0f triangles (most %lld)\n",
                  calls / n, *std::max_element(drawCalls.begin(), drawCalls.end()), tris / n,
                  static_cast<long long>(*std::max_element(triangles.begin(), triangles.end())));
    out << line;
    std::snprintf(line, sizeof line, "game logic and physics: %.1f%% of a frame (%.3f ms a frame)\n",
                  total > 0 ? 100.0 * logic / total : 0.0, logic / n);
    out << line;
    // The scales the scene was drawn at and the share of the frames at each, largest first.
    std::vector<float> scales = renderScales;
    std::sort(scales.begin(), scales.end(), std::greater<>());
    out << "scene drawn at:";
    for (size_t i = 0; i < scales.size();) {
      size_t j = i;
      while (j < scales.size() && scales[j] == scales[i]) ++j;
      std::snprintf(line, sizeof line, " %.2f (%.1f%%)", static_cast<double>(scales[i]),
                    100.0 * static_cast<double>(j - i) / static_cast<double>(scales.size()));
      out << line;
      i = j;
    }
    out << " of the window's resolution\n";
  }
};

// --frame-log: a line for every frame a benchmark plays, so the slow ones can be found and what
// was on them seen (the columns are named in the first line).
class FrameLog {
 public:
  bool open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return false;
    std::fputs("frame frame_ms logic_ms scene_ms ui_ms swap_ms draw_calls ui_draw_calls triangles "
               "meshes shadows particles blur time_scale ui_items scene_loads\n", file_);
    return true;
  }
  ~FrameLog() {
    if (file_) std::fclose(file_);
  }
  FrameLog() = default;
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;

  void write(uint32_t frame, double frameMs, double logicMs, const render::Desktop::FrameStats& s,
             eng::Engine& e) {
    if (!file_) return;
    std::fprintf(file_, "%u %.3f %.3f %.3f %.3f %.3f %d %d %lld %d %d %d %d %.2f %zu %lld\n", frame,
                 frameMs, logicMs, s.sceneMs, s.uiMs, s.swapMs, s.drawCalls, s.uiDrawCalls,
                 static_cast<long long>(s.triangles), s.drawn, s.shadows, s.particles,
                 s.blurred ? 1 : 0, static_cast<double>(eng::Time::timeScale()),
                 eng::UiSystem::of(e).drawList().size(), static_cast<long long>(e.scenes().loadCount()));
  }

 private:
  std::FILE* file_ = nullptr;
};

// Plays the game's recording in a window; `benchmark` draws without waiting for the display.
// The exit status of the replay (0 same end, 1 diverged), or 1 when the window cannot open.
inline int runWindowPlayback(Game& game, bool benchmark) {
  RunReplayer& replay = *game.replayer();
  const RecordedFrame& first = replay.recording().frames.front();
  render::Desktop desktop(game.engine());
  render::WindowOptions w;
  w.width = first.screenW;  // the recorded screen, so the game's layout is the recorded one
  w.height = first.screenH;
  w.vsync = !benchmark;
  w.audio = !benchmark;
  w.renderScale = game.options().renderScale;
  std::string error;
  if (!desktop.open(w, error)) {
    std::cerr << "motomelee: " << error << "\n";
    return 1;
  }
  WindowGlue glue(game, desktop);
  BenchmarkFigures figures;
  if (benchmark) {
    const size_t n = replay.recording().frames.size();
    figures.frameMs.reserve(n), figures.logicMs.reserve(n);
    figures.drawCalls.reserve(n), figures.triangles.reserve(n), figures.renderScales.reserve(n);
  }
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  if (!benchmark) {
    // At the recorded pace: the frames whose time has come, only the last of them drawn.
    const ReplayPace pace(replay.recording().frames);
    Clock::time_point start = Clock::now();
    eng::Engine& e = game.engine();
    while (!replay.done() && desktop.pumpEvents()) {
      const double now = std::chrono::duration<double>(Clock::now() - start).count();
      const ReplayPace::Step step = pace.step(replay.frame(), now);
      if (step.waitSeconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(step.waitSeconds));
      start += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(step.lateBy));
      for (size_t i = 0; i < step.frames; ++i) {
        e.setFrontEnd(i + 1 < step.frames ? nullptr : &desktop);  // drawing changes nothing
        game.frame(0);  // the recording's input and frame time
      }
      e.setFrontEnd(&desktop);
    }
  } else {
    FrameLog log;
    if (!game.options().frameLog.empty() && !log.open(game.options().frameLog)) {
      std::cerr << "motomelee: cannot write the frame log " << game.options().frameLog << "\n";
      return 1;
    }
    Clock::time_point last = Clock::now();
    while (!replay.done() && desktop.pumpEvents()) {
      const uint32_t frame = replay.frame();
      const Clock::time_point t0 = Clock::now();
      game.frame(0);
      const Clock::time_point t1 = Clock::now();
      const render::Desktop::FrameStats& s = desktop.frameStats();
      figures.frameMs.push_back(ms(t1 - last));
      figures.logicMs.push_back(std::max(0.0, ms(t1 - t0) - s.drawMs));
      figures.drawCalls.push_back(s.drawCalls);
      figures.triangles.push_back(s.triangles);
      figures.renderScales.push_back(s.renderScale);
      log.write(frame, figures.frameMs.back(), figures.logicMs.back(), s, game.engine());
      last = t1;
    }
  }
  if (!replay.done()) {
    std::cerr << "motomelee: the window was closed at frame " << replay.frame() << " of "
              << replay.recording().frames.size() << "\n";
    return 1;
  }
  if (benchmark) figures.print(std::cout);
  return replay.report(replay.finish(game.engine()), std::cout, std::cerr);
}

}  // namespace app
