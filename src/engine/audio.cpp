/*
 * Turns clip recipes into sample values and tracks how far each sound has played, without sending
 * anything to a device. Synthesis is a pure function of clip and time, so it shares no state with
 * the playback code below it. Sources join the system when enabled and leave when disabled; once a
 * frame, after the updates, the system moves sources and one-shots forward on unscaled time.
 * Pausing the listener freezes that whole step.
 */
#include "engine/audio.h"

#include "engine/transform.h"

#include <algorithm>
#include <cmath>

namespace eng {

// ---------------------------------------------------------------------------------------------
// Synthesis

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Deterministic white noise from a sample index (an integer hash, so any thread may call it).
float noiseAt(double t, float rateHz = 22050) {
  // Truncating holds one value for 1/rateHz seconds, so a lower rate sounds duller: at 2000 Hz, t
  // = 0.0012 gives index 2 until t reaches 0.0015.
  uint32_t x = static_cast<uint32_t>(static_cast<int64_t>(t * rateHz));
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return static_cast<float>(x) * (2.0f / 4294967295.0f) - 1.0f;
}

// Phases here count cycles, not radians, so frequency times seconds can be passed straight in.
float sine(double phase) { return static_cast<float>(std::sin(kTwoPi * phase)); }
// Rises from -1 to 1 and crosses zero at whole phases: 0.25 gives 0.5, 0.75 gives -0.5.
float saw(double phase) { return static_cast<float>(2.0 * (phase - std::floor(phase + 0.5))); }
float square(double phase) { return phase - std::floor(phase) < 0.5 ? 1.0f : -1.0f; }

// Attack-decay envelope over a sound of length len.
float envelope(double t, double len, double attack) {
  if (t < 0 || t >= len) return 0;
  if (t < attack) return static_cast<float>(t / attack);
  // Falls in a straight line to 0 at len: with len 0.2 and attack 0.002, t = 0.101 gives 0.5.
  return static_cast<float>(1.0 - (t - attack) / std::max(len - attack, 1e-6));
}

}  // namespace

float synthesize(const AudioClip& c, double t, bool looping) {
  const double len = std::max(static_cast<double>(c.length), 1e-3);
  // Must come before the wrap, since fmod keeps the sign and would pass a negative time on.
  if (t < 0) return 0;
  if (looping) t = std::fmod(t, len);
  else if (t >= len) return 0;
  const double f = c.frequency;
  float s = 0;
  switch (c.kind) {
    case SoundKind::EngineHum: {
      // Steady (loops seamlessly): a saw with a sub-octave and a little roughness.
      s = 0.5f * saw(f * t) + 0.35f * sine(0.5 * f * t) + 0.1f * noiseAt(t, 2000);
      break;
    }
    // The phase is quadratic in t, so the heard pitch is its slope, f * (1 - t / len): it slides
    // from f down to 0 at the end. Squaring the envelope makes the decay steeper, a quarter of
    // full level where the plain one is at half.
    case SoundKind::Hit: {
      const float e = envelope(t, len, 0.002);
      s = e * e * (0.7f * sine(f * t * (1.0 - 0.5 * t / len)) + 0.5f * noiseAt(t));
      break;
    }
    case SoundKind::Whoosh: {
      const float e = static_cast<float>(std::sin(kPi * t / len));
      // Averaged noise: a crude low-pass that sounds like air.
      const float n = 0.5f * (noiseAt(t, 8000) + noiseAt(t + 1.0 / 8000, 8000));
      s = e * n;
      break;
    }
    case SoundKind::Explosion: {
      const float e = envelope(t, len, 0.01);
      s = e * (0.6f * noiseAt(t, 6000) + 0.5f * sine(f * t * (1.0 - 0.6 * t / len)));
      break;
    }
    case SoundKind::Click: {
      const float e = envelope(t, len, 0.001);
      s = e * e * e * square(f * t);
      break;
    }
    // The upper partials sit slightly off whole multiples (884.4 and 1328.8 Hz over 440), which
    // keeps them from fusing into one plain tone.
    case SoundKind::Chime: {
      const float e = envelope(t, len, 0.005);
      s = e * (0.6f * sine(f * t) + 0.3f * sine(2.01 * f * t) + 0.15f * sine(3.02 * f * t));
      break;
    }
    // Because pitch itself falls with t and is multiplied by t again, the heard pitch drops twice
    // as fast, to 0.3 f at the end.
    case SoundKind::Grunt: {
      const float e = envelope(t, len, 0.02);
      const double pitch = f * (1.0 - 0.35 * t / len);
      s = e * (0.6f * saw(pitch * t) + 0.2f * noiseAt(t, 4000));
      break;
    }
    case SoundKind::Music: {
      // A four-note arpeggio over the base frequency, eighth notes at 120 beats a minute.
      static constexpr double kSteps[4] = {1.0, 1.2599, 1.4983, 2.0};
      const double note = 0.25;
      // At t = 0.6 this is note 2, and the pattern repeats each second. The envelope restarts per
      // note through local, while the oscillators run on t.
      const int i = static_cast<int>(t / note) % 4;
      const double local = std::fmod(t, note);
      const float e = envelope(local, note, 0.01);
      s = e * (0.5f * square(f * kSteps[i] * t) * 0.5f + 0.3f * sine(0.5 * f * t));
      break;
    }
    case SoundKind::Brake: {
      const float e = envelope(t, len, 0.03);
      // The inner sine shifts the phase by up to 0.02 cycles 30 times a second, a wobble of about
      // 3.8 Hz around f.
      s = e * (0.4f * sine(f * t + 0.02 * std::sin(kTwoPi * 30 * t)) + 0.4f * noiseAt(t, 11025));
      break;
    }
    case SoundKind::Shot: {
      const float e = envelope(t, len, 0.0005);
      s = e * e * e * (0.8f * noiseAt(t) + 0.3f * sine(f * t));
      break;
    }
    case SoundKind::Silence: s = 0; break;
  }
  // The layers can sum past 1 (Hit reaches up to 1.2 before volume), so the clamp is what
  // guarantees the range.
  return std::clamp(s * c.volume, -1.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Clips

std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& AudioClips::table() {
  static std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> t;
  return t;
}

AudioClip* AudioClips::add(AudioClip clip) {
  // The slot is looked up before the move below, which may empty clip.name.
  auto& slot = table()[clip.name];
  if (!slot) slot = std::make_unique<AudioClip>();
  *slot = std::move(clip);
  return slot.get();
}

AudioClip* AudioClips::add(std::string name, SoundKind kind, float length, float frequency) {
  AudioClip c;
  c.name = std::move(name);
  c.kind = kind;
  c.length = length;
  c.frequency = frequency;
  return add(std::move(c));
}

AudioClip* AudioClips::get(std::string_view name) {
  auto& t = table();
  auto it = t.find(name);
  return it == t.end() ? nullptr : it->second.get();
}

// Destroys the clip objects, so sources and one-shots must let go of their clip pointers before
// they are next advanced.
void AudioClips::clear() { table().clear(); }

// ---------------------------------------------------------------------------------------------
// Sources

void AudioSource::play() {
  playing_ = clip != nullptr;
  paused_ = false;
  time_ = 0;
}

void AudioSource::stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
}

void AudioSource::pause() {
  // An idle source never becomes paused, so this call does not hold back one-shots played over it.
  if (playing_) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

void AudioSource::playOneShot(const AudioClip* c, float volumeScale) {
  if (!c || !isActiveAndEnabled()) return;
  AudioSystem::of(gameObject()->engine()).startOneShot(this, c, volumeScale);
}

float AudioSource::effectiveVolume() const {
  // The clip's own volume is left out here because synthesize() already applies it.
  if (mute || paused_ || AudioListener::paused()) return 0;
  return clamp01(volume) * AudioListener::volume();
}

void AudioSource::advance(float dt) {
  if (!playing_ || paused_ || !clip) return;
  time_ += dt * std::max(pitch, 0.0f);
  const float len = clip->length;
  if (time_ < len) return;
  if (loop && len > 0) {
    // Keeps the overshoot so loops stay in time: 0.24 s into a 0.2 s clip continues at 0.04. A
    // zero-length clip takes the other branch, as fmod by zero gives NaN.
    time_ = std::fmod(time_, len);
  } else {
    playing_ = false;
    time_ = 0;
  }
}

void AudioSource::onEnable() {
  AudioSystem::of(gameObject()->engine()).add(this);
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
  // A disabled source falls silent; enabling it again does not resume (play-on-awake restarts).
  playing_ = false;
  paused_ = false;
  time_ = 0;
  AudioSystem::of(gameObject()->engine()).remove(this);
}

// ---------------------------------------------------------------------------------------------
// The system

void AudioSystem::add(AudioSource* s) {
  // A source listed twice would advance twice per frame.
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::remove(AudioSource* s) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
  // Its one-shots end with it.
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [s](const OneShot& o) { return o.source == s; }),
                  oneShots_.end());
}

void AudioSystem::startOneShot(AudioSource* s, const AudioClip* c, float volume) {
  OneShot o;
  o.id = nextId_++;
  o.clip = c;
  o.source = s;
  o.volume = clamp01(volume) * clamp01(s->volume);
  o.pitch = std::max(s->pitch, 0.0f);
  o.position = s->transform().position();
  oneShots_.push_back(o);
  // Both lists get the same id, so a new voice can be matched to its entry in oneShots().
  started_.push_back(o);
}

void AudioSystem::takeStarted(std::vector<OneShot>& out) {
  // Copied, not swapped: each list keeps its own room, so neither grows again in a steady frame.
  out.assign(started_.begin(), started_.end());
  started_.clear();
}

void AudioSystem::advance(float dt) {
  if (AudioListener::paused()) return;
  for (AudioSource* s : sources_) s->advance(dt);
  // Compacts in place, with w as the next slot to keep: if the second of three has ended, the
  // third moves to index 1 and the list shrinks to 2, still oldest first.
  size_t w = 0;
  for (size_t i = 0; i < oneShots_.size(); ++i) {
    OneShot& o = oneShots_[i];
    AudioSource* src = o.source.get();
    if (!src) continue;  // the source was destroyed
    if (!src->isPaused()) o.elapsed += dt * o.pitch;
    if (o.elapsed >= o.clip->length) continue;
    oneShots_[w++] = o;
  }
  oneShots_.resize(w);
  // Nobody drains the queue headless: keep it from growing without bound.
  if (started_.size() > kStartedKept) started_.erase(started_.begin(), started_.begin() + kStartedKept / 2);
}

void AudioSystem::afterUpdate(float /*dt*/) { advance(Time::unscaledDeltaTime()); }

}  // namespace eng
