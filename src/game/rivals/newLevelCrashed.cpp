#include "game/rivals/newLevelCrashed.h"

newLevelCrashed::~newLevelCrashed() = default;

// Counting blows, paying for them and knocking the rival down come with the rivals' own step;
// until then a blow that reaches a rival changes nothing.
void newLevelCrashed::opponentAttacked(std::string /*weaponName*/) {}
