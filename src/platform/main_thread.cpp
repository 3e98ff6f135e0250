#include "platform/main_thread.h"

#include <vector>

#include "engine/engine.h"
#include "platform/sqlite_prefs.h"

namespace platform {
namespace {

std::vector<std::function<void()>> g_queue;

class ServicePump : public eng::Component {
 public:
  ENG_COMPONENT(ServicePump)
  void update() override { runPending(); }
};

eng::Ref<ServicePump> g_pump;

// The profile writes of a frame are committed together once the frame has ended.
class ProfileCommits : public eng::EngineSystem {
 public:
  void endOfFrame() override { commitPendingProfileWrites(); }
};

}  // namespace

void post(std::function<void()> fn) {
  if (fn) g_queue.push_back(std::move(fn));
}

size_t runPending() {
  if (g_queue.empty()) return 0;
  std::vector<std::function<void()>> batch;
  batch.swap(g_queue);
  for (auto& fn : batch) fn();
  return batch.size();
}

size_t pendingCount() { return g_queue.size(); }

void clearPending() { g_queue.clear(); }

void attachTo(eng::Engine& e) {
  if (ServicePump* p = g_pump.get(); p && &p->gameObject()->engine() == &e) return;
  eng::GameObject* obj = e.createObject("PlatformServices");
  obj->dontDestroyOnLoad = true;
  g_pump = obj->addComponent<ServicePump>();
  e.addSystem(std::make_unique<ProfileCommits>());
}

}  // namespace platform
