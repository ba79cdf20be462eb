// Stand-ins for the space level's mission-map operations until the map
// code provides them: weak, so the real definitions replace them at link
// time. They keep the campaign flow usable without a map: unlocking opens
// the neighbours, the hit test finds nothing.
#include "MissionNode.h"
#include "SolarSystem.h"

#define TALVOK_WEAK __attribute__((weak))

TALVOK_WEAK void SolarSystem::unlockNode(int id) {
	MissionNode* found = nullptr;
	for (MissionNode* n = nodeList; n; n = n->next)
		if (n->nodeId == id) found = n;
	if (!found) return;
	for (int i = 0; i < 3; i++)
		if (found->connections[i]) found->connections[i]->locked = 0;
}

TALVOK_WEAK void SolarSystem::calculatePlanetRadius() {}
TALVOK_WEAK void SolarSystem::drawMissionMap(Vector cameraPosition) {}
TALVOK_WEAK void SolarSystem::drawMissionNames() {}
TALVOK_WEAK void SolarSystem::drawWireframe() {}

TALVOK_WEAK const char* SolarSystem::checkForMouseOverlap(int mouseX, int mouseY, bool click, int gameMode,
                                                          int* launchedNodeId) {
	cursorX = mouseX;
	cursorY = viewHeight - mouseY;
	return "";
}
