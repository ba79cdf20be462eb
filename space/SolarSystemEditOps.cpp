// The space editor's operations on the selection: the tool drag, delete,
// paste, neutral ships, docking stations and their fitted bounds.
#include "SolarSystem.h"

#include <cmath>
#include <vector>

#include "CollisionStructure.h"
#include "LevelMarker.h"
#include "Light.h"
#include "MissionNode.h"
#include "Nebulae.h"
#include "Planet.h"
#include "Ship.h"
#include "SpaceBillboard.h"

// ------------------------------------------------------------ the drag

void SolarSystem::MovePlatform(int handle, int dx, int dy) {
	Ship* s = getSelectedShip();
	// A docked ship under the move tool drags by 0.02 units of dock offset per pixel, so a
	// 50-pixel drag is 1 unit. Handle 1 moves x by dx, 2 moves y by dy, 3 moves z by dx, and 4
	// moves the x-z plane; any other handle leaves the offset alone.
	if (s && toolType == TOOL_MOVE && s->shipState == SHIP_DOCKED) {
		// A docked ship moves inside its carrier.
		if (handle == 1) s->dockOffset.x += dx * 0.02f;
		else if (handle == 2) s->dockOffset.y += dy * 0.02f;
		else if (handle == 3) s->dockOffset.z += dx * 0.02f;
		else if (handle == 4) {
			s->dockOffset.z += dy * 0.02f;
			s->dockOffset.x += dx * 0.02f;
		}
	} else {
		EditorLevel::MovePlatform(handle, dx, dy);
	}
	// Whichever path moved it, the tool is put back on the selection's home position so it follows
	// the drag.
	if (selected) toolPos = selected->homePos;
}

// Shift doubles a step, Space divides it by 8, otherwise it is halved;
// truncated toward zero.
int SolarSystem::dragStep(int v, bool shift, bool space) {
	// Shift wins over Space. For v = 5, Shift gives 10, Space gives (int)0.625 = 0 and plain gives
	// (int)2.5 = 2; for v = -5, plain gives -2, not -3.
	if (shift) return v * 2;
	if (space) return (int)(v / 8.0f);
	return (int)(v / 2.0f);
}

void SolarSystem::moveToolOnList(int handle, int dx, int dy) {
	bool shift = editorKeyDown(EDITOR_KEY_SHIFT), space = editorKeyDown(EDITOR_KEY_SPACE);
	moveSelection(handle, dragStep(dx, shift, space), dragStep(dy, shift, space));
}

void SolarSystem::rotateShip() {
	Ship* s = getSelectedShip();
	if (!s) return;
	// Space turns in tenths of a step. Past a dead zone of 0.01, the sign of each rotation
	// component picks the turn direction on that axis, and r holds the values read before any
	// turn.
	float step = editorKeyDown(EDITOR_KEY_SPACE) ? 0.1f : 1.0f;
	Vector r = s->rotation;
	if (r.x > 0.01f) s->pitch_down(step);
	else if (r.x < -0.01f) s->pitch_up(step);
	if (r.y > 0.01f) s->rotate_left(step);
	else if (r.y < -0.01f) s->rotate_right(step);
	if (r.z > 0.01f) s->tilt_right(step);
	else if (r.z < -0.01f) s->tilt_left(step);
}

void SolarSystem::markShip() { markedShip = getSelectedShip(); }

// ------------------------------------------------------------ delete

void SolarSystem::Delete() {
	Ship* s = getSelectedShip();
	if (s) {
		// A billboard is not in the ship list: DeleteShip leaves it.
		DeleteShip(s);
		selected = nullptr;
		return;
	}
	// A selected mission node is not deleted here, and neither is anything that is neither a ship
	// nor a nebula.
	if (getSelectedNode()) return;
	Nebulae* n = getSelectedNebulae();
	if (!n) return;
	// Walking the address of each next pointer unlinks the head and inner nodes alike. The cursor
	// and the editor's references are cleared before the delete.
	Nebulae** link = &nebulaList;
	while (*link && *link != n) link = &(*link)->next;
	if (*link) *link = n->next;
	if (nebulaeCursor == n) nebulaeCursor = nullptr;
	forgetObject(n);
	delete n;
	selected = nullptr;
}

// ------------------------------------------------------------ copy, paste

// The space editor copies nothing: Paste duplicates the selection itself.
void SolarSystem::Copy() {}

void SolarSystem::Paste() {
	// A pasted gun mount or exhaust port replaces the selection list and
	// reallocates its ship's marker array: the walk runs over a copy of the
	// list, which the marker additions keep pointing at live markers.
	objectList* work = nullptr;
	for (objectList* n = selection; n; n = n->next) addToObjectList(&work, n->object);
	// addGunMarker and addExhaustMarker remap this list, so it is set before any paste and cleared
	// before the work list is freed.
	pasteWork = work;
	for (objectList* n = work; n; n = n->next) {
		if (!n->object) continue;
		// PasteObject reads the selection through selected, so each object is made selected in
		// turn.
		selected = n->object;
		PasteObject();
	}
	pasteWork = nullptr;
	deleteObjectList(&work);
	calculateToolPosition();
}

void SolarSystem::PasteObject() {
	Ship* ship = getSelectedShip();
	LevelMarker* gun = getSelectedMarker();
	// A gun mount takes precedence: the exhaust is looked up only when the selection is not a gun.
	LevelMarker* exhaust = gun ? nullptr : getSelectedExhaust();
	if (gun && markerOwner) {
		// The marker is copied by value first, because adding a marker reallocates the ship's
		// array and would leave gun stale.
		LevelMarker copy = *gun;
		Ship* owner = markerOwner;
		LevelMarker* m = addGunMarker(owner, Vector(), Vector(), "");
		owner->laserCount--;
		m->offset = copy.offset;
		m->scale = copy.scale;
		m->setLaserColor(copy.laserColor);
		// The selection becomes just the new marker; Paste keeps walking its own copy, not this
		// list.
		deleteObjectList(&selection);
		addToObjectList(&selection, m);
		selected = m;
		return;
	}
	if (exhaust && markerOwner) {
		LevelMarker copy = *exhaust;
		LevelMarker* m = addExhaustMarker(markerOwner, Vector(), Vector());
		m->offset = copy.offset;
		m->scale = copy.scale;
		m->rotation = copy.rotation;
		deleteObjectList(&selection);
		addToObjectList(&selection, m);
		selected = m;
		return;
	}
	if (!ship) return;
	// The new ship comes from the same ship file at the same position and takes the source's
	// roles, limits and orientation axes.
	Ship* n = AddShip(ship->shipFile, ship->pos);
	if (!n) return;
	n->allegiance = ship->allegiance;
	n->aiControlled = ship->aiControlled;
	n->aiRoutine = ship->aiRoutine;
	n->rotForce = ship->rotForce;
	n->maxShield = ship->maxShield;
	n->maxHull = ship->maxHull;
	n->turretSide = ship->turretSide;
	n->forward = ship->forward;
	n->sideAxis = ship->sideAxis;
	n->upAxis = ship->upAxis;
	for (Ship* s = shipList; s; s = s->nextShip) s->setPlayerBase(ship->viewer);
}

LevelMarker* SolarSystem::addGunMarker(Ship* s, Vector position, Vector size, const char* name) {
	// The old array and count are taken before the add, so remapMarkers can move references from
	// the old array, including those in the paste work list, onto the new one. The new marker is
	// the last element.
	const LevelMarker* old = s->gunPositions;
	int n = s->gunCount;
	s->AddGunPosition(position, size, name);
	remapMarkers(old, n, s->gunPositions, pasteWork);
	return &s->gunPositions[s->gunCount - 1];
}

LevelMarker* SolarSystem::addExhaustMarker(Ship* s, Vector position, Vector scale) {
	const LevelMarker* old = s->exhaustPositions;
	int n = s->exhaustCount;
	s->AddExhaustPort(position, scale);
	remapMarkers(old, n, s->exhaustPositions, pasteWork);
	return &s->exhaustPositions[s->exhaustCount - 1];
}

void SolarSystem::forgetShipMarkers(Ship* s) {
	if (!s) return;
	for (LevelMarker* m = s->dockingStations; m; m = m->next) forgetObject(m);
	for (int i = 0; i < s->gunCount && s->gunPositions; i++) forgetObject(&s->gunPositions[i]);
	for (int i = 0; i < s->exhaustCount && s->exhaustPositions; i++) forgetObject(&s->exhaustPositions[i]);
	// The ship also stops being the owner used for later marker pastes.
	if (markerOwner == s) markerOwner = nullptr;
}

// ------------------------------------------------------------ ship roles

void SolarSystem::removeAllegiance() {
	// Only ships with no guns, no exhausts and no turret flag are made neutral (-1); armed ships
	// keep their side.
	for (Ship* s = shipList; s; s = s->nextShip)
		if (s->gunCount == 0 && s->exhaustCount == 0 && s->isTurret == 0) s->allegiance = -1;
}

void SolarSystem::AddDockingStation() {
	if (!selected) return;
	// Walking the list confirms that the selection is a ship of this level before it is treated as
	// one.
	for (Ship* s = shipList; s; s = s->nextShip)
		if (selected == s) s->AddDockingStation();
}

// ------------------------------------------------------------ docking bounds

// The nearest hull point on start..start + delta in the ship's model
// frame. Through the collision grid the segment visits only the cells it
// crosses, in order, and stops at the first cell whose exit lies beyond a
// hit already found; without a grid every face is tried.
bool shipRayNearest(Ship* s, Vector start, Vector delta, bool useGrid, Vector* hit) {
	CollisionStructure* mesh = s ? s->mesh : nullptr;
	if (!mesh) return false;
	// Without a grid, or for a ship not split into segments, a single test over the whole mesh
	// answers.
	if (!useGrid || !s->hasSegments) {
		if (!mesh->longCollision_test(start, delta)) return false;
		*hit = mesh->collisionPoint;
		return true;
	}
	Vector lo = s->bbMin, hi = s->bbMax;
	// Clip the segment to the ship's box as the parameters t0..t1. For lo.x = -10, hi.x = 10,
	// start.x = -20 and delta.x = 40, ta = 0.25 and tb = 0.75, so on x only t in 0.25..0.75 lies
	// inside. A segment parallel to an axis and outside that slab misses.
	float t0 = 0.0f, t1 = 1.0f;
	for (int a = 0; a < 3; a++) {
		if (delta[a] == 0.0f) {
			if (start[a] < lo[a] || start[a] > hi[a]) return false;
			continue;
		}
		float ta = (lo[a] - start[a]) / delta[a], tb = (hi[a] - start[a]) / delta[a];
		if (ta > tb) std::swap(ta, tb);
		if (ta > t0) t0 = ta;
		if (tb < t1) t1 = tb;
		if (t0 > t1) return false;
	}
	int c[3];
	// The walk starts in the cell of the entry point. tMax holds, per axis, the t at which the
	// segment crosses the next cell boundary, and tDelta the t needed to cross one cell; an axis
	// without motion or extent never steps.
	s->gridCell(start + delta * t0, &c[0], &c[1], &c[2]);
	float tMax[3], tDelta[3];
	int step[3];
	for (int a = 0; a < 3; a++) {
		float size = (hi[a] - lo[a]) / SHIP_GRID;
		step[a] = 0;
		tMax[a] = INFINITY;
		tDelta[a] = INFINITY;
		if (!(size > 0.0f) || delta[a] == 0.0f) continue;
		step[a] = delta[a] > 0.0f ? 1 : -1;
		float plane = lo[a] + (float)(c[a] + (step[a] > 0 ? 1 : 0)) * size;
		tMax[a] = (plane - start[a]) / delta[a];
		tDelta[a] = size / fabsf(delta[a]);
	}
	float len2 = delta.dot(delta, delta);
	bool found = false;
	float bestT = 0.0f;
	Vector best;
	// A segment crosses at most SHIP_GRID - 1 planes per axis, so this count bounds the walk.
	for (int n = 0; n < 3 * SHIP_GRID + 3; n++) {
		const ShipSegment& cell = s->segments[c[0]][c[1]][c[2]];
		if (cell.count > 0 && mesh->longCollision_test(start, delta, cell.indices, cell.count)) {
			// t is the hit's place along the segment, its projection on delta over |delta|^2, so
			// hits found in different cells compare.
			float t = len2 > 0.0f ? (mesh->collisionPoint - start).dot(mesh->collisionPoint - start, delta) / len2 : 0.0f;
			if (!found || t < bestT) {
				found = true;
				bestT = t;
				best = mesh->collisionPoint;
			}
		}
		int a = 0;
		// Step across whichever boundary is nearest.
		if (tMax[1] < tMax[a]) a = 1;
		if (tMax[2] < tMax[a]) a = 2;
		float exitT = tMax[a];
		// Every face nearer than the cell's exit has been seen by now.
		if (found && bestT <= exitT) break;
		// An exit past the box, or at INFINITY when no axis steps, ends the walk; so does leaving
		// the grid.
		if (!(exitT <= t1)) break;
		c[a] += step[a];
		if (c[a] < 0 || c[a] >= SHIP_GRID) break;
		tMax[a] += tDelta[a];
	}
	if (!found) return false;
	// The per-cell tests overwrite collisionPoint, so the nearest hit is written back.
	mesh->collisionPoint = best;
	*hit = best;
	return true;
}

void SolarSystem::calculateDockingBounds() {
	// Each axis's call fills only its own component of min and max. boundsShip names the ship the
	// probes cast against only for those calls.
	Vector min(-100, -100, -100), max(100, 100, 100);
	for (Ship* s = shipList; s; s = s->nextShip) {
		for (LevelMarker* m = s->dockingStations; m; m = m->next) {
			if (selected != m) continue;
			boundsShip = s;
			for (int axis = 0; axis < 3; axis++) findMinMaxBounds(axis, m->offset, &min, &max);
			boundsShip = nullptr;
			// Padding, then centring: min.x = -3 and max.x = 5 become -3.01 and 5.01, the offset
			// moves by 1 to the box centre, and scale.x becomes the half-extent 4.01.
			max += Vector(0.01f, 0.1f, 0.1f);
			min -= Vector(0.01f, 0.1f, 0.1f);
			m->offset += (min + max) * 0.5f;
			m->scale = (max - min) * 0.5f;
			toolUpdatePending = true;
		}
	}
}

void SolarSystem::findMinMaxBounds(int axis, Vector origin, Vector* min, Vector* max) {
	if (axis < 0 || axis > 2 || !min || !max) return;
	Ship* s = boundsShip;
	Vector lo, hi;
	// u and v are the two other axes: 1 and 2 for x, 0 and 2 for y, 0 and 1 for z.
	int u = axis == 0 ? 1 : 0, v = axis == 2 ? 1 : 2;
	Vector hit;
	// A ray that finds no hull leaves its bound at 0.
	auto probe = [&](Vector from, int a, float length, float* d) {
		Vector delta;
		delta[a] = length;
		if (!shipRayNearest(s, from, delta, boundsUseGrid, &hit)) return false;
		*d = hit[a] - from[a];
		return true;
	};
	float d;
	for (int k = 0; k < 2; k++) {
		int c = k == 0 ? u : v;
		// First come the side walls seen from the origin, each pulled 0.1 inward, so a wall at
		// -4.2 gives lo = -4.1. Hits at 100 or beyond are ignored.
		if (probe(origin, c, -100.0f, &d) && d > -100.0f && d < 0.0f) lo[c] = d + 0.1f;
		if (probe(origin, c, 100.0f, &d) && d > 0.0f && d < 100.0f) hi[c] = d - 0.1f;
	}
	// Then a 100 by 100 grid of start points spans the wall-to-wall rectangle, with i = 0 on lo
	// and i = 99 on hi. Each point casts both ways along the axis, and the farthest hit on each
	// side within 100 becomes the bound, so the box reaches the deepest point of the bay.
	for (int i = 0; i < 100; i++) {
		for (int j = 0; j < 100; j++) {
			float fi = i / 99.0f, fj = j / 99.0f;
			Vector p = origin;
			p[u] += hi[u] * fi + lo[u] * (1.0f - fi);
			p[v] += hi[v] * fj + lo[v] * (1.0f - fj);
			if (probe(p, axis, -100.0f, &d) && d > -100.0f && d < lo[axis]) lo[axis] = d;
			if (probe(p, axis, 100.0f, &d) && d < 100.0f && d > hi[axis]) hi[axis] = d;
		}
	}
	(*min)[axis] = lo[axis];
	(*max)[axis] = hi[axis];
}
