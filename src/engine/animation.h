// Keyframe animation of an object's children: named clips, their playing states, and the
// Animation component that plays them.
//
// A clip holds tracks; each track moves one transform, found by a slash path relative to the
// animated object ("" is the object itself, "body/arm" a grandchild), through linear keys on its
// local position, local rotation (Euler degrees, interpolated as quaternions) or local scale.
// Time advances with scaled frame time after the frame's updates; the sampled pose is written
// to the transforms, so the renderer draws animated models like any others.
//
//   auto* anim = rider->addComponent<eng::Animation>();
//   anim->addClip(punchClip);            // a shared_ptr<AnimationClip>
//   anim->state("punch")->speed = 2;
//   anim->play("punch");                 // stops the other clips on the same layer
#pragma once

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "engine/object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class WrapMode : uint8_t {
  Default,       // a state with Default uses its clip's mode
  Once,          // plays to the end, then stops (the pose stays at the last frame)
  Loop,          // starts over
  PingPong,      // forwards, then backwards, and again
  ClampForever,  // holds the last frame and keeps playing
};

enum class TrackProperty : uint8_t { Position, Rotation, Scale };

struct Keyframe {
  float time = 0;   // s from the clip's start
  Vec3 value{0, 0, 0};  // position (m), Euler angles (degrees) or scale
};

struct AnimationTrack {
  std::string path;  // child path relative to the animated object; "" for the object itself
  TrackProperty property = TrackProperty::Position;
  std::vector<Keyframe> keys;  // sorted by time

  // Value at time t (clamped to the first/last key); zero (one for scale) without keys.
  Vec3 sampleVec(float t) const;
  Quat sampleRotation(float t) const;

  // Rotation keys as quaternions, made from `keys` on first use and whenever the number of keys
  // changes (keys are written once, when a clip is built), so sampling never converts angles.
  const std::vector<Quat>& quats() const {
    if (quats_.size() != keys.size()) convertKeys();
    return quats_;
  }
  mutable std::vector<Quat> quats_{};

 private:
  void convertKeys() const;
};

struct AnimationClip {
  std::string name;
  float length = 1;  // s
  WrapMode wrapMode = WrapMode::Once;
  std::vector<AnimationTrack> tracks;

  AnimationClip() = default;
  AnimationClip(std::string n, float len, WrapMode w = WrapMode::Once)
      : name(std::move(n)), length(len), wrapMode(w) {}

  // Adds a key (keeping the track sorted); the track is made on first use.
  AnimationClip& key(std::string_view path, TrackProperty property, float time, Vec3 value);
  AnimationClip& position(std::string_view path, float time, Vec3 v) { return key(path, TrackProperty::Position, time, v); }
  AnimationClip& rotation(std::string_view path, float time, Vec3 eulerDegrees) { return key(path, TrackProperty::Rotation, time, eulerDegrees); }
  AnimationClip& scale(std::string_view path, float time, Vec3 v) { return key(path, TrackProperty::Scale, time, v); }
};

// How one clip plays on one Animation component.
struct AnimationState {
  std::shared_ptr<const AnimationClip> clip;
  std::string name;           // the clip's name on this component
  float time = 0;             // s; may run past length (it is wrapped when sampled)
  float speed = 1;            // playback rate; negative plays backwards
  int layer = 0;              // higher layers are applied over lower ones
  float weight = 1;           // 0..1: how much this state covers the layers below it
  bool enabled = false;       // playing
  WrapMode wrapMode = WrapMode::Default;

  float length() const { return clip ? clip->length : 0; }
  WrapMode effectiveWrap() const;
  // time wrapped into [0, length] by the wrap mode.
  float localTime() const;
  float normalizedTime() const { return length() > 0 ? time / length() : 0; }
  void setNormalizedTime(float t) { time = t * length(); }

 private:
  friend class Animation;
  float fadeTarget_ = -1;  // crossFade: weight moves towards this, then the state stops at 0
  float fadeRate_ = 0;
};

enum class PlayMode : uint8_t { StopSameLayer, StopAll };

class Animation : public Component {
 public:
  ENG_COMPONENT(Animation)

  // Adds a clip under its own name (or `name`); replaces a clip of the same name.
  AnimationState* addClip(std::shared_ptr<const AnimationClip> clip, std::string name = {});
  AnimationState* addClip(AnimationClip clip) { return addClip(std::make_shared<const AnimationClip>(std::move(clip))); }
  void removeClip(std::string_view name);
  int clipCount() const { return static_cast<int>(states_.size()); }
  // States by index, in the order their clips were added (pointers stay valid until the clip
  // is removed).
  AnimationState* stateAt(int i) { return states_[static_cast<size_t>(i)].get(); }

  // Plays from the start, stopping the others on its layer (or all of them). A clip already
  // playing keeps its time. False, and nothing changes, for a clip this component lacks.
  bool play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
  // Plays the first clip added (what play-on-awake plays).
  bool play();
  // Fades `name` in over `fadeSeconds` while the others on its layer fade out.
  bool crossFade(std::string_view name, float fadeSeconds = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
  void stop();                       // all clips; each rewinds to its start
  void stop(std::string_view name);  // one clip
  void rewind(std::string_view name);
  bool isPlaying(std::string_view name) const;
  bool isPlaying() const;            // any clip
  // The state of a clip, to set its speed, layer, weight or wrap mode; nullptr when absent.
  AnimationState* state(std::string_view name);
  const AnimationState* state(std::string_view name) const;

  bool playAutomatically = true;  // plays the first clip when enabled for the first time

  // Advances the playing states by dt seconds and writes the pose (the engine calls it once a
  // frame with scaled time; tests may call it directly).
  void advance(float dt);
  // Writes the pose of the playing states at their current times.
  void sample();

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  struct Binding {
    const AnimationTrack* track;
    Ref<GameObject> target;  // empty when the path named nothing
  };
  struct Bound {
    std::vector<Binding> bindings;
  };
  void bind(size_t stateIndex);
  void stopOthers(const AnimationState& keep, PlayMode mode);

  std::vector<std::unique_ptr<AnimationState>> states_;
  std::vector<Bound> bound_;  // parallel to states_
  std::vector<size_t> order_;  // scratch: playing states by layer
  bool autoPlayed_ = false;
  bool registered_ = false;
  // play() inside a tick before the animation pass leaves the pose to that pass, which samples
  // the same clip a moment later; this asks for it even when the pass does not advance time.
  bool sampleDue_ = false;
  friend class AnimationSystem;
};

// Advances the active, enabled Animation components and the particle effects once a frame,
// after the updates, with scaled frame time (nothing moves at time scale 0).
class AnimationSystem : public EngineSystem {
 public:
  // The engine's animation system (registered on first use when the engine has none).
  static AnimationSystem& of(Engine& e);
  void beforeUpdate() override { passPending_ = true; }
  void afterUpdate(float dt) override;
  // Makes room for every animation of the scene, so one switched on for the first time in the
  // middle of a race joins the pass without allocating.
  void afterSceneLoad() override;
  // True between the physics steps and this tick's animation pass: a pose asked for now is
  // written by the pass before anything draws or reads it after the updates.
  bool passPending() const { return passPending_; }

  void add(Animation* a);
  void remove(Animation* a);
  const std::vector<Animation*>& animations() const { return animations_; }

 private:
  Engine* engine_ = nullptr;  // set by of()
  std::vector<Animation*> animations_;
  bool dirty_ = false;
  bool passPending_ = false;
};

}  // namespace eng
