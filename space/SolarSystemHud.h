// The parts of the target list, the radio call-outs and the cockpit
// readouts that need no GL: the level's screen pass takes its window
// positions and depths from a ShipProjector, so it runs headless too.
#ifndef TALVOK_SOLARSYSTEMHUD_H
#define TALVOK_SOLARSYSTEMHUD_H

#include "Vector.h"

class GameBase;
class Ship;
class objectList;

// Where the screen pass gets a ship's window position and the depth buffer
// from. The game's projector reads the GL matrices once per frame; tests
// feed their own numbers.
class ShipProjector {
public:
	virtual ~ShipProjector() {}
	// Window x, y (pixels from the bottom left) and depth 0..1 of a world point.
	virtual Vector project(Vector p) = 0;
	// Depth-buffer value at a whole window pixel.
	virtual float depthAt(int x, int y) = 0;
};

// What a ship-status cockpit screen showed when last drawn: the screen is
// drawn and read back again only when any of it changed.
struct PanelStatus {
	bool valid = false;			// false: draw it
	const Ship* ship = nullptr;
	const void* mesh = nullptr;
	unsigned int list = 0;			// the model's display list
	unsigned int texture = 0;		// the screen's texture
	const void* font = nullptr;
	int width = 0, height = 0;		// window size
	int shield = 0, maxShield = 0, hull = 0, maxHull = 0, missiles = 0;
	bool weapons = false, laser = false;
	float charge = 0.0f, capacity = 0.0f;
	Vector bbMin, bbMax, centre;
};

bool samePanelStatus(const PanelStatus& a, const PanelStatus& b);

// A ship label's extent in window pixels.
struct LabelBox {
	float x0, y0, x1, y1;	// left, bottom, right, top
};

// Moves `box` down by `step` until it overlaps none of the `count` boxes
// already placed, at most `maxSteps` times (then it stays at the last
// place tried). Returns how far it moved.
float stackLabel(const LabelBox* placed, int count, LabelBox* box, float step, int maxSteps);

// Side an attacking ship out of view is called out on.
enum {
	CALLOUT_NONE = 0,
	CALLOUT_BEHIND = 1,
	CALLOUT_LEFT = 2,
	CALLOUT_RIGHT = 3
};

// Indices into SolarSystem::lastCallouts, in the order of the flags.
enum {
	CALLOUT_FLAG_IN_RANGE = 0,
	CALLOUT_FLAG_ON_SCREEN = 1,
	CALLOUT_FLAG_BEHIND = 2,
	CALLOUT_FLAG_ON_LEFT = 3,
	CALLOUT_FLAG_ON_RIGHT = 4
};

// Frames between two positional call-outs.
const int CALLOUT_COOLDOWN = 300;

// The entry after current in the list, wrapping to the first; the first
// when there is no current or it is not listed (so cycling always starts
// somewhere); null for an empty list.
GameBase* nextInList(const objectList* list, const GameBase* current);

// Which side a ship is called out on: u is the unit direction from the eye
// to it. Only a ship heading away from the eye (along u) counts.
int calloutSide(Vector u, Vector shipForward, Vector viewDir, Vector playerSide);

// The LASER readout of a ship: charge and capacity of the first cannon of
// its current weapon set, or of its first cannon when the set is not one
// of its own. False when it has no laser cannon (launchers only).
bool laserReadout(const Ship* s, float* charge, float* capacity);

// value / maximum for the readout colours, kept in 0..1; 0 for a maximum
// of 0 or less.
float shownFraction(float value, float maximum);

#endif
