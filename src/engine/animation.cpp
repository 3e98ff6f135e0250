/*
 * Plays keyframe clips on object transforms. An Animation holds one state per clip name, with a
 * parallel list of bindings from the clip's tracks to target objects; play() and crossFade() only
 * set up states, advance() moves their time and weight, and sample() writes the blended pose.
 * AnimationSystem drives the registered components once per update and then simulates the particle
 * emitters. Bindings hold the addresses of tracks, so a clip's track list must not change once the
 * clip is bound.
 */
#include "engine/animation.h"

#include "engine/engine.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/transform.h"

#include <algorithm>
#include <cmath>

namespace eng {

// ---------------------------------------------------------------------------------------------
// Clips and tracks

namespace {

// Index of the last key at or before t, and the blend towards the next one.
template <class F>
auto sampleKeys(const std::vector<Keyframe>& keys, float t, F&& mix) {
  // The keys must not be empty; callers check that. Returning at both ends holds the outer values,
  // and also guarantees that the search below finds a key with another one before it.
  if (t <= keys.front().time) return mix(keys.front().value, keys.front().value, 0.0f);
  if (t >= keys.back().time) return mix(keys.back().value, keys.back().value, 0.0f);
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  const float span = b.time - a.time;
  const float u = span > 0 ? (t - a.time) / span : 1.0f;
  return mix(a.value, b.value, u);
}

}  // namespace

Vec3 AnimationTrack::sampleVec(float t) const {
  // A scale track without keys gives one rather than zero, which would collapse the object.
  if (keys.empty()) return property == TrackProperty::Scale ? vec3::one : vec3::zero;
  return sampleKeys(keys, t, [](Vec3 a, Vec3 b, float u) { return a + (b - a) * u; });
}

// Keeps one quaternion per key at the same index, which sampleRotation() relies on when it uses a
// key's position to index the quaternions.
void AnimationTrack::convertKeys() const {
  quats_.clear();
  quats_.reserve(keys.size());
  for (const Keyframe& k : keys) quats_.push_back(euler(k.value));
}

Quat AnimationTrack::sampleRotation(float t) const {
  if (keys.empty()) return kIdentity;
  const std::vector<Quat>& q = quats();
  if (t <= keys.front().time) return q.front();
  if (t >= keys.back().time) return q.back();
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float v, const Keyframe& k) { return v < k.time; });
  const size_t b = static_cast<size_t>(it - keys.begin());
  const float span = keys[b].time - keys[b - 1].time;
  const float u = span > 0 ? (t - keys[b - 1].time) / span : 1.0f;
  // Keys blend as rotations, so 350 -> 10 degrees turns the short way.
  return glm::slerp(q[b - 1], q[b], u);
}

AnimationClip& AnimationClip::key(std::string_view path, TrackProperty property, float time, Vec3 value) {
  AnimationTrack* track = nullptr;
  for (auto& tr : tracks)
    if (tr.path == path && tr.property == property) track = &tr;
  if (!track) {
    tracks.push_back({std::string(path), property, {}});
    track = &tracks.back();
  }
  // Inserting after equal times keeps the keys sorted and makes a duplicate time a jump: with keys
  // at 0, 1, 1 and 2, the value approaches the first key at 1 and leaves from the second.
  auto it = std::upper_bound(track->keys.begin(), track->keys.end(), time,
                             [](float v, const Keyframe& k) { return v < k.time; });
  track->keys.insert(it, Keyframe{time, value});
  if (property == TrackProperty::Rotation) track->quats();  // converted now, not while playing
  return *this;
}

// ---------------------------------------------------------------------------------------------
// States

WrapMode AnimationState::effectiveWrap() const {
  // The state's own mode overrides the clip's, and Once applies when both are left at Default.
  if (wrapMode != WrapMode::Default) return wrapMode;
  if (clip && clip->wrapMode != WrapMode::Default) return clip->wrapMode;
  return WrapMode::Once;
}

float AnimationState::localTime() const {
  const float len = length();
  if (len <= 0) return 0;
  switch (effectiveWrap()) {
    case WrapMode::Loop: return repeat(time, len);
    case WrapMode::PingPong: {
      // One cycle is there and back, twice the length: for a 2 s clip, time 3 lies past the end
      // and gives 4 - 3 = 1 s, on the way back.
      const float t = repeat(time, 2 * len);
      return t > len ? 2 * len - t : t;
    }
    // Once and the remaining modes hold the pose at the nearer end; of these, advance() switches
    // off only Once.
    default: return clamp(time, 0.0f, len);
  }
}

// ---------------------------------------------------------------------------------------------
// The component

AnimationState* Animation::addClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
  if (!clip) return nullptr;
  if (name.empty()) name = clip->name;
  // A known name gets the new clip in its existing state, so pointers to that state stay valid and
  // its enabled flag, weight, layer and speed are kept. Only the time starts over.
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i]->name == name) {
      AnimationState& s = *states_[i];
      s.clip = std::move(clip);
      s.time = 0;
      bind(i);
      return &s;
    }
  auto s = std::make_unique<AnimationState>();
  s->clip = std::move(clip);
  s->name = std::move(name);
  states_.push_back(std::move(s));
  bound_.emplace_back();
  // sample() pushes at most one index per state, so reserving here keeps it from allocating while
  // playing.
  order_.reserve(states_.size());
  bind(states_.size() - 1);
  return states_.back().get();
}

void Animation::removeClip(std::string_view name) {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i]->name == name) {
      states_.erase(states_.begin() + static_cast<long>(i));
      // states_ and bound_ share their indexes, so both must lose the same entry. The transforms
      // keep the pose last written.
      bound_.erase(bound_.begin() + static_cast<long>(i));
      return;
    }
}

void Animation::bind(size_t i) {
  Bound& b = bound_[i];
  b.bindings.clear();
  const AnimationClip* clip = states_[i]->clip.get();
  // Before the component has an object there is nothing to search; awake() binds such clips later.
  if (!clip || !gameObject()) return;
  for (const AnimationTrack& tr : clip->tracks) {
    // An empty path means the component's own object. A path that is not found keeps its binding
    // with a null target, which sample() skips until a later bind() finds the object.
    Transform* t = tr.path.empty() ? &transform() : transform().find(tr.path);
    b.bindings.push_back({&tr, t ? t->gameObject() : nullptr});
  }
}

AnimationState* Animation::state(std::string_view name) {
  for (auto& s : states_)
    if (s->name == name) return s.get();
  return nullptr;
}

const AnimationState* Animation::state(std::string_view name) const {
  for (auto& s : states_)
    if (s->name == name) return s.get();
  return nullptr;
}

void Animation::stopOthers(const AnimationState& keep, PlayMode mode) {
  for (auto& s : states_) {
    if (s.get() == &keep) continue;
    if (mode == PlayMode::StopSameLayer && s->layer != keep.layer) continue;
    s->enabled = false;
    s->time = 0;
    // A negative target means that no fade is running; 0 and 1 are real targets.
    s->fadeTarget_ = -1;
  }
}

bool Animation::play(std::string_view name, PlayMode mode) {
  AnimationState* s = state(name);
  if (!s) {
    logLine("Animation on '" + (gameObject() ? gameObject()->name : std::string()) +
            "' has no clip '" + std::string(name) + "'");
    return false;
  }
  stopOthers(*s, mode);
  // Playing a state that is already enabled does not restart it: its time runs on, and only its
  // weight is restored and its fade cancelled. A state with negative speed starts at its end.
  if (!s->enabled) {
    s->time = s->speed < 0 ? s->length() : 0;
    s->enabled = true;
    // Children made after the clip was added are found now.
    for (size_t i = 0; i < states_.size(); ++i)
      if (states_[i].get() == s) bind(i);
  }
  s->weight = 1;
  s->fadeTarget_ = -1;
  // While this tick's animation pass is still to come, the pose is left to it, so it is not
  // written twice. After the pass it is written at once, or it would be missing until the next
  // tick.
  if (registered_ && AnimationSystem::of(gameObject()->engine()).passPending())
    sampleDue_ = true;
  else
    sample();
  return true;
}

bool Animation::play() {
  if (states_.empty()) return false;
  return play(states_.front()->name, PlayMode::StopSameLayer);
}

bool Animation::crossFade(std::string_view name, float fadeSeconds, PlayMode mode) {
  AnimationState* s = state(name);
  if (!s) return play(name, mode);  // logs the unknown clip
  if (fadeSeconds <= 0) return play(name, mode);
  // Weight per second: a fade of 0.25 s gives 4, so a full fade takes 15 frames of 1/60 s. A state
  // that starts at half weight arrives in half that time.
  const float rate = 1.0f / fadeSeconds;
  for (auto& o : states_) {
    if (o.get() == s || !o->enabled) continue;
    if (mode == PlayMode::StopSameLayer && o->layer != s->layer) continue;
    o->fadeTarget_ = 0;
    o->fadeRate_ = rate;
  }
  // A state already playing keeps its time and fades up from its present weight. One newly enabled
  // starts at weight 0, which sample() ignores until advance() raises it.
  if (!s->enabled) {
    s->enabled = true;
    s->time = s->speed < 0 ? s->length() : 0;
    s->weight = 0;
    for (size_t i = 0; i < states_.size(); ++i)
      if (states_[i].get() == s) bind(i);
  }
  s->fadeTarget_ = 1;
  s->fadeRate_ = rate;
  return true;
}

void Animation::stop() {
  for (auto& s : states_) {
    s->enabled = false;
    s->time = 0;
    s->fadeTarget_ = -1;
  }
}

void Animation::stop(std::string_view name) {
  if (AnimationState* s = state(name)) {
    s->enabled = false;
    s->time = 0;
    s->fadeTarget_ = -1;
  }
}

void Animation::rewind(std::string_view name) {
  // Moves only the time; the pose changes at the next sample.
  if (AnimationState* s = state(name)) s->time = 0;
}

bool Animation::isPlaying(std::string_view name) const {
  const AnimationState* s = state(name);
  return s && s->enabled;
}

bool Animation::isPlaying() const {
  for (auto& s : states_)
    if (s->enabled) return true;
  return false;
}

void Animation::advance(float dt) {
  // Leaves sampleDue_ as it is, so a pose requested by play() is still written by the system.
  if (dt == 0) return;
  bool any = false;
  for (auto& sp : states_) {
    AnimationState& s = *sp;
    if (!s.enabled) continue;
    any = true;
    s.time += dt * s.speed;
    if (s.fadeTarget_ >= 0) {
      s.weight = moveTowards(s.weight, s.fadeTarget_, s.fadeRate_ * dt);
      // The exact comparison relies on moveTowards() landing on its target without overshooting. A
      // state faded to 0 is switched off, and one faded to 1 plays on without a fade.
      if (s.weight == s.fadeTarget_) {
        if (s.fadeTarget_ == 0) {
          s.enabled = false;
          s.time = 0;
        }
        s.fadeTarget_ = -1;
      }
    }
  }
  if (!any) return;
  // The sample below covers any pose play() left due this tick.
  sampleDue_ = false;
  sample();
  // Clips that play once stop at their end (after their last pose has been written).
  for (auto& sp : states_) {
    AnimationState& s = *sp;
    if (!s.enabled || s.effectiveWrap() != WrapMode::Once) continue;
    // Compares the raw time, since localTime() is already clamped. A backwards clip ends at 0
    // instead of at its length.
    if ((s.speed >= 0 && s.time >= s.length()) || (s.speed < 0 && s.time <= 0)) {
      s.enabled = false;
      s.time = 0;
    }
  }
}

// Writes the enabled states one over another, each blending from what the transform holds by then:
// if a lower layer wrote 10 at full weight, a higher one with value 20 and weight 0.25 leaves
// 12.5. States on the same layer keep the order in which they were added.
void Animation::sample() {
  order_.clear();
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i]->enabled && states_[i]->weight > 0) order_.push_back(i);
  if (order_.empty()) return;
  // Lower layers first, so higher ones are written over them. Insertion sort: a handful of
  // states, stable, and no scratch allocation (std::stable_sort may allocate).
  for (size_t i = 1; i < order_.size(); ++i) {
    const size_t v = order_[i];
    size_t j = i;
    for (; j > 0 && states_[order_[j - 1]]->layer > states_[v]->layer; --j) order_[j] = order_[j - 1];
    order_[j] = v;
  }
  for (size_t i : order_) {
    const AnimationState& s = *states_[i];
    const float t = s.localTime();
    const float w = clamp01(s.weight);
    for (const Binding& b : bound_[i].bindings) {
      GameObject* o = b.target.get();
      if (!o) continue;
      Transform& tr = o->transform();
      switch (b.track->property) {
        case TrackProperty::Position: {
          const Vec3 v = b.track->sampleVec(t);
          tr.changeLocalPosition(w >= 1 ? v : lerp(tr.localPosition(), v, w));
          break;
        }
        case TrackProperty::Scale: {
          const Vec3 v = b.track->sampleVec(t);
          tr.changeLocalScale(w >= 1 ? v : lerp(tr.localScale(), v, w));
          break;
        }
        case TrackProperty::Rotation: {
          const Quat q = b.track->sampleRotation(t);
          tr.changeLocalRotation(w >= 1 ? q : glm::slerp(tr.localRotation(), q, w));
          break;
        }
      }
    }
  }
}

void Animation::awake() {
  // Targets can be searched for only now for clips added before the component had an object.
  for (size_t i = 0; i < states_.size(); ++i) bind(i);
}

void Animation::onEnable() {
  AnimationSystem::of(gameObject()->engine()).add(this);
  // Registration comes before the automatic play, because play() defers its sample only for a
  // registered component. autoPlayed_ limits that start to once, so enabling the component again
  // does not replay the clip.
  registered_ = true;
  if (playAutomatically && !autoPlayed_ && !states_.empty()) {
    autoPlayed_ = true;
    if (!isPlaying()) play();
  }
}

void Animation::onDisable() {
  if (registered_) AnimationSystem::of(gameObject()->engine()).remove(this);
  registered_ = false;
}

void Animation::onDestroy() {
  // registered_ makes this do nothing when onDisable() has already removed the component.
  if (registered_) AnimationSystem::of(gameObject()->engine()).remove(this);
  registered_ = false;
}

// ---------------------------------------------------------------------------------------------
// The system

void AnimationSystem::add(Animation* a) {
  if (std::find(animations_.begin(), animations_.end(), a) == animations_.end()) animations_.push_back(a);
}

void AnimationSystem::afterSceneLoad() {
  // Room for every animation in the scene, inactive ones presumably included by the flag, plus 16
  // more, keeps later registrations from reallocating the list.
  if (engine_) animations_.reserve(engine_->countObjectsOfType<Animation>(true) + 16);
}

void AnimationSystem::remove(Animation* a) {
  for (auto& p : animations_)
    if (p == a) {
      // The slot is cleared, not erased, so indexes stay valid if this happens during the loop in
      // afterUpdate(), which compacts the list at its next run.
      p = nullptr;
      dirty_ = true;
    }
}

void AnimationSystem::afterUpdate(float dt) {
  if (dirty_) {
    animations_.erase(std::remove(animations_.begin(), animations_.end(), nullptr), animations_.end());
    dirty_ = false;
  }
  // Cleared before the loop, so a play() made from here on writes its pose itself.
  passPending_ = false;
  // Index loop: an animation may not add others, but removal nulls entries in place.
  for (size_t i = 0; i < animations_.size(); ++i) {
    Animation* a = animations_[i];
    if (!a || !a->isActiveAndEnabled()) continue;
    if (dt > 0) a->advance(dt);
    if (a->sampleDue_) {  // played this tick while time stands still (or nothing advanced)
      a->sampleDue_ = false;
      a->sample();
    }
  }
  // Emitters run after all animations have written their transforms, and stand still with them
  // when no time passes.
  if (dt > 0) {
    const auto& fx = ParticleEmitter::all();
    for (size_t i = 0; i < fx.size(); ++i) fx[i]->simulate(dt);
  }
}

}  // namespace eng
