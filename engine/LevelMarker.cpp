/*
 * Builds gun-mount markers with default gun stats and a default bolt texture. setPos sends moves
 * to offset while attached, or to pos and homePos when free.
 */
#include "LevelMarker.h"

#include <cstdio>
#include <cstring>

LevelMarker::LevelMarker()
	: attached(true), hPower(10), sPower(10), chargeCapacity(50), next(nullptr) {
	snprintf(laserColor, sizeof(laserColor), "%s", "Textures/laser.png");
}

LevelMarker::LevelMarker(float s) : LevelMarker() {
	bbMin = Vector(-s, -s, -s);
	bbMax = Vector(s, s, s);
}

void LevelMarker::setPos(Vector v) {
	if (attached) {
		// pos stays put, so each call adds the whole distance from pos: from pos (1,0,0), v
		// (3,0,0) adds (2,0,0) to offset.
		offset += v - pos;
	} else {
		pos = v;
		homePos = v;
	}
}

bool LevelMarker::setLaserColor(const char* path) {
	if (!path || strlen(path) >= sizeof(laserColor)) return false;
	snprintf(laserColor, sizeof(laserColor), "%s", path);
	return true;
}
