// Per-level track layout of a career race: keeps one road variant and one hurdle set for the
// stored level, destroys the others, and deals the set's hurdles onto evenly spaced slots.
// Slots are z values in the chosen set's own frame (the set's children get them as local z;
// the fixed pieces, which are not children, at the set's z + the slot).
#pragma once

#include "engine/component.h"

#include <vector>

class hurdleManagement : public eng::Component {
 public:
  ENG_COMPONENT(hurdleManagement)
  hurdleManagement();

  std::vector<eng::GameObject*> tracks;        // road variants (at least four)
  std::vector<eng::GameObject*> TotalHurdles;  // hurdle sets (at least twelve)
  std::vector<float> Zpos;                     // free slots (set-frame z)
  std::vector<eng::Transform*> levelHurdles;   // children of the chosen set
  std::vector<eng::Transform*> hurdles;        // the five fixed pieces
  eng::GameObject* currentHurdle = nullptr;
  float zPosition = 0;
  float distance = 0;
  int totalPosition = 0;
  int level = 0;
  eng::GameObject* player = nullptr;
  eng::GameObject* opponent1 = nullptr;
  eng::GameObject* opponent2 = nullptr;
  eng::GameObject* coins1 = nullptr;
  eng::GameObject* coins2 = nullptr;

  void awake() override;
  void start() override;

  void SetzPosition();
  void placeHurdles();
  void placePickups();

 private:
  float slotToWorldZ(float slotZ) const;
  void placePiece(int piece, float worldZ, const eng::Vec3* xFrom, const eng::Vec3* yFrom);
};
