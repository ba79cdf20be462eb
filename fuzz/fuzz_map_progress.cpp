// Campaign progress reader under libFuzzer: arbitrary bytes read into a map
// of twelve linked nodes. Whatever the file holds, every lock state stays
// 0 or 1 and the ship ends up on a node of the map.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "MissionNode.h"
#include "Ship.h"
#include "SolarSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	SolarSystem* level = new SolarSystem();
	Ship* ship = new Ship();
	MissionNode* prev = nullptr;
	for (int i = 0; i < 12; i++) {
		MissionNode* n = level->addMissionNode(Vector(100.0f * i, 0, 0), "Levels/m.txt", "M");
		n->locked = i & 1;
		if (prev) {
			level->edgeNodeA = prev;
			level->edgeNodeB = n;
			level->connectNodes();
		}
		prev = n;
	}
	level->p1Ship = ship;
	level->destinationNodeID = 1;

	// fmemopen refuses an empty buffer: an empty file reads as one.
	static char empty[1];
	FILE* f = size ? fmemopen(const_cast<uint8_t*>(data), size, "r") : fmemopen(empty, 1, "r");
	if (f) {
		if (size) level->readMapProgress(f);
		fclose(f);
	}
	level->placeMapShip();

	for (MissionNode* n = level->nodeList; n; n = n->next)
		if (n->locked != 0 && n->locked != 1) abort();
	if (!level->currentNode || level->findNodeByID(level->destinationNodeID) != level->currentNode) abort();
	if (ship->pos.x != level->currentNode->pos.x) abort();
	level->unlockNode(level->destinationNodeID);

	level->p1Ship = nullptr;
	delete level;
	delete ship;
	return 0;
}
