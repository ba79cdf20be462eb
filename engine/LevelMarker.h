#ifndef TALVOK_LEVELMARKER_H
#define TALVOK_LEVELMARKER_H

#include "GameBase.h"

// A small box at an offset from its owner: gun mounts, exhaust ports,
// docking stations, interior markers. While attached, moving it moves the
// offset; the owner derives pos from it.
class LevelMarker : public GameBase {
public:
	bool attached;		// setPos moves offset instead of pos
	char laserColor[51];	// gun bolt texture; "missile" in it makes a launcher
	int hPower;		// gun hull damage
	int sPower;		// gun shield damage
	int chargeCapacity;	// gun charge capacity
	LevelMarker* next;	// next marker of the owner's list
	Vector offset;		// position relative to the owner

	LevelMarker();
	explicit LevelMarker(float s);

	void setPos(Vector v) override;
	// Bounded copy; false (texture kept) when the path does not fit.
	bool setLaserColor(const char* path);
};

#endif
