// Audio as state: clips (synthesis recipes, since the game ships no sound files), sources on
// objects, one-shots and the global listener. Headless runs keep the state only; the desktop
// mixer (engine/render) reads AudioSystem::sources() and the one-shots each frame and makes the
// sound with synthesize().
//
// Playback positions advance on real (unscaled) time: the sound of a paused game carries on
// unless the game lowers the listener volume or pauses all audio.
#pragma once

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class SoundKind : uint8_t {
  EngineHum,  // motor drone: a saw plus a sub-octave, steady (loop it)
  Hit,        // short thump with noise
  Whoosh,     // filtered noise swell (swings, boosts)
  Explosion,  // long noise burst with a falling rumble
  Click,      // short tick (buttons)
  Chime,      // bright bell (coins, rewards)
  Grunt,      // voiced burst with a falling pitch
  Music,      // a looping arpeggio on the base frequency
  Brake,      // tyre screech
  Shot,       // gunshot crack
  Silence,
};

// A sound: what to synthesise, at which base frequency, for how long.
struct AudioClip {
  std::string name;
  SoundKind kind = SoundKind::Click;
  float length = 0.2f;       // s
  float frequency = 440;     // Hz, the recipe's base pitch
  float volume = 1;          // 0..1, the recipe's own loudness
};

// The sample of a clip at `t` seconds from its start, in -1..1 (0 past the end, unless
// `looping`). Pure and deterministic, so the mixer may call it from its own thread.
float synthesize(const AudioClip& clip, double t, bool looping = false);

// Process-wide clips by name (the game registers its recipes once at start-up).
class AudioClips {
 public:
  // Adds or replaces; an existing name keeps its object, so pointers to it stay valid.
  static AudioClip* add(AudioClip clip);
  static AudioClip* add(std::string name, SoundKind kind, float length, float frequency = 440);
  static AudioClip* get(std::string_view name);  // nullptr when absent
  static void clear();

 private:
  static std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& table();
};

class AudioSource : public Component {
 public:
  ENG_COMPONENT(AudioSource)
  AudioSource() = default;
  explicit AudioSource(const AudioClip* c) : clip(c) {}

  const AudioClip* clip = nullptr;
  float volume = 1;          // 0..1
  float pitch = 1;           // playback rate; 2 is an octave up
  bool loop = false;
  bool playOnAwake = false;  // plays each time the source becomes active and enabled
  bool mute = false;

  void play();               // from the start
  void stop();               // and rewind
  void pause();
  void unPause();
  // Plays `c` once over whatever the source plays; listed until its length has elapsed.
  void playOneShot(const AudioClip* c, float volumeScale = 1);
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  float time() const { return time_; }  // s into the clip
  void setTime(float t) { time_ = t < 0 ? 0 : t; }

  // The loudness the mixer should use: volume x listener volume, 0 when muted or paused.
  float effectiveVolume() const;

  // Advances playback by dt seconds of real time (the engine calls it once a frame).
  void advance(float dt);

  void onEnable() override;
  void onDisable() override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
};

// The one listener: a global volume and a pause-all switch (focus loss, panels).
class AudioListener {
 public:
  static float volume() { return volume_; }
  static void setVolume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
  static bool paused() { return paused_; }
  static void setPaused(bool p) { paused_ = p; }
  static void reset() { volume_ = 1; paused_ = false; }

 private:
  static inline float volume_ = 1;
  static inline bool paused_ = false;
};

// A one-shot sound in flight.
struct OneShot {
  uint64_t id = 0;            // unique, rising: the mixer tracks voices by it
  const AudioClip* clip = nullptr;
  Ref<AudioSource> source;    // the one-shot ends with its source (destroyed or disabled)
  float volume = 1;           // volumeScale x the source's volume when it was played
  float pitch = 1;            // the source's pitch when it was played
  float elapsed = 0;          // s since it started (real time x pitch; stops while paused)
  Vec3 position{0, 0, 0};     // where it was played
};

class AudioSystem : public EngineSystem {
 public:
  // Room for the sounds of a busy race up front, so a steady frame allocates nothing.
  AudioSystem() {
    oneShots_.reserve(256);
    started_.reserve(2 * kStartedKept);  // trimmed once a frame, however many start in it
  }
  static constexpr size_t kStartedKept = 256;  // one-shots queued for a mixer that never drains
  // The engine's audio system (registered on first use when the engine has none).
  static AudioSystem& of(Engine& e);

  // Active and enabled sources, in the order they were enabled.
  const std::vector<AudioSource*>& sources() const { return sources_; }
  // One-shots still sounding (their length not yet elapsed), oldest first.
  const std::vector<OneShot>& oneShots() const { return oneShots_; }
  // Moves the one-shots started since the last call into `out` (cleared first); a mixer that
  // only wants new voices drains this once per frame.
  void takeStarted(std::vector<OneShot>& out);
  uint64_t oneShotCount() const { return nextId_ - 1; }  // started since the engine began

  void afterUpdate(float dt) override;

  // Used by AudioSource.
  void add(AudioSource* s);
  void remove(AudioSource* s);
  void startOneShot(AudioSource* s, const AudioClip* c, float volume);
  // Advances sources and one-shots by dt seconds of real time.
  void advance(float dt);

 private:
  std::vector<AudioSource*> sources_;
  std::vector<OneShot> oneShots_;
  std::vector<OneShot> started_;
  uint64_t nextId_ = 1;
};

}  // namespace eng
