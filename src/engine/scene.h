// Scenes by name and build index. A load takes effect at the end of the frame that asked for it
// and replaces every object not marked to survive loads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Engine;

// Progress of a scene load spread over several frames.
struct SceneLoad {
  std::string scene;
  float progress = 0;    // 0..1; reaches 1 when the scene has been built
  bool isDone = false;
  int framesLeft = 0;
  int totalFrames = 0;
};

class SceneManager {
 public:
  using Builder = std::function<void(Engine&)>;

  // Registers a scene; buildIndex < 0 appends it after the last index.
  void registerScene(std::string name, int buildIndex, Builder build);
  bool has(std::string_view name) const;
  int indexOf(std::string_view name) const;  // -1 when unknown
  std::string nameOf(int buildIndex) const;  // empty when unknown
  int sceneCount() const { return static_cast<int>(scenes_.size()); }

  // Both return false (and log) for an unknown scene; nothing changes then.
  bool load(std::string_view name);
  bool load(int buildIndex);
  // Loads over `frames` frames (at least 1), reporting progress; nullptr for an unknown scene.
  std::shared_ptr<SceneLoad> loadAsync(std::string_view name, int frames = 10);

  const std::string& activeName() const { return activeName_; }
  int activeIndex() const { return activeIndex_; }
  bool loadPending() const { return !pending_.empty(); }
  int64_t loadCount() const { return loadCount_; }

 private:
  friend class Engine;
  struct Entry {
    std::string name;
    int index;
    Builder build;
  };
  const Entry* findEntry(std::string_view name) const;
  const Entry* findEntry(int index) const;

  std::vector<Entry> scenes_;
  std::string pending_;
  std::shared_ptr<SceneLoad> async_;
  std::string activeName_;
  int activeIndex_ = -1;
  int64_t loadCount_ = 0;
};

}  // namespace eng
