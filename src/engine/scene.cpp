/*
 * Keeps a table of scenes, found by linear search on name or index, and records which one to load
 * next. Requests are checked against the table first, so an unknown scene leaves an earlier
 * request untouched. No builder runs here: a load only leaves a name or a progress record behind.
 */
#include "engine/scene.h"

#include "engine/log.h"

#include <algorithm>

namespace eng {

void SceneManager::registerScene(std::string name, int buildIndex, Builder build) {
  if (buildIndex < 0) {
    buildIndex = 0;
    // One past the highest index, so gaps stay unfilled: 0 and 5 give 6, and an empty table gives
    // 0.
    for (const auto& e : scenes_) buildIndex = std::max(buildIndex, e.index + 1);
  }
  for (auto& e : scenes_)
    if (e.name == name) {
      e.index = buildIndex;
      e.build = std::move(build);
      return;
    }
  scenes_.push_back({std::move(name), buildIndex, std::move(build)});
}

const SceneManager::Entry* SceneManager::findEntry(std::string_view name) const {
  for (const auto& e : scenes_)
    if (e.name == name) return &e;
  return nullptr;
}

const SceneManager::Entry* SceneManager::findEntry(int index) const {
  // Indices are not kept unique; the earliest registered entry wins.
  for (const auto& e : scenes_)
    if (e.index == index) return &e;
  return nullptr;
}

bool SceneManager::has(std::string_view name) const { return findEntry(name) != nullptr; }

int SceneManager::indexOf(std::string_view name) const {
  const Entry* e = findEntry(name);
  return e ? e->index : -1;
}

std::string SceneManager::nameOf(int buildIndex) const {
  const Entry* e = findEntry(buildIndex);
  return e ? e->name : std::string{};
}

bool SceneManager::load(std::string_view name) {
  if (!findEntry(name)) {
    logLine("Cannot load scene '" + std::string(name) + "': no scene of that name");
    return false;
  }
  // A later request overwrites this one, so the last load asked for wins.
  pending_ = std::string(name);
  return true;
}

bool SceneManager::load(int buildIndex) {
  const Entry* e = findEntry(buildIndex);
  if (!e) {
    logLine("Cannot load scene " + std::to_string(buildIndex) + ": no scene at that build index");
    return false;
  }
  pending_ = e->name;
  return true;
}

std::shared_ptr<SceneLoad> SceneManager::loadAsync(std::string_view name, int frames) {
  if (!findEntry(name)) {
    logLine("Cannot load scene '" + std::string(name) + "': no scene of that name");
    return nullptr;
  }
  async_ = std::make_shared<SceneLoad>();
  async_->scene = std::string(name);
  // Zero or negative counts become one frame.
  async_->totalFrames = std::max(1, frames);
  async_->framesLeft = async_->totalFrames;
  return async_;
}

}  // namespace eng
