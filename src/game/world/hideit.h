// On a roadside object: switched off a second after the rider has left it 5 to 10 units behind.
// The objects of a road are many and the rider passes them one by one, so one hideitManager
// keeps them sorted by z and checks only those near the rider each frame.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

#include <vector>

class hideit : public eng::Component {
 public:
  ENG_COMPONENT(hideit)
  hideit();

  eng::Transform* player = nullptr;  // the rider model
  bool scoreOnce = true;

  void start() override;  // joins the scene's manager
  void hide();
  // Schedules the hide when the rider at `riderZ` is 5 to 10 units past this object.
  void check(float riderZ);
};

class hideitManager : public eng::Component {
 public:
  ENG_COMPONENT(hideitManager)

  // The scene's manager, made on first use.
  static hideitManager& of(eng::Engine& e);
  hideitManager() { items_.reserve(256); }

  void add(hideit* h);
  void update() override;

 private:
  static inline eng::Ref<hideitManager> instance;
  eng::Ref<eng::GameObject> rider_;
  struct Item {
    float z;
    eng::Ref<hideit> h;
  };
  std::vector<Item> items_;  // by z once sorted
  size_t first_ = 0;  // first item less than 10 units behind the rider
  size_t next_ = 0;   // first item less than 5 units behind (still ahead of the window)
  bool sorted_ = true;
};
