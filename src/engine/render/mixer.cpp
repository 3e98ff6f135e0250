/*
 * Keeps voices for playing sources and one-shots and renders them to stereo. update() matches
 * sources to voices by key, adds the new one-shots, sets a target of 0 for what has stopped and
 * drops voices that are done or faded. mix() moves each gain towards its target, advances the clip
 * time and raises `done`. Both work on the same voices without a lock of their own, so they must
 * not overlap.
 */
#include "engine/render/mixer.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {
constexpr uint64_t kOneShotBit = 1ull << 63;
constexpr size_t kMaxVoices = 48;
// A source's playback drifting further than this from the engine's clock is re-synced (seeks
// and restarts look like this too).
constexpr double kResyncSeconds = 0.15;

// A slot used again with a new generation gives a new key, so it does not take over the old voice,
// which fades out by itself.
uint64_t sourceKey(const eng::AudioSource* s) {
  return (static_cast<uint64_t>(s->slot()) << 32) | s->generation();
}

eng::AudioClip copyOf(const eng::AudioClip& c) {
  eng::AudioClip k;
  k.kind = c.kind;
  k.length = c.length;
  k.frequency = c.frequency;
  k.volume = c.volume;
  return k;
}
}  // namespace

Mixer::Mixer(int sampleRate) : rate_(sampleRate > 0 ? sampleRate : 48000) {
  voices_.reserve(kMaxVoices);
  started_.reserve(64);
  owners_.reserve(kMaxVoices);
}

Mixer::Voice* Mixer::find(uint64_t key) {
  for (Voice& v : voices_)
    if (v.key == key) return &v;
  return nullptr;
}

void Mixer::update(eng::Engine& e) {
  eng::AudioSystem& audio = eng::AudioSystem::of(e);
  const bool allPaused = eng::AudioListener::paused();
  for (Voice& v : voices_)
    if (!v.oneShot) v.seen = false;

  for (const eng::AudioSource* s : audio.sources()) {
    if (!s->clip || !s->isPlaying()) continue;
    const uint64_t key = sourceKey(s);
    Voice* v = find(key);
    if (!v) {
      if (voices_.size() >= kMaxVoices) continue;
      voices_.push_back({key, copyOf(*s->clip)});
      v = &voices_.back();
      v->t = s->time();
    }
    // Small differences are left alone, since a jump can be heard: a voice at 2.10 s against a
    // source at 2.00 s plays on, one at 2.20 s is set back to 2.00 s.
    if (std::fabs(v->t - s->time()) > kResyncSeconds) v->t = s->time();
    v->clip = copyOf(*s->clip);  // the source may have been given another clip
    v->pitch = std::max(0.05f, s->pitch);
    v->loop = s->loop;
    v->target = allPaused ? 0 : s->effectiveVolume();
    v->seen = true;
    v->done = false;
  }

  audio.takeStarted(started_);
  for (const eng::OneShot& o : started_) {
    if (!o.clip || voices_.size() >= kMaxVoices) continue;
    Voice v{o.id | kOneShotBit, copyOf(*o.clip)};
    v.pitch = std::max(0.05f, o.pitch);
    // The gain starts at the target, so the glide does not soften a one-shot's attack.
    v.target = v.gain = o.volume * eng::AudioListener::volume();
    v.oneShot = true;
    v.seen = true;
    v.t = 0;
    voices_.push_back(v);
    owners_.push_back({v.key, o.source});
  }
  // One-shots end with their source; sources that stopped fade out.
  for (Voice& v : voices_) {
    if (v.oneShot) {
      auto it = std::find_if(owners_.begin(), owners_.end(), [&](const OneShotOwner& w) { return w.key == v.key; });
      const bool alive = it != owners_.end() && it->source && it->source->isActiveAndEnabled();
      // Nothing raises this target again, so a pause ends a one-shot instead of holding it.
      if (!alive || allPaused) v.target = 0;
    } else if (!v.seen) {
      v.target = 0;
    }
  }
  // Forget what has finished and faded.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return v.done || (v.target == 0 && v.gain < 1e-4f); }),
                voices_.end());
  // Must follow the removal of voices, as an owner is kept only while a voice still has its key.
  owners_.erase(std::remove_if(owners_.begin(), owners_.end(),
                               [&](const OneShotOwner& w) {
                                 for (const Voice& v : voices_)
                                   if (v.key == w.key) return false;
                                 return true;
                               }),
                owners_.end());
}

void Mixer::mix(float* out, int frames) {
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
  const double dt = 1.0 / rate_;
  // Volume glides over about 5 ms, so starts, stops and silencing do not click.
  const float glide = 1.0f - std::exp(-1.0f / (0.005f * static_cast<float>(rate_)));
  for (Voice& v : voices_) {
    if (v.done) continue;
    // Only this local target drops: v.target and the clip time carry on, so sound returns where it
    // would have been.
    const float target = silenced_ ? 0.0f : v.target;
    for (int i = 0; i < frames; ++i) {
      v.gain += (target - v.gain) * glide;
      if (!v.loop && v.t >= v.clip.length) {
        v.done = true;
        break;
      }
      const float s = eng::synthesize(v.clip, v.t, v.loop) * v.gain;
      out[2 * i] += s;
      out[2 * i + 1] += s;
      v.t += dt * v.pitch;
    }
  }
  // Soft limit: many loud voices at once bend instead of wrapping.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i]);
}

}  // namespace render
