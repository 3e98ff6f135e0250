#include "engine/engine.h"

#include "engine/log.h"
#include "engine/observer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace eng {

// Systems that live in their own parts of the engine register themselves here.
void registerPhysicsSystem(Engine& e);
void registerMediaSystems(Engine& e);

namespace {
Engine* g_current = nullptr;
}  // namespace

namespace detail {
double scaledNow() { return Time::timeAsDouble(); }
double realNow() { return Time::realtimeAsDouble(); }
int64_t frameNow() { return Time::frameCount(); }
int64_t stepNow() { return Time::stepCount(); }
}  // namespace detail

Engine::Engine() {
  if (g_current) {
    logLine("A second engine was created while one is live; the newest becomes current");
  }
  g_current = this;
  Time::reset();
  Input::reset();
  calls_.reserve(64);
  routines_.reserve(32);
  staged_.touches.reserve(kTouchRoom);
  activationScratch_.reserve(256);
  destroyQueue_.reserve(16);
  componentDestroyQueue_.reserve(16);
  destroyingObjects_.reserve(16);
  destroyingComponents_.reserve(16);
  for (auto& level : dyingTrees_)
    for (auto& tree : level) tree.reserve(64);
  registerMediaSystems(*this);
  registerPhysicsSystem(*this);
}

Engine::~Engine() {
  // Objects first: their components may talk to the systems while they are torn down.
  while (!roots_.empty()) destroyNow(roots_.back());
  calls_.clear();
  for (auto& r : routines_)
    if (r.h) r.h.destroy();
  routines_.clear();
  systems_.clear();
  if (g_current == this) g_current = nullptr;
}

Engine& Engine::current() {
  if (!g_current) {
    logLine("No engine is running");
    std::abort();
  }
  return *g_current;
}
Engine* Engine::currentOrNull() { return g_current; }

// ---------------------------------------------------------------------------------------------
// The loop

void Engine::tick(float realSeconds) {
  if (!(realSeconds >= 0)) realSeconds = 0;  // also NaN
  realSeconds = std::min(realSeconds, Time::kMaximumDeltaTime);
  Time::appTime_ += realSeconds;
  if (suspended()) {
    tickSuspended(realSeconds);
    return;
  }
  const float scaled = realSeconds * Time::timeScale_;
  Time::unscaledDeltaTime_ = realSeconds;
  Time::realTime_ += realSeconds;
  Time::deltaTime_ = scaled;
  Time::time_ += scaled;
  Time::frameCount_ += 1;

  Input::publish(staged_);
  runStarts(false);
  freshScene_ = false;  // its components have started: from this frame on it is shown
  runFixedSteps();
  for (auto& s : systems_) s->beforeUpdate();
  runList(kUpdateList, Component::kUpdate);
  for (auto& s : systems_) s->afterUpdate(scaled);
  runDelayedCalls();
  runRoutines(false);
  runList(kLateList, Component::kLateUpdate);
  doSceneLoad();
  runGuiPass();
  // A scene built in this frame has not started yet: drawn now it would show every object as
  // built, before its components placed, sized and hid them (a flash of the whole HUD at
  // once). The window keeps the last frame it showed until the scene's first frame has run.
  if (frontEnd_ && !freshScene_) {
    ObserverScope drawing;  // drawing shows the game and changes nothing in it
    frontEnd_->draw(*this);
  }
  processDestroys();
  for (auto& s : systems_) s->endOfFrame();
}

bool Engine::runsWhileSuspended(const GameObject* obj) {
  const Transform* t = &obj->transform();
  while (t->parent()) t = t->parent();
  return t->gameObject()->runsWhileSuspended;
}

// The game stands still: its clocks keep their values (the frame lasts no time for it) and its
// components get no calls; input is still published, so key edges stay true across the cover.
void Engine::tickSuspended(float) {
  Time::unscaledDeltaTime_ = 0;
  Time::deltaTime_ = 0;
  Time::frameCount_ += 1;
  Input::publish(staged_);
  runStarts(true);
  for (auto& s : systems_)
    if (s->runsWhileSuspended()) s->beforeUpdate();
  runList(kUpdateList, Component::kUpdate, true);
  runList(kLateList, Component::kLateUpdate, true);
  for (auto& s : systems_)
    if (s->runsWhileSuspended()) s->beforeGui();
  runList(kGuiList, Component::kGui, true);
  if (frontEnd_) {
    ObserverScope drawing;  // drawing shows the game and changes nothing in it
    frontEnd_->draw(*this);
  }
  processDestroys();
  for (auto& s : systems_) s->endOfFrame();  // what was written meanwhile is still committed
}

// The first entry of an order-sorted list whose order number is above `seq`.
size_t Engine::after(const std::vector<Component*>& l, uint64_t seq) {
  return static_cast<size_t>(
      std::upper_bound(l.begin(), l.end(), seq,
                       [](uint64_t s, const Component* c) { return s < c->listSeq_; }) -
      l.begin());
}

// The start list holds the components enabled on an active object that have not started, in the
// order they were first enabled. Starting one takes it out (and into the frame lists), so the
// walk finds its place again by order number: components that join the list ahead of the walk
// while starts run (first enabled, or switched on again) are started in this pass too, those
// that join behind it wait for the next frame.
void Engine::runStarts(bool coversOnly) {
  std::vector<Component*>& l = startList_;
  size_t i = 0;
  while (i < l.size()) {
    Component* c = l[i];
    if (coversOnly && !runsWhileSuspended(c->gameObject())) {
      ++i;
      continue;
    }
    const uint64_t seq = c->listSeq_;
    c->started_ = true;
    syncLists(c);
    c->start();
    i = after(l, seq);
  }
}

void Engine::runFixedSteps() {
  // Whole fixed steps of scaled time; the step length may change from one step to the next.
  for (;;) {
    const double step = static_cast<double>(Time::fixedDeltaTime_);
    if (Time::fixedTime_ + step > Time::time_ + 1e-9) break;
    Time::fixedTime_ += step;
    Time::stepCount_ += 1;
    Time::inFixedStep_ = true;
    runList(kFixedList, Component::kFixedUpdate);
    for (auto& s : systems_) s->physicsStep(static_cast<float>(step));
    runRoutines(true);
    Time::inFixedStep_ = false;
  }
}

// Walks the components that can run this hook now, in the order they were first enabled. A
// component switched on ahead of the walk by an earlier call is called in this walk, one switched
// off or destroyed ahead of it is not; components first enabled meanwhile wait for the next frame.
void Engine::runList(ListId id, Component::Hook hook, bool coversOnly) {
  switch (hook) {
    case Component::kUpdate: return walkList<&Component::update>(id, hook, coversOnly);
    case Component::kFixedUpdate: return walkList<&Component::fixedUpdate>(id, hook, coversOnly);
    case Component::kLateUpdate: return walkList<&Component::lateUpdate>(id, hook, coversOnly);
    case Component::kGui: return walkList<&Component::onGui>(id, hook, coversOnly);
    default: return;  // the physics hooks are the physics world's
  }
}

// One walk per hook, so the call in the loop is the hook's own virtual call.
template <void (Component::*Call)()>
void Engine::walkList(ListId id, Component::Hook hook, bool coversOnly) {
  std::vector<Component*>& l = list(id);
  const uint32_t& listEdits = listEdits_[id];
  const uint64_t last = listSeq_;
  size_t i = 0;
  while (i < l.size()) {
    Component* c = l[i];
    const uint64_t seq = c->listSeq_;
    if (seq > last) break;
    if (coversOnly && !runsWhileSuspended(c->gameObject())) {
      ++i;
      continue;
    }
    const uint32_t edits = listEdits;
    (c->*Call)();
    if (listEdits == edits) {  // nothing joined or left: c is alive and still at i
      // The base hook marks itself missing: the component leaves this list for good.
      if (!(c->hookMissing_ & hook)) {
        ++i;
        continue;
      }
      eraseFromList(id, c);
    }
    i = after(l, seq);
  }
}

void Engine::runGuiPass() {
  for (auto& s : systems_) s->beforeGui();
  runList(kGuiList, Component::kGui);
}

std::vector<Component*>& Engine::list(ListId id) {
  return const_cast<std::vector<Component*>&>(std::as_const(*this).list(id));
}

const std::vector<Component*>& Engine::list(ListId id) const {
  switch (id) {
    case kUpdateList: return updateList_;
    case kFixedList: return fixedList_;
    case kLateList: return lateList_;
    case kGuiList: return guiList_;
    default: return startList_;
  }
}

size_t Engine::frameListLength(Component::Hook hook) const {
  switch (hook) {
    case Component::kUpdate: return updateList_.size();
    case Component::kFixedUpdate: return fixedList_.size();
    case Component::kLateUpdate: return lateList_.size();
    case Component::kGui: return guiList_.size();
    default: return 0;
  }
}

// Objects that start inactive and are switched on mid-race (recycled coins, effects) join the
// frame lists then: room for every component of the scene means that never reallocates a list.
void Engine::reserveListsForScene() {
  size_t count = 0;
  std::vector<const GameObject*>& stack = reserveScratch_;
  stack.assign(roots_.begin(), roots_.end());
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    count += o->components().size();
    for (const Transform* ch : o->transform().children()) stack.push_back(ch->gameObject());
  }
  for (int id = 0; id < kListCount; ++id) list(static_cast<ListId>(id)).reserve(count + 64);
}

// The first entry of an order-sorted list whose order number is `seq` or above.
size_t Engine::at(const std::vector<Component*>& l, uint64_t seq) {
  return static_cast<size_t>(
      std::lower_bound(l.begin(), l.end(), seq,
                       [](const Component* c, uint64_t s) { return c->listSeq_ < s; }) -
      l.begin());
}

void Engine::insertInList(ListId id, Component* c) {
  std::vector<Component*>& l = list(id);
  l.insert(l.begin() + static_cast<std::ptrdiff_t>(at(l, c->listSeq_)), c);
  c->listed_ |= static_cast<uint8_t>(1u << id);
  ++listEdits_[id];
}

void Engine::eraseFromList(ListId id, Component* c) {
  std::vector<Component*>& l = list(id);
  const size_t k = at(l, c->listSeq_);
  if (k < l.size() && l[k] == c) l.erase(l.begin() + static_cast<std::ptrdiff_t>(k));
  c->listed_ &= static_cast<uint8_t>(~(1u << id));
  ++listEdits_[id];
}

void Engine::syncLists(Component* c) {
  if (c->listSeq_ == 0 || c->delisted_) return;  // never enabled yet, or being destroyed
  uint8_t want = 0;
  if (c->enabled_ && c->owner_->activeInHierarchy()) {
    if (!c->started_) {
      want = 1u << kStartList;
    } else {
      const uint16_t missing = c->hookMissing_;
      if (!(missing & Component::kUpdate)) want |= 1u << kUpdateList;
      if (!(missing & Component::kFixedUpdate)) want |= 1u << kFixedList;
      if (!(missing & Component::kLateUpdate)) want |= 1u << kLateList;
      if (!(missing & Component::kGui)) want |= 1u << kGuiList;
    }
  }
  const uint8_t change = want ^ c->listed_;
  if (!change) return;
  for (int id = 0; id < kListCount; ++id) {
    const uint8_t bit = static_cast<uint8_t>(1u << id);
    if (!(change & bit)) continue;
    if (want & bit) insertInList(static_cast<ListId>(id), c);
    else eraseFromList(static_cast<ListId>(id), c);
  }
}

// ---------------------------------------------------------------------------------------------
// Objects and components

GameObject* Engine::createObject(std::string name, Transform* parent) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
  GameObject* raw = obj.get();
  raw->index_ = objects_.size();
  objects_.push_back(std::move(obj));
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
    raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
  } else {
    roots_.push_back(raw);
  }
  return raw;
}

void Engine::onComponentAttached(Component* c) {
  if (buildDepth_ > 0) {
    pendingAwake_.emplace_back(c);
    return;
  }
  if (c->owner_->activeInHierarchy()) onComponentActiveChanged(c, true);
}

void Engine::onComponentActiveChanged(Component* c, bool nowActive) {
  if (nowActive) {
    if (!c->owner_->activeInHierarchy()) return;  // switched off again by an earlier callback
    if (!c->awoken_) {
      if (buildDepth_ > 0) {  // the end of the build wakes it, with what the build attached
        pendingAwake_.emplace_back(c);
        return;
      }
      c->awoken_ = true;
      c->awake();
    }
    if (c->enabled_ && c->owner_->activeInHierarchy() && !c->enabledCalled_ && !c->destroyPending()) {
      c->enabledCalled_ = true;
      registerHooks(c);
      c->onEnable();
    }
  } else {
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->onDisable();
    }
    // Routines stop with their object's deactivation, not with the component's disabling.
    if (!c->owner_->activeInHierarchy()) stopRoutines(c);
  }
}

// The first enabling gives the component its place in the order of the frame lists for good.
void Engine::registerHooks(Component* c) {
  if (c->listSeq_ == 0) c->listSeq_ = ++listSeq_;
  syncLists(c);
}

void Engine::beginBuild() { ++buildDepth_; }

void Engine::endBuild() {
  if (buildDepth_ == 0) return;
  if (--buildDepth_ > 0) return;
  std::vector<Ref<Component>> pending;
  pending.swap(pendingAwake_);
  for (auto& r : pending) {
    Component* c = r.get();
    if (c && !c->destroyPending() && c->owner_->activeInHierarchy()) onComponentActiveChanged(c, true);
  }
}

void Engine::destroy(GameObject* obj, float delay) {
  if (!obj) return;
  if (delay > 0) {
    timedDestroys_.push_back({obj, Time::timeAsDouble() + delay});
    return;
  }
  if (obj->destroyPending_) return;
  obj->destroyPending_ = true;
  destroyQueue_.emplace_back(obj);
}

void Engine::destroy(Component* c) {
  if (!c || c->destroyPending()) return;
  c->destroyPending_ = true;
  componentDestroyQueue_.emplace_back(c);
}

void Engine::destroyImmediate(GameObject* obj) {
  if (obj) destroyNow(obj);
}

void Engine::collectSubtree(GameObject* obj, std::vector<GameObject*>& out) {
  out.push_back(obj);
  for (Transform* t : obj->transform_.children()) collectSubtree(t->gameObject(), out);
}

void Engine::destroyNow(GameObject* obj) {
  std::vector<GameObject*> ownSubtree, ownAgain;  // deeper than the kept levels: its own room
  const size_t depth = destroyDepth_;
  std::vector<GameObject*>& subtree = depth < kDestroyLevels ? dyingTrees_[depth][0] : ownSubtree;
  std::vector<GameObject*>& again = depth < kDestroyLevels ? dyingTrees_[depth][1] : ownAgain;
  struct Level {
    size_t& depth;
    std::vector<GameObject*>& a;
    std::vector<GameObject*>& b;
    ~Level() {
      --depth;
      a.clear();
      b.clear();
    }
  } level{++destroyDepth_, subtree, again};
  subtree.clear();
  collectSubtree(obj, subtree);
  // Callbacks first, for the whole tree, while every object still exists. A callback may hang
  // new objects under the dying tree: they are found again and go with it.
  size_t told = 0;
  for (int round = 0; told < subtree.size() && round < 8; ++round) {
    const size_t end = subtree.size();
    for (size_t k = told; k < end; ++k) subtree[k]->destroyPending_ = true;
    for (size_t k = told; k < end; ++k)
      for (size_t i = 0; i < subtree[k]->components_.size(); ++i) {
        Component* c = subtree[k]->components_[i].get();
        if (c->enabledCalled_) {
          c->enabledCalled_ = false;
          c->onDisable();
        }
      }
    for (size_t k = told; k < end; ++k)
      for (size_t i = 0; i < subtree[k]->components_.size(); ++i) {
        Component* c = subtree[k]->components_[i].get();
        if (c->awoken_) c->onDestroy();
        cancelAll(c);
        stopRoutines(c);
        removeFromLists(c);
      }
    told = end;
    again.clear();
    collectSubtree(obj, again);
    for (GameObject* o : again)
      if (!o->destroyPending_) subtree.push_back(o);
  }
  // Unlink the top object, then free the tree (children before parents).
  Transform& t = obj->transform_;
  if (t.parent_) {
    t.detachFromParent();
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), obj), roots_.end());
  }
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* o = *it;
    o->transform_.children_.clear();
    o->transform_.parent_ = nullptr;
    const size_t idx = o->index_;
    if (idx != objects_.size() - 1) {
      std::swap(objects_[idx], objects_.back());
      objects_[idx]->index_ = idx;
    }
    objects_.pop_back();  // deletes o
  }
}

void Engine::destroyComponentNow(Component* c) {
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->onDisable();
  }
  if (c->awoken_) c->onDestroy();
  cancelAll(c);
  stopRoutines(c);
  removeFromLists(c);
  auto& v = c->owner_->components_;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->get() == c) {
      v.erase(it);
      break;
    }
}

void Engine::removeFromLists(Component* c) {
  for (int id = 0; id < kListCount; ++id)
    if (c->listed_ & (1u << id)) eraseFromList(static_cast<ListId>(id), c);
  c->delisted_ = true;
}

void Engine::processDestroys() {
  if (!timedDestroys_.empty()) {
    const double now = Time::timeAsDouble();
    size_t w = 0;
    for (size_t i = 0; i < timedDestroys_.size(); ++i) {
      auto& td = timedDestroys_[i];
      if (!td.obj) continue;
      if (td.at <= now) destroy(td.obj.get());
      else timedDestroys_[w++] = td;
    }
    timedDestroys_.resize(w);
  }
  if (processingDestroys_) {  // from a callback of a destroy below: that loop takes the rest
    return;
  }
  processingDestroys_ = true;
  while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
    destroyingComponents_.swap(componentDestroyQueue_);
    for (auto& r : destroyingComponents_)
      if (Component* c = r.get()) destroyComponentNow(c);
    destroyingComponents_.clear();
    destroyingObjects_.swap(destroyQueue_);
    for (auto& r : destroyingObjects_)
      if (GameObject* o = r.get()) destroyNow(o);
    destroyingObjects_.clear();
  }
  processingDestroys_ = false;
}

// ---------------------------------------------------------------------------------------------
// Lookups

static GameObject* findInTree(GameObject* o, std::string_view name, bool activeOnly) {
  if (activeOnly && !o->activeInHierarchy()) return nullptr;
  if (o->name == name && !o->destroyPending()) return o;
  for (Transform* t : o->transform().children())
    if (GameObject* f = findInTree(t->gameObject(), name, activeOnly)) return f;
  return nullptr;
}

GameObject* Engine::find(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  const size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    std::string_view first = nameOrPath.substr(0, slash);
    std::string_view rest = nameOrPath.substr(slash + 1);
    if (first.empty()) {  // "/a/b": rooted path
      const size_t s2 = rest.find('/');
      first = rest.substr(0, s2);
      rest = s2 == std::string_view::npos ? std::string_view{} : rest.substr(s2 + 1);
    }
    for (GameObject* r : roots_) {
      if (r->name != first || !r->activeInHierarchy()) continue;
      if (rest.empty()) return r;
      if (GameObject* o = r->find(rest); o && o->activeInHierarchy()) return o;
    }
    return nullptr;
  }
  for (GameObject* r : roots_)
    if (GameObject* f = findInTree(r, nameOrPath, true)) return f;
  return nullptr;
}

GameObject* Engine::findIncludingInactive(std::string_view name) const {
  for (GameObject* r : roots_)
    if (GameObject* f = findInTree(r, name, false)) return f;
  return nullptr;
}

static void tagsInTree(GameObject* o, std::string_view tag, std::vector<GameObject*>* out,
                       GameObject** first) {
  if (!o->activeInHierarchy()) return;
  if (o->tag == tag && !o->destroyPending()) {
    if (first) {
      *first = o;
      return;
    }
    out->push_back(o);
  }
  for (Transform* t : o->transform().children()) {
    tagsInTree(t->gameObject(), tag, out, first);
    if (first && *first) return;
  }
}

GameObject* Engine::findWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  for (GameObject* r : roots_) {
    tagsInTree(r, tag, nullptr, &found);
    if (found) return found;
  }
  return nullptr;
}

void Engine::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (GameObject* r : roots_) tagsInTree(r, tag, &out, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Prefabs and systems

void Engine::registerPrefab(std::string name, Prefab p) { prefabs_[std::move(name)] = std::move(p); }
bool Engine::hasPrefab(std::string_view name) const { return prefabs_.find(name) != prefabs_.end(); }

GameObject* Engine::instantiate(std::string_view prefabName, Vec3 position, Quat rotation,
                                Transform* parent) {
  auto it = prefabs_.find(prefabName);
  if (it == prefabs_.end()) {
    logLine("No prefab named '" + std::string(prefabName) + "'");
    return nullptr;
  }
  return instantiate(it->second, position, rotation, parent);
}

GameObject* Engine::instantiate(const Prefab& p, Vec3 position, Quat rotation, Transform* parent) {
  if (!p) return nullptr;
  BuildScope scope(*this);
  GameObject* root = p(*this);
  if (!root) return nullptr;
  if (parent) root->transform().setParent(parent, false);
  root->transform().setPositionAndRotation(position, rotation);
  return root;
}

void Engine::addSystem(std::unique_ptr<EngineSystem> s) { systems_.push_back(std::move(s)); }

// ---------------------------------------------------------------------------------------------
// Delayed calls

// Pending calls form a min-heap on (due, sequence): the earliest call, and among calls due
// together the one scheduled first, is on top.
constexpr auto laterCall = [](const auto& a, const auto& b) {
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
};

void Engine::schedule(Component* c, std::string_view op, float delay, float rate) {
  if (!c) return;
  if (!(delay >= 0)) delay = 0;
  calls_.push_back({c, c, OpName(op), Time::timeAsDouble() + delay, rate, ++callSeq_});
  std::push_heap(calls_.begin(), calls_.end(), laterCall);
}

void Engine::cancel(Component* c, std::string_view op) {
  const size_t before = calls_.size();
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [&](const Call& k) { return k.raw == c && k.op == op; }),
               calls_.end());
  if (calls_.size() != before) std::make_heap(calls_.begin(), calls_.end(), laterCall);
}

void Engine::cancelAll(Component* c) {
  const size_t before = calls_.size();
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [&](const Call& k) { return k.raw == c; }),
               calls_.end());
  if (calls_.size() != before) std::make_heap(calls_.begin(), calls_.end(), laterCall);
}

bool Engine::pending(const Component* c, std::string_view op) const {
  for (const Call& k : calls_)
    if (k.raw == c && k.op == op) return true;
  return false;
}

bool Engine::pendingAny(const Component* c) const {
  for (const Call& k : calls_)
    if (k.raw == c) return true;
  return false;
}

void Engine::runDelayedCalls() {
  const double now = Time::timeAsDouble() + 1e-9;
  const uint64_t limit = callSeq_;  // calls scheduled while these run wait for a later frame
  while (!calls_.empty()) {
    const Call& top = calls_.front();
    if (top.due > now || top.seq > limit) break;
    std::pop_heap(calls_.begin(), calls_.end(), laterCall);
    Call k = std::move(calls_.back());
    calls_.pop_back();
    Component* target = k.target.get();
    if (!target) continue;
    if (k.rate > 0) {
      // Repeats keep their rate; a repeat never fires twice in one frame.
      k.due += k.rate;
      if (k.due <= now) k.due = now + k.rate;
      k.seq = ++callSeq_;
      repeatOp_.assign(k.op.view());  // the call goes back on the heap first, so it can cancel itself
      calls_.push_back(std::move(k));
      std::push_heap(calls_.begin(), calls_.end(), laterCall);
      target->callOp(repeatOp_.view());
    } else {
      target->callOp(k.op.view());
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Timed routines

bool Engine::resumeRoutine(Routine::Handle h) {
  auto& p = h.promise();
  p.running = true;
  h.resume();
  p.running = false;
  return h.done() || p.stopRequested;
}

void Engine::stopEntry(RoutineEntry& e) {
  if (!e.h) return;
  if (e.h.promise().running) {
    e.h.promise().stopRequested = true;  // it is on the call stack: destroyed once it suspends
    return;
  }
  e.h.destroy();
  e.h = {};
}

void Engine::dropRoutine(RoutineId id) {
  for (auto& e : routines_)
    if (e.id == id && e.h) {
      e.h.destroy();
      e.h = {};
    }
  if (inRoutinePass_) return;  // the pass sweeps the empty entries when it is done
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const RoutineEntry& e) { return !e.h; }),
                  routines_.end());
}

RoutineId Engine::startRoutine(Component* owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h || !owner) {
    if (h) h.destroy();
    return {};
  }
  if (!owner->gameObject()->activeInHierarchy()) {
    // Routines stop with their object's deactivation, so an inactive object cannot run one.
    logLine(std::string(owner->typeName()) + " on '" + owner->gameObject()->name +
            "': a routine cannot start while the object is inactive");
    h.destroy();
    return {};
  }
  const RoutineId id{++routineSeq_};
  routines_.push_back({id, owner, owner, h});
  // Run at once up to the first wait. The entry may move meanwhile: find it again by id.
  if (resumeRoutine(h)) dropRoutine(id);
  return id;
}

size_t Engine::routineCount() const {
  size_t n = 0;
  for (const auto& e : routines_) n += e.h ? 1 : 0;
  return n;
}

void Engine::stopRoutine(RoutineId id) {
  for (auto& e : routines_)
    if (e.id == id) stopEntry(e);
}

void Engine::stopRoutines(Component* owner) {
  for (auto& e : routines_)
    if (e.raw == owner) stopEntry(e);
}

void Engine::runRoutines(bool stepPhase) {
  if (routines_.empty()) return;
  const bool outerPass = inRoutinePass_;
  inRoutinePass_ = true;
  const size_t n = routines_.size();  // routines started meanwhile wait for a later pass
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    // Copies: user code below (a predicate, the routine itself) may grow the vector.
    const Routine::Handle h = routines_[i].h;
    const RoutineId id = routines_[i].id;
    if (!h) continue;
    if (!routines_[i].owner) {
      dropRoutine(id);
      continue;
    }
    auto& p = h.promise();
    if (p.running) continue;  // it started this pass from inside itself
    bool ready = false;
    switch (p.wait) {
      case WaitKind::None: ready = !stepPhase; break;
      case WaitKind::NextFrame: ready = !stepPhase && Time::frameCount() > p.afterFrame; break;
      case WaitKind::Scaled: ready = !stepPhase && Time::timeAsDouble() + 1e-9 >= p.wakeAt; break;
      case WaitKind::Real: ready = !stepPhase && Time::realtimeAsDouble() + 1e-9 >= p.wakeAt; break;
      case WaitKind::Until: ready = !stepPhase && p.until && p.until(); break;
      case WaitKind::NextStep: ready = stepPhase && Time::stepCount() > p.afterStep; break;
    }
    if (!ready || p.stopRequested) continue;
    p.wait = WaitKind::None;
    p.until = nullptr;
    if (resumeRoutine(h)) dropRoutine(id);
  }
  inRoutinePass_ = outerPass;
  if (!inRoutinePass_)
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const RoutineEntry& e) { return !e.h; }),
                    routines_.end());
}

// ---------------------------------------------------------------------------------------------
// Scene loads

void Engine::doSceneLoad() {
  std::string target;
  if (scenes_.async_ && !scenes_.async_->isDone) {
    SceneLoad& a = *scenes_.async_;
    a.framesLeft -= 1;
    if (a.framesLeft > 0) {
      a.progress = 0.9f * (1.0f - static_cast<float>(a.framesLeft) / static_cast<float>(a.totalFrames));
      return;
    }
    target = a.scene;
  } else if (!scenes_.pending_.empty()) {
    target = std::move(scenes_.pending_);
    scenes_.pending_.clear();
  } else {
    return;
  }
  const SceneManager::Entry* entry = scenes_.findEntry(target);
  if (!entry) return;  // checked when asked; kept for safety
  for (auto& s : systems_) s->beforeSceneLoad();
  // Everything not marked to survive goes now, roots from the newest; again for anything a
  // teardown callback created meanwhile.
  std::vector<GameObject*> doomed;
  for (int round = 0; round < 8; ++round) {
    doomed.clear();
    for (GameObject* r : roots_)
      if (!r->dontDestroyOnLoad) doomed.push_back(r);
    if (doomed.empty()) break;
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) destroyNow(*it);
  }
  timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(),
                                      [](const TimedDestroy& t) { return !t.obj; }),
                       timedDestroys_.end());
  scenes_.activeName_ = entry->name;
  scenes_.activeIndex_ = entry->index;
  scenes_.loadCount_ += 1;
  {
    BuildScope scope(*this);
    entry->build(*this);
  }
  freshScene_ = true;
  reserveListsForScene();
  if (scenes_.async_ && scenes_.async_->scene == entry->name && !scenes_.async_->isDone) {
    scenes_.async_->progress = 1;
    scenes_.async_->isDone = true;
    scenes_.async_.reset();
  }
  for (auto& s : systems_) s->afterSceneLoad();
}

}  // namespace eng
