// Guns and damage of a ship. Their call sites are in place; each body does
// the least that keeps the game running until it is filled in.
#include "Ship.h"

// Volleys come with the weapons.
bool Ship::fire_gun() { return false; }

// The bolt step comes with the weapons; the missile step is the launcher's.
void Ship::checkLaserCollision() { missileStep(); }

// Hull and shield damage comes with the weapons.
void Ship::damage(Ship* attacker, int cannon, int bolt, float factor) {}
