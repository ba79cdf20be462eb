// Gun mounts, exhaust ports and docking stations: appended by the ship file
// reader and by the editor's add and paste commands.
#include <GL/glew.h>

#include "Ship.h"

#include <cmath>
#include <cstring>

namespace {

// A marker at a position in model coordinates, with the common 10-unit box.
void placeMarker(LevelMarker& m, Vector position, Vector scale) {
	m.bbMax = Vector(5, 5, 5);
	m.bbMin = Vector(-5, -5, -5);
	m.scale = scale;
	m.offset = position;
	m.homePos = position;
	m.pos = position;
}

// A copy of n markers in a new array one longer; the old one is freed.
LevelMarker* growMarkers(LevelMarker* old, int n) {
	LevelMarker* grown = new LevelMarker[n + 1];
	for (int i = 0; i < n; i++) grown[i] = old[i];
	delete[] old;
	return grown;
}

}  // namespace

void Ship::AddGunPosition(Vector position, Vector size, const char* name) {
	gunPositions = growMarkers(gunPositions, gunCount);
	LevelMarker& g = gunPositions[gunCount];
	placeMarker(g, position, size);
	// Copied as text, cut to the 50 characters the mount holds.
	if (!name) name = "";
	size_t n = strlen(name);
	if (n > sizeof(g.laserColor) - 1) n = sizeof(g.laserColor) - 1;
	memcpy(g.laserColor, name, n);
	g.laserColor[n] = 0;
	if (strstr(g.laserColor, "missile"))
		launcherCount++;
	else
		laserCount++;
	gunCount++;
}

void Ship::AddExhaustPort(Vector position, Vector scale) {
	exhaustPositions = growMarkers(exhaustPositions, exhaustCount);
	placeMarker(exhaustPositions[exhaustCount], position, scale);
	exhaustCount++;
}

void Ship::AddDockingStation(Vector position, Vector size) {
	LevelMarker* m = new LevelMarker(5.0f);
	placeMarker(*m, position, size);
	if (!dockingStations) {
		dockingStations = m;
		return;
	}
	LevelMarker* tail = dockingStations;
	while (tail->next) tail = tail->next;
	tail->next = m;
}

void Ship::AddDockingStation(Vector position) { AddDockingStation(position, Vector(1, 1, 1)); }

void Ship::AddDockingStation() { AddDockingStation(Vector(), Vector(1, 1, 1)); }

void Ship::DrawEditor(bool selected, float angle, float s) {
	if (selected) {
		float g = 1.0f - sinf(angle);
		glEnable(GL_COLOR_MATERIAL);
		glColor4f(g, g, g, g);
		glEnable(GL_BLEND);
	}
	glPushMatrix();
	applyTransformMatrix();
	glScalef(s, s, s);
	mesh->model.Draw();
	drawExhaust();
	glPopMatrix();
	if (selected) {
		glDisable(GL_BLEND);
		glDisable(GL_COLOR_MATERIAL);
	}
}
