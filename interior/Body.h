#ifndef TALVOK_BODY_H
#define TALVOK_BODY_H

#include "Vector.h"

class ShipInterior;
class SoundSystem;

// The first-person character that walks ship interiors.
class Body {
public:
	Vector pos;					// position in the interior
	Vector velocity;
	Vector acceleration;
	float yaw;					// radians
	float pitch;
	unsigned char missionEvent;	// trigger event passed to the space level
	int shakeAmount;			// camera shake while boosting
	int playerId;
	ShipInterior* interior;		// the interior the body walks in

	Body() : yaw(1.57f), pitch(0.0f), missionEvent(0), shakeAmount(0), playerId(-1), interior(nullptr) {}
	void setInteriorPtr(ShipInterior* i) { interior = i; }
	// Hand-weapon switch of the digit keys; the hand weapons fill it in.
	void switchGun(int code) {}
};

#endif
