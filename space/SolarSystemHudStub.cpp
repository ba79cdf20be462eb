// Stand-ins until the cockpit screens, the target markers and the missile
// and docking queries land: the frame composes around them.
#include "SolarSystem.h"

void SolarSystem::drawTextures() {}
void SolarSystem::drawShipHud() {}
void SolarSystem::getShipScreenPositions(Vector eye, Vector viewDir) {}
bool SolarSystem::isMissileOnPlayer() { return false; }
Ship* SolarSystem::nearestMissile() { return nullptr; }
bool SolarSystem::dockingProximity(Vector p) { return false; }
