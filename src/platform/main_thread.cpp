#include "platform/main_thread.h"

#include <vector>

#include "engine/engine.h"
#include "platform/sqlite_prefs.h"

namespace platform {
namespace {

// The queue and the batch being run swap at each delivery and keep their room, so posting a
// call in a steady frame allocates nothing once they have grown.
std::vector<std::function<void()>> g_queue;
std::vector<std::function<void()>> g_batch;
int g_running = 0;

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
  if (g_running > 0) {
    // A call run from a delivery delivers again: its own batch, on a vector of its own.
    std::vector<std::function<void()>> batch;
    batch.swap(g_queue);
    for (auto& fn : batch) fn();
    return batch.size();
  }
  struct Running {
    Running() { ++g_running; }
    ~Running() {
      g_batch.clear();
      --g_running;
    }
  } running;
  g_batch.swap(g_queue);
  const size_t n = g_batch.size();
  for (auto& fn : g_batch) fn();
  return n;
}

size_t pendingCount() { return g_queue.size(); }

void clearPending() { g_queue.clear(); }

void attachTo(eng::Engine& e) {
  g_queue.reserve(16);
  g_batch.reserve(16);
  if (ServicePump* p = g_pump.get(); p && &p->gameObject()->engine() == &e) return;
  eng::GameObject* obj = e.createObject("PlatformServices");
  obj->dontDestroyOnLoad = true;
  g_pump = obj->addComponent<ServicePump>();
  e.addSystem(std::make_unique<ProfileCommits>());
}

}  // namespace platform
