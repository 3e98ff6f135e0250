/*
 * Turns a Recording into bytes and back, and moves those bytes to and from a file. A file is a
 * prelude (magic, format, body length), the body, and a CRC-32 over both. encodeRecording writes
 * the body through Writer and sealRecording wraps it; readRecording loads the file, and
 * decodeRecording checks the wrapping before Reader touches the body. The body carries no field
 * names, so both directions must handle the same fields in the same order and widths. Frames are
 * stored as differences from the frame before, so they can only be decoded from the first onward.
 */
#include "app/recording.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace app {

namespace {

constexpr char kMagic[8] = {'M', 'M', 'R', 'E', 'C', 'O', 'R', 'D'};
// 8 + 2 + 4 = 14 bytes, so the body starts at byte 14 and a file with an empty body is 18 bytes
// long.
constexpr size_t kPrelude = sizeof kMagic + 2 + 4;  // magic, format, body length
constexpr size_t kTrailer = 4;                        // CRC-32
// One bit a key, rounded up to whole bytes: 9 keys would take 2.
constexpr size_t kKeyBytes = (static_cast<size_t>(eng::Key::Count) + 7) / 8;

// What changed in a frame since the one before (the first frame is compared with the defaults).
enum FrameBits : uint8_t {
  // A set bit says that its field follows in the frame. For touches and actions a clear bit means
  // none; for the others it means unchanged.
  kDt = 1, kAcceleration = 2, kKeys = 4, kTouches = 8, kScreen = 16, kActions = 32,
};

// CRC-32 (IEEE, reflected): none of the libraries we build on offers one, and it is a few lines.
uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Appends fields to a byte vector, integers lowest byte first whatever the machine's own order
// (0x0102 as two bytes gives 02 01). Strings carry a 32-bit length in front and no terminator.
class Writer {
 public:
  std::vector<uint8_t> bytes;
  void u8(uint8_t v) { bytes.push_back(v); }
  void u16(uint16_t v) { raw(v, 2); }
  void u32(uint32_t v) { raw(v, 4); }
  void u64(uint64_t v) { raw(v, 8); }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void f32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    u32(u);
  }
  void str(const std::string& s) {
    u32(static_cast<uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
  }

 private:
  void raw(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
};

// Reads the body; every read is bounds-checked, and the first failure sticks.
class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool ok() const { return ok_; }
  size_t at() const { return at_; }
  bool done() const { return at_ == n_; }
  const std::string& problem() const { return problem_; }
  // Only the first failure is kept, since later ones may be its consequences. The offset counts
  // from the start of the file: body offset 10 is reported as byte 24.
  void fail(std::string why) {
    if (ok_) problem_ = std::move(why) + " at byte " + std::to_string(kPrelude + at_);
    ok_ = false;
  }

  // After a failure the reads return 0 or an empty string without moving on, so a caller may read
  // several fields and check ok() once.
  uint8_t u8() { return static_cast<uint8_t>(raw(1)); }
  uint16_t u16() { return static_cast<uint16_t>(raw(2)); }
  uint32_t u32() { return static_cast<uint32_t>(raw(4)); }
  uint64_t u64() { return raw(8); }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  float f32() {
    const uint32_t u = u32();
    float v;
    std::memcpy(&v, &u, 4);
    return v;
  }
  std::string str(const char* what) {
    const uint32_t len = u32();
    if (!have(len, what)) return {};
    std::string s(reinterpret_cast<const char*>(p_ + at_), len);
    at_ += len;
    return s;
  }
  // A count of items of at least `each` bytes that must fit in what is left.
  uint32_t count(size_t each, const char* what) {
    const uint32_t c = u32();
    // A count too large for the bytes left is refused before a caller loops or allocates for it:
    // with 20 bytes left, 3 items of 8 fail and 2 pass. The product is taken in 64 bits so that it
    // cannot wrap.
    if (ok_ && static_cast<uint64_t>(c) * each > n_ - at_) {
      fail(std::string("a count of ") + std::to_string(c) + " " + what + " that cannot fit");
      return 0;
    }
    return ok_ ? c : 0;
  }

 private:
  bool have(size_t k, const char* what) {
    if (!ok_) return false;
    // at_ never passes n_, so this subtraction cannot wrap, where at_ + k could with a 32-bit
    // size_t.
    if (k > n_ - at_) {
      fail(std::string("the body ends inside ") + what);
      return false;
    }
    return true;
  }
  uint64_t raw(int k) {
    if (!have(static_cast<size_t>(k), "a field")) return 0;
    uint64_t v = 0;
    for (int i = 0; i < k; ++i) v |= static_cast<uint64_t>(p_[at_ + i]) << (8 * i);
    at_ += static_cast<size_t>(k);
    return v;
  }

  const uint8_t* p_;
  size_t n_;
  size_t at_ = 0;
  bool ok_ = true;
  std::string problem_;
};

bool sameTouches(const std::vector<eng::Touch>& a, const std::vector<eng::Touch>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].fingerId != b[i].fingerId || a[i].phase != b[i].phase ||
        std::memcmp(&a[i].position, &b[i].position, sizeof(eng::Vec2)) != 0 ||
        std::memcmp(&a[i].deltaPosition, &b[i].deltaPosition, sizeof(eng::Vec2)) != 0)
      return false;
  return true;
}

// Bitwise, so that -0 and NaN payloads come back as they went in.
bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Writes one byte of flags, then the flagged fields in the order of the tests below; readFrame
// must take them in that order. A frame equal to the one before, with no touches or actions, costs
// a single byte.
void writeFrame(Writer& w, const RecordedFrame& f, const RecordedFrame& prev) {
  uint8_t bits = 0;
  if (!sameFloat(f.dt, prev.dt)) bits |= kDt;
  if (std::memcmp(&f.acceleration, &prev.acceleration, sizeof(eng::Vec3)) != 0) bits |= kAcceleration;
  if (f.held != prev.held) bits |= kKeys;
  if (!f.touches.empty()) bits |= kTouches;
  if (f.screenW != prev.screenW || f.screenH != prev.screenH) bits |= kScreen;
  if (!f.actions.empty()) bits |= kActions;
  w.u8(bits);
  if (bits & kDt) w.f32(f.dt);
  if (bits & kAcceleration) {
    w.f32(f.acceleration.x);
    w.f32(f.acceleration.y);
    w.f32(f.acceleration.z);
  }
  if (bits & kKeys) {
    for (size_t b = 0; b < kKeyBytes; ++b) {
      uint8_t v = 0;
      // The key at index 10 is bit 2 of byte 1. The size test leaves the spare bits of the last
      // byte at 0, which readFrame insists on.
      for (size_t k = 0; k < 8 && b * 8 + k < f.held.size(); ++k)
        if (f.held[b * 8 + k]) v |= static_cast<uint8_t>(1u << k);
      w.u8(v);
    }
  }
  if (bits & kTouches) {
    // Touches that did not move repeat the frame before's list: a held finger costs a byte.
    const bool repeat = sameTouches(f.touches, prev.touches);
    // 0 means repeat, which is free to use because an empty list never gets here. A new list is
    // counted in one byte, so at most 255 touches are kept.
    w.u8(repeat ? 0 : static_cast<uint8_t>(std::min<size_t>(f.touches.size(), 255)));
    if (!repeat)
      for (size_t i = 0; i < f.touches.size() && i < 255; ++i) {
        const eng::Touch& t = f.touches[i];
        w.i32(t.fingerId);
        w.f32(t.position.x);
        w.f32(t.position.y);
        w.f32(t.deltaPosition.x);
        w.f32(t.deltaPosition.y);
        w.u8(static_cast<uint8_t>(t.phase));
      }
  }
  if (bits & kScreen) {
    w.u16(static_cast<uint16_t>(f.screenW));
    w.u16(static_cast<uint16_t>(f.screenH));
  }
  if (bits & kActions) {
    w.u8(static_cast<uint8_t>(std::min<size_t>(f.actions.size(), 255)));
    for (size_t i = 0; i < f.actions.size() && i < 255; ++i) {
      w.u8(static_cast<uint8_t>(f.actions[i].kind));
      w.str(f.actions[i].operation);
    }
  }
}

// Rebuilds f from its stored fields and from prev, which must already be decoded. f must arrive
// freshly constructed, as touches and actions are appended to it. Failures are left in r for the
// caller to find.
void readFrame(Reader& r, RecordedFrame& f, const RecordedFrame& prev) {
  const uint8_t bits = r.u8();
  // An unknown bit would announce a field of unknown length, after which nothing further could be
  // located.
  if (bits & ~(kDt | kAcceleration | kKeys | kTouches | kScreen | kActions)) {
    r.fail("a frame with unknown fields");
    return;
  }
  f.dt = (bits & kDt) ? r.f32() : prev.dt;
  // Written as a negation so that NaN, which fails both comparisons, is refused too.
  if (!(f.dt >= 0 && f.dt <= 1)) r.fail("a frame time outside 0 to 1 s");
  if (bits & kAcceleration) {
    f.acceleration.x = r.f32();
    f.acceleration.y = r.f32();
    f.acceleration.z = r.f32();
  } else {
    f.acceleration = prev.acceleration;
  }
  if (bits & kKeys) {
    for (size_t b = 0; b < kKeyBytes; ++b) {
      const uint8_t v = r.u8();
      for (size_t k = 0; k < 8; ++k) {
        const size_t key = b * 8 + k;
        const bool on = (v >> k) & 1u;
        // Bits past the last key only pad the byte, so they must be 0.
        if (key < f.held.size()) f.held[key] = on;
        else if (on) r.fail("a key this build does not know");
      }
    }
  } else {
    f.held = prev.held;
  }
  if (bits & kTouches) {
    const uint8_t n = r.u8();
    if (n == 0) {
      if (prev.touches.empty()) r.fail("a repeated touch list after a frame without touches");
      f.touches = prev.touches;
    }
    for (uint8_t i = 0; i < n && r.ok(); ++i) {
      eng::Touch t;
      t.fingerId = r.i32();
      t.position.x = r.f32();
      t.position.y = r.f32();
      t.deltaPosition.x = r.f32();
      t.deltaPosition.y = r.f32();
      const uint8_t phase = r.u8();
      if (phase > static_cast<uint8_t>(eng::TouchPhase::Canceled)) r.fail("a touch with an unknown phase");
      t.phase = static_cast<eng::TouchPhase>(phase);
      f.touches.push_back(t);
    }
  }
  if (bits & kScreen) {
    f.screenW = r.u16();
    f.screenH = r.u16();
    if (f.screenW == 0 || f.screenH == 0) r.fail("a screen without pixels");
  } else {
    f.screenW = prev.screenW;
    f.screenH = prev.screenH;
  }
  if (bits & kActions) {
    const uint8_t n = r.u8();
    // writeFrame leaves the actions bit clear for an empty list, so it never produces a count of
    // 0.
    if (r.ok() && n == 0) r.fail("an empty list of actions");
    for (uint8_t i = 0; i < n && r.ok(); ++i) {
      RecordedAction a;
      const uint8_t kind = r.u8();
      if (kind > static_cast<uint8_t>(RecordedAction::Kind::FocusPause)) r.fail("an action of unknown kind");
      a.kind = static_cast<RecordedAction::Kind>(kind);
      a.operation = r.str("an action's operation");
      f.actions.push_back(std::move(a));
    }
  }
}

RecordingError error(RecordingError::Kind k, std::string m) { return {k, std::move(m)}; }

}  // namespace

std::vector<uint8_t> sealRecording(const std::vector<uint8_t>& body) {
  Writer w;
  w.bytes.reserve(kPrelude + body.size() + kTrailer);
  w.bytes.insert(w.bytes.end(), std::begin(kMagic), std::end(kMagic));
  w.u16(kRecordingFormat);
  w.u32(static_cast<uint32_t>(body.size()));
  w.bytes.insert(w.bytes.end(), body.begin(), body.end());
  // The checksum covers the prelude as well as the body, so it has to be added last.
  w.u32(crc32(w.bytes.data(), w.bytes.size()));
  return std::move(w.bytes);
}

std::vector<uint8_t> encodeRecording(const Recording& r) {
  Writer w;
  w.str(r.build);
  w.u32(r.seed);
  w.u8(static_cast<uint8_t>(r.level));
  w.u8(static_cast<uint8_t>(r.bike));
  w.str(r.scene);
  w.u8(static_cast<uint8_t>((r.houseAds ? 1 : 0) | (r.signedIn ? 2 : 0)));

  w.u32(static_cast<uint32_t>(r.profile.size()));
  for (const auto& [key, value] : r.profile.entries()) {
    w.str(key);
    w.u8(static_cast<uint8_t>(platform::prefTypeOf(value)));
    if (auto* i = std::get_if<int32_t>(&value)) w.i32(*i);
    else if (auto* f = std::get_if<float>(&value)) w.f32(*f);
    else w.str(std::get<std::string>(value));
  }

  w.u32(static_cast<uint32_t>(r.shared.size()));
  for (const auto& [name, value] : r.shared) {
    w.str(name);
    w.str(value);
  }

  w.u32(static_cast<uint32_t>(r.frames.size()));
  const RecordedFrame defaults;
  for (size_t i = 0; i < r.frames.size(); ++i) writeFrame(w, r.frames[i], i ? r.frames[i - 1] : defaults);

  w.u32(static_cast<uint32_t>(r.results.size()));
  for (const ServiceResult& s : r.results) {
    w.u32(s.frame);
    w.u8(static_cast<uint8_t>(s.kind));
    w.u8(s.value);
  }
  w.u32(static_cast<uint32_t>(r.clock.size()));
  for (const ClockRun& c : r.clock) {
    w.u64(static_cast<uint64_t>(c.seconds));
    w.u32(c.calls);
  }
  w.u32(static_cast<uint32_t>(r.checkpoints.size()));
  for (const Checkpoint& c : r.checkpoints) {
    w.u32(c.frame);
    w.u64(c.hash);
  }
  w.u64(r.finalHash);
  return sealRecording(w.bytes);
}

// Checks from the outside in: magic, format, length, checksum, build, then the fields. Returns no
// value on success. On failure `out` is left as an empty Recording, because the result is built in
// `rec` and moved over only at the end.
std::optional<RecordingError> decodeRecording(const std::vector<uint8_t>& bytes,
                                              const std::string& build, Recording& out) {
  using K = RecordingError::Kind;
  out = Recording{};
  if (bytes.empty()) return error(K::Empty, "the file is empty");
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return error(K::Foreign, "not a recording of this game (it does not start with MMRECORD)");
  if (bytes.size() < kPrelude) return error(K::Truncated, "truncated inside its header");
  const uint16_t format = static_cast<uint16_t>(bytes[8] | bytes[9] << 8);
  // Tested before the length and checksum, so that a file in a newer format is reported as such
  // rather than as damaged.
  if (format > kRecordingFormat)
    return error(K::FutureFormat, "recorded in format " + std::to_string(format) +
                                      ", newer than this build reads (" +
                                      std::to_string(kRecordingFormat) + ")");
  if (format == 0) return error(K::Damaged, "damaged: format 0 does not exist");
  uint32_t bodyLen = 0;
  for (int i = 0; i < 4; ++i) bodyLen |= static_cast<uint32_t>(bytes[10 + i]) << (8 * i);
  // A body of 100 bytes needs a file of 14 + 100 + 4 = 118. 64 bits hold the sum even for the
  // largest body length.
  const uint64_t want = kPrelude + static_cast<uint64_t>(bodyLen) + kTrailer;
  if (bytes.size() < want)
    return error(K::Truncated, "truncated: " + std::to_string(bytes.size()) + " bytes of " +
                                   std::to_string(want));
  if (bytes.size() > want)
    return error(K::Damaged, "damaged: " + std::to_string(bytes.size() - want) +
                                 " bytes after the end of the recording");
  uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= static_cast<uint32_t>(bytes[want - 4 + i]) << (8 * i);
  // The size is now exactly `want`, so the last four bytes are the stored checksum and the rest is
  // what it covers.
  if (crc32(bytes.data(), want - 4) != stored)
    return error(K::Damaged, "damaged: its checksum does not match its contents");

  Reader r(bytes.data() + kPrelude, bodyLen);
  Recording rec;
  rec.build = r.str("the build version");
  // Checked before the rest of the body is read, so a recording from another build gets this
  // message and not a complaint about its fields. ok() keeps a cut-off version string from being
  // taken for another build.
  if (r.ok() && rec.build != build)
    return error(K::OtherBuild, "recorded by " + rec.build + ", but this is " + build +
                                    ": a recording plays back only on the build that made it");
  rec.seed = r.u32();
  rec.level = r.u8();
  rec.bike = r.u8();
  if (rec.level > 16) r.fail("a level above 16");
  if (rec.bike > 2) r.fail("an unknown bike");
  rec.scene = r.str("the scene name");
  const uint8_t flags = r.u8();
  rec.houseAds = flags & 1;
  rec.signedIn = flags & 2;

  const uint32_t prefs = r.count(6, "preferences");
  for (uint32_t i = 0; i < prefs && r.ok(); ++i) {
    std::string key = r.str("a preference key");
    const uint8_t type = r.u8();
    if (type == static_cast<uint8_t>(platform::PrefType::Int)) rec.profile.set(key, r.i32());
    else if (type == static_cast<uint8_t>(platform::PrefType::Float)) rec.profile.set(key, r.f32());
    else if (type == static_cast<uint8_t>(platform::PrefType::Text)) rec.profile.set(key, r.str("a preference"));
    else r.fail("a preference of unknown type");
  }

  const uint32_t shared = r.count(8, "shared values");
  for (uint32_t i = 0; i < shared && r.ok(); ++i) {
    std::string name = r.str("a shared value's name");
    std::string value = r.str("a shared value");
    rec.shared.emplace_back(std::move(name), std::move(value));
  }

  const uint32_t frames = r.count(1, "frames");
  // count has bounded this by the bytes left, as a frame takes at least one. Sizing up front keeps
  // the reference to the frame before valid while the next is filled.
  rec.frames.resize(frames);
  const RecordedFrame defaults;
  for (uint32_t i = 0; i < frames && r.ok(); ++i) readFrame(r, rec.frames[i], i ? rec.frames[i - 1] : defaults);

  const uint32_t results = r.count(6, "service results");
  for (uint32_t i = 0; i < results && r.ok(); ++i) {
    ServiceResult s;
    s.frame = r.u32();
    const uint8_t kind = r.u8();
    s.value = r.u8();
    if (kind > static_cast<uint8_t>(ServiceResult::Kind::SignIn)) r.fail("a service result of unknown kind");
    s.kind = static_cast<ServiceResult::Kind>(kind);
    // Frames are numbered from 0, so with 60 frames 59 is the last allowed; without frames no
    // result is accepted.
    if (s.frame >= frames) r.fail("a service result after the last frame");
    rec.results.push_back(s);
  }
  const uint32_t clockRuns = r.count(12, "clock readings");
  for (uint32_t i = 0; i < clockRuns && r.ok(); ++i) {
    ClockRun c;
    c.seconds = static_cast<int64_t>(r.u64());
    c.calls = r.u32();
    if (r.ok() && c.calls == 0) r.fail("a clock reading given no times");
    rec.clock.push_back(c);
  }
  const uint32_t checkpoints = r.count(12, "checkpoints");
  for (uint32_t i = 0; i < checkpoints && r.ok(); ++i) {
    Checkpoint c;
    c.frame = r.u32();
    c.hash = r.u64();
    if (c.frame >= frames) r.fail("a checkpoint after the last frame");
    rec.checkpoints.push_back(c);
  }
  rec.finalHash = r.u64();
  // Leftover bytes mean that the body and this reader disagree about the layout, even though the
  // checksum matched.
  if (r.ok() && !r.done()) r.fail("unread bytes");
  if (!r.ok()) return error(K::Damaged, "damaged: " + r.problem());
  out = std::move(rec);
  return std::nullopt;
}

std::optional<RecordingError> readRecording(const std::string& path, const std::string& build,
                                            Recording& out) {
  // A folder or a device is refused by name (reading one threw out of the stream library).
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return error(RecordingError::Kind::Unreadable, path + ": is not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return error(RecordingError::Kind::Unreadable, path + ": cannot be opened");
  std::vector<uint8_t> bytes;
  char chunk[1 << 16];
  // The last, short read sets the fail state but still delivers bytes, which gcount catches: 70000
  // bytes arrive as 65536, then 4464.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
  if (in.bad()) return error(RecordingError::Kind::Unreadable, path + ": cannot be read");
  auto e = decodeRecording(bytes, build, out);
  if (e) e->message = path + ": " + e->message;
  return e;
}

bool writeRecording(const std::string& path, const Recording& r, std::string& error) {
  const std::vector<uint8_t> bytes = encodeRecording(r);
  // The bytes go to a neighbouring file that is then renamed over `path`, so a failed write leaves
  // an existing recording there untouched.
  const std::string tmp = path + ".part";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing first makes a write error, such as a full disk, show in the stream's state before
    // it is tested.
    o.flush();
    if (!o) {
      error = "cannot write " + tmp;
      std::remove(tmp.c_str());
      return false;
    }
  }
  std::error_code ec;
  // The block above has closed the stream by now, so the file is complete before it takes the
  // final name.
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    error = "cannot move " + tmp + " to " + path + ": " + ec.message();
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace app
