// The AI pilot and missiles of a ship. Their call sites are in place; each
// body does the least that keeps the game running until it is filled in.
// The guns and damage are in ShipGuns.cpp.
#include "Ship.h"

// The pilot's state machine and autopilot are filled in with the AI.
void Ship::updateAI() {}
void Ship::autopilot() {}
float Ship::findClosestTarget() { return 0.0f; }
Ship* Ship::nearestMothership() { return nullptr; }
Ship* Ship::switchToAttackMode() { return this; }

// Missile launches come with the missiles.
bool Ship::fireMissile() { return false; }

// The missile half of the per-tick weapon step (after the bolt step of
// checkLaserCollision): ticks, fuel and trails of the launched missiles.
void Ship::missileStep() {}
