// Guns, missiles and damage of a ship. Their call sites are in
// place; each body does the least that keeps the game running until it is
// filled in.
#include "Ship.h"

// Volleys and missile launches come with the weapons.
bool Ship::fire_gun() { return false; }
bool Ship::fireMissile() { return false; }

// The bolt and missile step comes with the weapons.
void Ship::checkLaserCollision() {}

// Hull and shield damage comes with the weapons.
void Ship::damage(Ship* attacker, int cannon, int bolt, float factor) {}
