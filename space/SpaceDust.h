#ifndef TALVOK_SPACEDUST_H
#define TALVOK_SPACEDUST_H

class Ship;
class Body;

// Dust particles drifting around the player's ship.
class SpaceDust {
public:
	Ship* ship;		// the ship the dust follows
	Body* body;		// the player's body

	SpaceDust() : ship(nullptr), body(nullptr) {}
	void init(Ship* s, Body* b) { ship = s; body = b; }
	void update() {}
};

#endif
