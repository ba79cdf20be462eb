// The AI pilot, guns, missiles and damage of a ship. Their call sites are in
// place; each body does the least that keeps the game running until it is
// filled in.
#include "Ship.h"

// The pilot's state machine and autopilot are filled in with the AI.
void Ship::updateAI() {}
void Ship::autopilot() {}
float Ship::findClosestTarget() { return 0.0f; }
Ship* Ship::nearestMothership() { return nullptr; }
Ship* Ship::switchToAttackMode() { return this; }

// Volleys come with the weapons.
bool Ship::fire_gun() { return false; }

// The bolt and missile step comes with the weapons.
void Ship::checkLaserCollision() {}

// Hull and shield damage comes with the weapons.
void Ship::damage(Ship* attacker, int cannon, int bolt, float factor) {}
