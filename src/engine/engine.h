// The engine: owns the objects, the clock, the scheduler and the systems, and runs the loop.
//
// One tick, in this order:
//   1. real dt, clamped to [0, 1/3 s]; scaled dt = real dt x time scale
//   2. input for this frame is published (physics-step code reads it too)
//   3. start() of components that have not had one
//   4. as many fixed physics steps as scaled time allows; each: fixedUpdate() of every
//      component, the physics simulation, then trigger and contact callbacks
//   5. UI events (touches on buttons and sliders), then update() of every component
//   6. animation advances; due delayed calls and timed routines
//   7. lateUpdate()
//   8. a pending scene load
//   9. the GUI pass (onGui) and the draw (front end)
//  10. deferred destroys, then the systems' end of frame
// A time scale of 0 runs no steps, no scaled delays and no scaled routines.
//
// A suspended engine (a full-screen advert covers the game, as another app covers it on a
// phone) runs only the cover: the objects marked `runsWhileSuspended` get their starts, frame
// calls, touches and GUI pass; for everything else no game time and no real time pass, no input
// arrives, no delayed call, routine or scene load runs. The frame is still drawn.
#pragma once

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/time.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A part of the engine with its own place in the loop (physics, UI events, animation, audio).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void physicsStep(float /*dt*/) {}  // simulate and dispatch callbacks
  virtual void beforeUpdate() {}             // after the physics steps
  virtual void afterUpdate(float /*dt*/) {}  // before delayed calls
  virtual void beforeGui() {}                // start of the GUI pass
  virtual void beforeSceneLoad() {}
  virtual void afterSceneLoad() {}
  virtual void endOfFrame() {}               // the last thing a tick does
  // True for systems that serve the cover of a suspended engine (the UI's touches).
  virtual bool runsWhileSuspended() const { return false; }
};

// Front-end hooks (the window's renderer, or nothing headless).
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  virtual void draw(Engine&) {}
};

// A template for spawned objects: a builder that makes a fresh object tree and returns its root.
using Prefab = std::function<GameObject*(Engine&)>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The live engine of this process (there is one at a time); aborts when there is none.
  static Engine& current();
  static Engine* currentOrNull();

  // Runs one frame of `realSeconds` of real time.
  void tick(float realSeconds);
  InputState& stagedInput() { return staged_; }

  // Suspension is counted: each cover that suspends resumes once.
  void suspend() { ++suspended_; }
  void resume() { if (suspended_ > 0) --suspended_; }
  bool suspended() const { return suspended_ > 0; }
  // True when `obj` belongs to a cover that runs while the engine is suspended.
  static bool runsWhileSuspended(const GameObject* obj);

  // Objects
  GameObject* createObject(std::string name, Transform* parent = nullptr);
  // Marks for destruction at the end of the frame (with its children), or after `delay` s of
  // scaled time. Destroying a component removes only that component.
  void destroy(GameObject* obj, float delay = 0);
  void destroy(Component* c);
  // Destroys now; not from inside a callback of the object itself.
  void destroyImmediate(GameObject* obj);
  // Active object by name, or by a slash path from a root ("a/b/c"); nullptr when none.
  GameObject* find(std::string_view nameOrPath) const;
  // Any object by name, also inactive ones.
  GameObject* findIncludingInactive(std::string_view name) const;
  // First active object with the tag / all of them.
  GameObject* findWithTag(std::string_view tag) const;
  void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (GameObject* r : roots_)
      if (auto* c = r->getComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
  }
  template <class T>
  void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (GameObject* r : roots_) r->getComponentsInChildren<T>(out, includeInactive);
  }
  // How many components of type T the scene holds (for making room ahead).
  template <class T>
  size_t countObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> all;
    findObjectsOfType(all, includeInactive);
    return all.size();
  }
  size_t objectCount() const { return objects_.size(); }

  // Building: objects and components created inside a build get awake() and onEnable() only
  // when the outermost build ends, so builders can set fields and find each other first.
  void beginBuild();
  void endBuild();
  struct BuildScope {
    explicit BuildScope(Engine& e) : e_(e) { e_.beginBuild(); }
    ~BuildScope() { e_.endBuild(); }
    Engine& e_;
  };

  // Prefabs by name.
  void registerPrefab(std::string name, Prefab p);
  bool hasPrefab(std::string_view name) const;
  GameObject* instantiate(std::string_view prefabName, Vec3 position, Quat rotation,
                          Transform* parent = nullptr);
  GameObject* instantiate(const Prefab& p, Vec3 position, Quat rotation,
                          Transform* parent = nullptr);

  SceneManager& scenes() { return scenes_; }

  // Systems; the engine owns them and calls them in registration order.
  void addSystem(std::unique_ptr<EngineSystem> s);
  template <class T>
  T* system() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  void setFrontEnd(FrontEnd* f) { frontEnd_ = f; }
  FrontEnd* frontEnd() const { return frontEnd_; }
  // A scene was built this frame and its components have not started: the frame is not drawn.
  bool freshScene() const { return freshScene_; }

  // Delayed calls (used through Component::invoke...).
  void schedule(Component* c, std::string_view op, float delay, float rate);
  void cancel(Component* c, std::string_view op);
  void cancelAll(Component* c);
  bool pending(const Component* c, std::string_view op) const;
  bool pendingAny(const Component* c) const;
  size_t pendingCallCount() const { return calls_.size(); }

  // Timed routines (used through Component::startRoutine...).
  RoutineId startRoutine(Component* owner, Routine r);
  void stopRoutine(RoutineId id);
  void stopRoutines(Component* owner);
  size_t routineCount() const;  // live routines

  // Called by components and objects; not for game code.
  void onComponentActiveChanged(Component* c, bool nowActive);
  void onComponentAttached(Component* c);
  void registerHooks(Component* c);
  // Puts the component in or out of the frame lists after a change of its state (enabled,
  // active, started); cheap when nothing changes.
  void syncLists(Component* c);

  // How many components the frame walk of `hook` (update, fixedUpdate, lateUpdate, onGui) visits
  // now: those started, active and enabled that have the hook. For tests and the inspector.
  size_t frameListLength(Component::Hook hook) const;

  // The GUI pass hook is also reachable for front ends that draw it.
  void runGuiPass();

 private:
  friend class GameObject;
  friend class Component;
  void activateTree(GameObject* obj);
  void awakeComponent(Component* c);
  void runStarts(bool coversOnly);
  void runFixedSteps();
  enum ListId : uint8_t { kUpdateList, kFixedList, kLateList, kGuiList, kStartList, kListCount };
  void runList(ListId id, Component::Hook hook, bool coversOnly = false);
  template <void (Component::*Call)()>
  void walkList(ListId id, Component::Hook hook, bool coversOnly);
  void tickSuspended(float realSeconds);
  void runDelayedCalls();
  void runRoutines(bool stepPhase);
  // Resumes a routine; true when it is over (finished, or stopped while it ran).
  static bool resumeRoutine(Routine::Handle h);
  void dropRoutine(RoutineId id);
  void doSceneLoad();
  void processDestroys();
  void destroyNow(GameObject* obj);
  void destroyComponentNow(Component* c);
  void removeFromLists(Component* c);
  // The frame lists by number (bits of Component::listed_): update, step, late, GUI, start.
  std::vector<Component*>& list(ListId id);
  const std::vector<Component*>& list(ListId id) const;
  void reserveListsForScene();
  std::vector<const GameObject*> reserveScratch_;
  static size_t at(const std::vector<Component*>& l, uint64_t seq);
  static size_t after(const std::vector<Component*>& l, uint64_t seq);
  void insertInList(ListId id, Component* c);
  void eraseFromList(ListId id, Component* c);
  void collectSubtree(GameObject* obj, std::vector<GameObject*>& out);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> startList_;
  std::vector<Component*> updateList_, fixedList_, lateList_, guiList_;
  uint64_t listSeq_ = 0;  // the last order number given to a component's first enabling
  // Bumped by every insertion into or removal from a list, so a walk knows to find its place
  // again by order number.
  uint32_t listEdits_[kListCount] = {};
  int buildDepth_ = 0;
  std::vector<Ref<Component>> pendingAwake_;
  bool inRoutinePass_ = false;  // runRoutines is walking routines_: leave the erasing to it

  // An operation's name kept inside the call: names are identifiers, so almost all fit the
  // buffer and scheduling one allocates nothing; a longer one goes to the heap.
  class OpName {
   public:
    OpName() = default;
    explicit OpName(std::string_view n) { assign(n); }
    void assign(std::string_view n) {
      if (n.size() <= sizeof(buf_)) {
        std::copy(n.begin(), n.end(), buf_);
        len_ = static_cast<uint8_t>(n.size());
        long_.clear();
      } else {
        long_.assign(n);
        len_ = kLong;
      }
    }
    std::string_view view() const { return len_ == kLong ? std::string_view(long_) : std::string_view(buf_, len_); }
    bool operator==(std::string_view n) const { return view() == n; }

   private:
    static constexpr uint8_t kLong = 0xFF;
    char buf_[46] = {};
    uint8_t len_ = 0;
    std::string long_;
  };
  struct Call {
    Ref<Component> target;
    Component* raw;
    OpName op;
    double due;
    float rate;  // > 0 repeats
    uint64_t seq;
  };
  std::vector<Call> calls_;  // a heap, see engine.cpp
  uint64_t callSeq_ = 0;
  OpName repeatOp_;  // the name of the repeating call being run
  // Children being told of an activation change, shared by the nested refreshes of one change
  // (each works on its own range at the end), so telling them never allocates once grown.
  std::vector<Transform*> activationScratch_;

  struct RoutineEntry {
    RoutineId id;
    Ref<Component> owner;
    Component* raw;
    Routine::Handle h;
  };
  void stopEntry(RoutineEntry& e);
  std::vector<RoutineEntry> routines_;
  uint64_t routineSeq_ = 0;

  struct TimedDestroy {
    Ref<GameObject> obj;
    double at;
  };
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  // Room kept between destroys, so removing an object in the middle of a race allocates
  // nothing: the queues being worked through, and a dying tree with its re-collection for each
  // level of destroys started from another's callbacks.
  std::vector<Ref<GameObject>> destroyingObjects_;
  std::vector<Ref<Component>> destroyingComponents_;
  bool processingDestroys_ = false;
  static constexpr size_t kDestroyLevels = 4;
  std::array<std::array<std::vector<GameObject*>, 2>, kDestroyLevels> dyingTrees_;
  size_t destroyDepth_ = 0;

  std::map<std::string, Prefab, std::less<>> prefabs_;
  SceneManager scenes_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  FrontEnd* frontEnd_ = nullptr;
  bool freshScene_ = false;
  InputState staged_;
  int suspended_ = 0;
};

// Shorthands for game code on the live engine.
inline GameObject* find(std::string_view name) { return Engine::current().find(name); }
inline GameObject* findWithTag(std::string_view tag) { return Engine::current().findWithTag(tag); }

}  // namespace eng
