#ifndef TALVOK_GRAVITYWELL_H
#define TALVOK_GRAVITYWELL_H

#include "Vector.h"

enum {
	WELL_LINKS = 3,			// links stored on one well
	WELL_MAX = 256			// wells kept; the server's map is far smaller
};

// One area of the multiplayer map: a circle on a flat map, owned by a
// faction and linked to up to three others. A link is stored on one of
// its two wells only. Wells form the game's list in the order the server
// sent them; that order is their index on the wire.
class gravityWell {
public:
	Vector pos;							// map position (x, y; z is 0), map units
	float radius = 0.0f;				// map units
	bool hovered = false;				// the pointer is inside the circle
	unsigned char owner = 0;			// 1 green, 2 blue, else grey
	int linkCount = 0;					// used entries of links
	gravityWell* links[WELL_LINKS] = {nullptr, nullptr, nullptr};
	gravityWell* next = nullptr;
};

// The rectangle (window pixels, origin bottom left) the well map is drawn
// into: mode 1 the inset in the lower right quarter, mode 2 the full map.
class WellMapViewport {
public:
	float x, y, width, height;
	float hoverScale;					// share of the drawn glow that reacts to the pointer
	WellMapViewport(int mode, int viewWidth, int viewHeight);
};

// World units along x and z per map unit inside an area: 4000 world units
// are 0.1 map units.
const float WELL_WORLD_PER_MAP = 40000.0f;

#endif
