#include "particleEffect.h"

#include <cmath>
#include <cstdlib>

Vector particleEffect::crossing(int i, int j) {
	return Vector(PARTICLE_CROSSING_STEP * i + PARTICLE_CROSSING_FIRST, PARTICLE_CROSSING_STEP * j + PARTICLE_CROSSING_FIRST, 0);
}

// The head moves in steps of 0.1 and the crossings are 1.6 apart, so it
// lands on them up to rounding; 0.01 absorbs the float drift. On a hit
// *snap holds the exact crossing.
static bool findCrossing(Vector p, Vector* snap) {
	for (int i = 0; i < PARTICLE_GRID; i++)
		for (int j = 0; j < PARTICLE_GRID; j++) {
			Vector c = particleEffect::crossing(i, j);
			float dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
			if (dx * dx + dy * dy + dz * dz < 0.01f * 0.01f) {
				if (snap) *snap = c;
				return true;
			}
		}
	return false;
}

bool particleEffect::nearCrossing(Vector p) { return findCrossing(p, nullptr); }

int particleEffect::reverseOf(int d) {
	switch (d) {
	case PARTICLE_UP: return PARTICLE_DOWN;
	case PARTICLE_DOWN: return PARTICLE_UP;
	case PARTICLE_RIGHT: return PARTICLE_LEFT;
	case PARTICLE_LEFT: return PARTICLE_RIGHT;
	default: return 0;
	}
}

particleEffect::particleEffect() {
	direction = 1 + rand() % 4;
	int i = rand() % PARTICLE_GRID;
	int j = rand() % PARTICLE_GRID;
	head = crossing(i, j);
	for (int k = 0; k < PARTICLE_TRAIL; k++) trail[k] = head;
}

void particleEffect::update() {
	for (int k = PARTICLE_TRAIL - 1; k > 0; k--) trail[k] = trail[k - 1];
	trail[0] = head;

	switch (direction) {
	case PARTICLE_UP: head.y += PARTICLE_SPEED; break;
	case PARTICLE_DOWN: head.y -= PARTICLE_SPEED; break;
	case PARTICLE_RIGHT: head.x += PARTICLE_SPEED; break;
	case PARTICLE_LEFT: head.x -= PARTICLE_SPEED; break;
	default: break;
	}

	// Snapping onto the crossing keeps the rounding of the steps from
	// adding up over a long run, which would make it miss the crossings.
	if (findCrossing(head, &head)) {
		int back = reverseOf(direction);
		int next;
		do next = 1 + rand() % 4;
		while (next == back);
		direction = next;
	}

	if (head.y > PARTICLE_GRID_EDGE) direction = PARTICLE_DOWN;
	if (head.y < PARTICLE_CROSSING_FIRST) direction = PARTICLE_UP;
	if (head.x > PARTICLE_GRID_EDGE) direction = PARTICLE_LEFT;
	if (head.x < PARTICLE_CROSSING_FIRST) direction = PARTICLE_RIGHT;
}
