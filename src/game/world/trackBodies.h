// Small helpers the track's flying pieces share.
#pragma once

#include <string_view>

namespace eng {
class Collider;
class GameObject;
class RigidBody;
struct Collision;
}  // namespace eng

namespace track {

// Makes `obj` a free body: dynamic, with gravity and no freezes (adding a body when it has
// none); its trigger colliders turn solid so it tumbles along the road instead of sinking.
eng::RigidBody* freeBody(eng::GameObject* obj);

// Whether the collider, or the body it belongs to, sits on an object tagged exactly `tag`.
bool taggedAs(const eng::Collider& c, std::string_view tag);
bool taggedAs(const eng::Collision& c, std::string_view tag);

// The rider model of the bike tagged "Player" (its heavyBikeTurns' active rider), else the
// bike itself; nullptr without a bike.
eng::GameObject* riderModel(eng::GameObject* bike);

}  // namespace track
