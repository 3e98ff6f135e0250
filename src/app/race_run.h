// The headless runs that play a race or a recording to its end, and the end of a recording.
#pragma once

#include <cstdint>

namespace app {

class Game;

// The longest a race run may take before it is called stuck: 20 minutes of 60 frames a second.
inline constexpr int64_t kRaceFrameLimit = 20 * 60 * 60;

// A race started headless (--level or --bike, no script): ridden by whoever rides it (the
// autopilot with --autopilot, else nobody) until the level is complete or the game is over;
// prints the result (and the state hash). 0 when the race ended, 1 when it never did.
int raceToTheEnd(Game& g);

// --replay headless: every recorded frame, then the state hash against the recorded one
// (see RunReplayer::report).
int replayHeadless(Game& g);

// After a recorded run: the final state hash is printed and the file written. 0, or 1 with a
// message when the file cannot be written; 0 as well when the run was not recording.
int finishRecording(Game& g);

}  // namespace app
