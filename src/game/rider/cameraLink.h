// What the rider asks of the race camera, without depending on it: the views a ramp flight and
// its landing call for, the end of a knock-out close-up, a shake for a blast, and the target the
// camera follows after a death and a revival. The race camera rig (PhycamViews) implements
// RaceCameraLink and is `RaceCameraLink::current` while it lives, so no rider file includes a
// camera header, and the cameras may read the rider's state.
#pragma once

namespace eng {
class GameObject;
}  // namespace eng

class RaceCameraLink {
 public:
  // The live race camera; nullptr without one (the requests then go nowhere).
  static inline RaceCameraLink* current = nullptr;

  // The plain riding view, behind and above the bike.
  virtual void showRidingView() = 0;
  // One of the ramp flight's views, picked by `draw` (any whole number; the rig reduces it).
  virtual void showRampView(int draw) = 0;
  // The knock-out close-up of a rival is showing.
  virtual bool closeUpShown() const = 0;
  // Slow motion is running.
  virtual bool slowMotion() const = 0;
  // The camera follows `target` from now on (the ragdoll after a death, the bike after a revival).
  virtual void follow(eng::GameObject* target) = 0;
  // Shakes the camera by up to `amount` units for `seconds` of game time; stopShake ends it.
  virtual void shake(float amount, float seconds) = 0;
  virtual void stopShake() = 0;
  // Drops the pending ramp and jump views: at a respawn all of them, after a stunt all but the
  // first ramp's unless `firstRampToo`.
  virtual void dropStuntViews(bool firstRampToo) = 0;

 protected:
  ~RaceCameraLink() = default;
};
