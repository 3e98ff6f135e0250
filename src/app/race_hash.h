// The state hash of a race: one number that changes when anything a player could notice about
// the race differs. It covers every moving body (bikes, riders, rivals, traffic: pose and
// velocities), the pose of the player's bike and rider down to the bones, the race's shared
// state (mode, score, cash, knock-outs, deaths, the finish flags of both bikes) and the profile
// values written since the start. Two runs of the same recording on the same build hash alike;
// the hash is a 64-bit FNV-1a over the exact bits, so any difference at all shows.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace eng {
class Engine;
}
namespace platform {
class PrefTable;
class PreferenceStore;
}  // namespace platform

namespace app {

// `start` is the profile at the start of the run (the entries written since are hashed);
// `now` the live store, which is left out when it cannot be listed. With `trace`, every value
// hashed is written there too, one labelled item a line, ending with "hash HEX": two traces of
// a run diverging show the first value that differs.
uint64_t raceStateHash(eng::Engine& e, const platform::PrefTable& start, platform::PreferenceStore& now,
                       std::ostream* trace = nullptr);

// 16 lower-case hexadecimal digits.
std::string hashText(uint64_t h);

}  // namespace app
