/*
 * Folds a running race into one 64-bit number by feeding values to a single hash in a fixed order:
 * active bodies from the scene's roots down, the pose under the object tagged Player, the shared
 * race fields, then the profile entries that differ from the start. The order is part of the
 * result, so moving or adding a call gives another number for the same race. Labels go to the
 * optional trace alone, so tracing does not alter the hash.
 */
#include "app/race_hash.h"

#include "engine/engine.h"
#include "engine/observer.h"
#include "engine/physics/physics.h"
#include "game/race/endlessmodeGraphics.h"
#include "game/rider/heavyBikeTurnControls.h"
#include "game/rider/turnLevelcontrols.h"
#include "platform/memory_prefs.h"

#include <cstdio>
#include <cstring>
#include <ostream>

namespace app {

namespace {

// FNV-1a over the exact bits; with a trace, every value hashed is also written out, one item a
// line ("label value ..."), floats as their bits in hex beside a readable form.
class Fnv {
 public:
  explicit Fnv(std::ostream* trace) : trace_(trace) {}
  uint64_t h = 0xcbf29ce484222325ull;
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  }
  // Starts a line of the trace.
  void label(std::string_view what) {
    if (trace_) *trace_ << "\n" << what;
  }
  void u32(uint32_t v) {
    bytes(&v, sizeof v);
    if (trace_) *trace_ << ' ' << v;
  }
  void i32(int32_t v) {
    bytes(&v, sizeof v);
    if (trace_) *trace_ << ' ' << v;
  }
  void flag(bool v) { u32(v ? 1 : 0); }
  void f32(float v) {
    bytes(&v, sizeof v);
    if (trace_) {
      uint32_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      char buf[48];
      // Six digits can look alike for two different floats, so the hex bits follow: 1.0 prints as
      // 1(3f800000).
      std::snprintf(buf, sizeof buf, " %.6g(%08x)", static_cast<double>(v), bits);
      *trace_ << buf;
    }
  }
  void vec(eng::Vec3 v) { f32(v.x), f32(v.y), f32(v.z); }
  void quat(eng::Quat q) { f32(q.w), f32(q.x), f32(q.y), f32(q.z); }
  void text(std::string_view s) {
    // The length goes in first so that neighbouring strings cannot run together: "ab", "c" and
    // "a", "bc" would otherwise feed the same bytes.
    const uint32_t n = static_cast<uint32_t>(s.size());
    bytes(&n, sizeof n);
    bytes(s.data(), s.size());
    if (trace_) *trace_ << " \"" << s << '"';
  }

 private:
  std::ostream* trace_;
};

void hashBodies(Fnv& f, eng::GameObject* g) {
  // An inactive object leaves out its whole subtree, so switching an object with a body on or off
  // changes the hash.
  if (!g->activeInHierarchy()) return;
  if (auto* body = g->getComponent<eng::RigidBody>()) {
    f.label("body");
    f.text(g->name);
    f.vec(body->position());
    f.quat(body->rotation());
    f.vec(body->velocity());
    f.vec(body->angularVelocity());
  }
  for (eng::Transform* c : g->transform().children()) hashBodies(f, c->gameObject());
}

void hashPose(Fnv& f, eng::Transform& t) {
  if (!t.gameObject()->activeInHierarchy()) return;
  // The name is only traced; an object's place in the walk is what ties the values to it.
  f.label(t.gameObject()->name);
  f.vec(t.localPosition());
  f.quat(t.localRotation());
  for (eng::Transform* c : t.children()) hashPose(f, *c);
}

void hashValue(Fnv& f, const platform::PrefValue& v) {
  // The type goes in before the value, since int 1 and the float whose bits are 00000001 would
  // otherwise hash the same bytes.
  f.u32(static_cast<uint32_t>(v.index()));
  if (auto* i = std::get_if<int32_t>(&v)) f.i32(*i);
  else if (auto* x = std::get_if<float>(&v)) f.f32(*x);
  else f.text(std::get<std::string>(v));
}

bool sameValue(const platform::PrefValue& a, const platform::PrefValue& b) {
  if (a.index() != b.index()) return false;
  // Bits rather than ==: a change from 0.0 to -0.0 counts, and a NaN that stayed the same does
  // not.
  if (auto* x = std::get_if<float>(&a)) return std::memcmp(x, &std::get<float>(b), sizeof(float)) == 0;
  return a == b;
}

}  // namespace

uint64_t raceStateHash(eng::Engine& e, const platform::PrefTable& start, platform::PreferenceStore& now,
                       std::ostream* trace) {
  eng::ObserverScope reading;  // taken at checkpoints a replay may not share
  Fnv f(trace);
  for (eng::GameObject* r : e.roots()) hashBodies(f, r);
  if (eng::GameObject* bike = e.findWithTag("Player")) hashPose(f, bike->transform());

  f.label("race");
  f.text(endlessmodeGraphics::gameMode);
  f.i32(endlessmodeGraphics::crashedOpponent);
  f.i32(endlessmodeGraphics::reviveCounter);
  f.flag(heavyBikeTurnControls::isdead), f.flag(heavyBikeTurnControls::startGame);
  f.flag(heavyBikeTurnControls::timeover), f.flag(heavyBikeTurnControls::levelClear);
  f.i32(heavyBikeTurnControls::score), f.i32(heavyBikeTurnControls::cash);
  f.flag(turnLevelcontrols::isdead), f.flag(turnLevelcontrols::startGame);
  f.flag(turnLevelcontrols::timeover), f.flag(turnLevelcontrols::levelClear);
  f.i32(turnLevelcontrols::score), f.i32(turnLevelcontrols::cash);

  // The profile values the race wrote: entries added or changed since the start, by key.
  if (auto* table = dynamic_cast<platform::TablePreferenceStore*>(&now)) {
    for (const auto& [key, value] : table->table().entries()) {
      // Null means the key is new since the start. A key removed since then is not visited, as the
      // loop walks the live table.
      const platform::PrefValue* before = start.find(key);
      if (before && sameValue(*before, value)) continue;
      f.label("profile");
      f.text(key);
      hashValue(f, value);
    }
  }
  if (trace) *trace << "\nhash " << hashText(f.h) << "\n";
  return f.h;
}

std::string hashText(uint64_t h) {
  char buf[17];
  // Zero padding keeps the width at 16: 0x2a becomes 000000000000002a, and the 17th char holds the
  // terminator.
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace app
