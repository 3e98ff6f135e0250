// The sound mixer: turns the engine's audio sources and one-shots into samples with the clips'
// synthesis recipes. update() runs on the main thread once a frame, mix() on the audio thread;
// the caller keeps them apart (the SDL device locks around update()).
#pragma once

#include "engine/audio.h"
#include "engine/object.h"

#include <cstdint>
#include <vector>

namespace render {

class Mixer {
 public:
  explicit Mixer(int sampleRate = 48000);

  // Reads the sources that play and the one-shots started since the last frame.
  void update(eng::Engine& e);
  // Mixes `frames` stereo frames (interleaved floats, -1..1) into `out`, overwriting it.
  void mix(float* out, int frames);

  // Focus loss: silences everything (with a short fade) until unsilenced.
  void setSilenced(bool s) { silenced_ = s; }
  bool silenced() const { return silenced_; }

  int sampleRate() const { return rate_; }
  int voiceCount() const { return static_cast<int>(voices_.size()); }

 private:
  struct Voice {
    uint64_t key;         // source slot/generation, or the one-shot's id with the top bit set
    eng::AudioClip clip;  // a copy without the name: the clip table may change meanwhile
    double t = 0;         // s into the clip
    float pitch = 1;
    float target = 0;     // volume the mixer glides to
    float gain = 0;       // current volume
    bool loop = false;
    bool oneShot = false;
    bool seen = false;    // still reported this frame (sources)
    bool done = false;
  };
  Voice* find(uint64_t key);

  int rate_;
  bool silenced_ = false;
  std::vector<Voice> voices_;
  std::vector<eng::OneShot> started_;
  struct OneShotOwner {
    uint64_t key;
    eng::Ref<eng::AudioSource> source;
  };
  std::vector<OneShotOwner> owners_;
};

}  // namespace render
