// A recorded run of the game: how it started (build, seed, level, bike, the profile as it stood)
// and every frame's input, so that playing the frames back through the same build reproduces the
// run exactly, and the state hashes taken along the way to prove it.
//
// The file (".mmr", little-endian):
//   "MMRECORD"  8 bytes of magic
//   u16         format version (kRecordingFormat)
//   u32         length of the body in bytes
//   body        see recording.cpp (header, profile, frames, service results, checkpoints, hash)
//   u32         CRC-32 of everything before it
// Frames are delta-coded against the frame before, so a frame whose input did not change takes
// one byte.
#pragma once

#include "engine/input.h"
#include "platform/memory_prefs.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

inline constexpr uint16_t kRecordingFormat = 1;

// What the app did to the game just before a frame, outside its input: a controller button
// tapped an on-screen button, or the window lost focus and the race was paused.
struct RecordedAction {
  enum class Kind : uint8_t { Tap, FocusPause };
  Kind kind = Kind::Tap;
  std::string operation;  // Tap: the operation of the button tapped
  bool operator==(const RecordedAction&) const = default;
};

// One frame: the real time it lasted, the input the engine published for it, and what the app
// did before it.
struct RecordedFrame {
  float dt = 1.0f / 60.0f;  // seconds of real time given to the tick
  eng::Vec3 acceleration{0, 0, -1};
  std::array<bool, static_cast<size_t>(eng::Key::Count)> held{};
  std::vector<eng::Touch> touches;
  int screenW = 1280, screenH = 720;  // pixels; touches and the UI layout depend on it
  std::vector<RecordedAction> actions;  // in the order they happened
};

// An answer a service gave the game, delivered at the start of `frame`.
struct ServiceResult {
  enum class Kind : uint8_t { Advert, SignIn };
  uint32_t frame = 0;
  Kind kind = Kind::Advert;
  uint8_t value = 0;  // an advert's platform::AdOutcome; a sign-in's 1 ok / 0 failed
};

// What the local clock said, `calls` times in a row (the dates the daily rewards go by).
struct ClockRun {
  int64_t seconds = 0;  // local time, seconds since the epoch
  uint32_t calls = 1;
  bool operator==(const ClockRun&) const = default;
};

// A state hash after the tick of `frame` (one a second of recorded time).
struct Checkpoint {
  uint32_t frame = 0;
  uint64_t hash = 0;
};

struct Recording {
  std::string build;       // versionText() of the build that recorded it
  uint32_t seed = 0;       // the random generator's seed at the start
  int level = 0;           // --level, 0 when not given
  int bike = 0;            // --bike (1 heavy, 2 harley), 0 when not given
  std::string scene;       // --scene, empty when not given
  bool houseAds = false;   // the desktop's own adverts ran (else the scripted doubles)
  bool signedIn = false;   // the games service had a player signed in at the start
  platform::PrefTable profile;  // every stored preference at the start
  // The shared values kept for the whole process ("Class.field" and its text) at the start: what
  // a session carries from one race to the next (the opening camera's turn, the bike chosen),
  // so that a replay starts where the recorded race did whatever ran before it.
  std::vector<std::pair<std::string, std::string>> shared;
  std::vector<RecordedFrame> frames;
  std::vector<ServiceResult> results;
  std::vector<ClockRun> clock;  // every reading of the clock, in order
  std::vector<Checkpoint> checkpoints;
  uint64_t finalHash = 0;  // after the last frame
};

// The bytes of a recording.
std::vector<uint8_t> encodeRecording(const Recording& r);
// A body wrapped as a file: the magic, the format version and length before it, the checksum
// after it (encodeRecording does this to the body it writes).
std::vector<uint8_t> sealRecording(const std::vector<uint8_t>& body);

// Why a file is not a recording this build can play; `message` says it for a person.
struct RecordingError {
  enum class Kind { Unreadable, Empty, Foreign, FutureFormat, Truncated, Damaged, OtherBuild };
  Kind kind;
  std::string message;
};

// Decodes bytes; checks the magic, the format version, the length and the checksum first, so a
// damaged file is refused before anything in it is believed. `build` is this build's version:
// a recording from another one is refused, as its frames would play a different game.
std::optional<RecordingError> decodeRecording(const std::vector<uint8_t>& bytes,
                                              const std::string& build, Recording& out);

// Reads and decodes a file; the error message names the file.
std::optional<RecordingError> readRecording(const std::string& path, const std::string& build,
                                            Recording& out);
// Writes the file through a temporary beside it, so a failed write leaves no half recording.
// False with a reason.
bool writeRecording(const std::string& path, const Recording& r, std::string& error);

}  // namespace app
