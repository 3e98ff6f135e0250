// Builders of single track pieces, shared by the race scene and tests.
#pragma once

#include <string>

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace scenes {

struct TrackPiece;

// One piece of `p.kind` at (p.x, p.y, p.z) local to `parent` (a root when nullptr).
eng::GameObject* buildTrackPiece(eng::Engine& e, const TrackPiece& p, eng::GameObject* parent,
                                 const std::string& name);

}  // namespace scenes
