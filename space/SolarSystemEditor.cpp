// The space editor's picking, rubber band and the getters that tell what
// kind of object is selected.
#include "SolarSystem.h"

#include "LevelMarker.h"
#include "Light.h"
#include "MissionNode.h"
#include "Nebulae.h"
#include "Planet.h"
#include "Ship.h"
#include "SpaceBillboard.h"

enum { SEL_ALL = 0, SEL_SHIPS = 1, SEL_TRIGGERS = 2, SEL_MARKERS = 4 };

// One click: the nearest object on the ray in the filter's kinds, then the
// toggle of the selection.
void SolarSystem::pickRay(Vector a, Vector b) {
	if (handleHovered()) return;
	bool shift = editorKeyDown(EDITOR_KEY_SHIFT);
	float nearest = beginPick();
	bool all = selectType == SEL_ALL;
	bool ships = all || selectType == SEL_SHIPS;
	bool markers = all || selectType == SEL_MARKERS;
	// Objects the panel shows refresh it when they win.
	auto consider = [&](GameBase* o, float t) {
		if (considerPick(o, t, &nearest)) toolUpdatePending = true;
	};
	for (Ship* s = shipList; s; s = s->nextShip) {
		// The box first: most ships are nowhere near the ray.
		if (ships && s->GameBase::checkForRayCollision(a, b) > 0.0f) consider(s, s->checkForRayCollision(a, b));
		if (!markers) continue;
		// Markers are tested where the ship now holds them in the world
		// (the editor drawing stores the same positions).
		Matrix r = s->getRotationMatrix();
		auto place = [&](LevelMarker* m) {
			m->homePos = r * m->offset + s->pos;
			m->pos = m->homePos;
			checkGameBaseClick(m, a, b, &nearest);
		};
		for (LevelMarker* m = s->dockingStations; m; m = m->next) place(m);
		for (int i = 0; i < s->gunCount && s->gunPositions; i++) place(&s->gunPositions[i]);
		for (int i = 0; i < s->exhaustCount && s->exhaustPositions; i++) place(&s->exhaustPositions[i]);
	}
	if (ships)
		for (SpaceBillboard* bb = billboardList; bb; bb = bb->nextBillboard)
			if (bb->GameBase::checkForRayCollision(a, b) > 0.0f) consider(bb, bb->checkForRayCollision(a, b));
	if (all) {
		for (Planet* p = planetList; p; p = p->next) consider(p, p->GameBase::checkForRayCollision(a, b));
		for (Nebulae* n = nebulaList; n; n = n->next) consider(n, n->GameBase::checkForRayCollision(a, b));
		// A node on the ray wins whatever lies nearer before it.
		for (MissionNode* n = nodeList; n; n = n->next) {
			float t = n->GameBase::checkForRayCollision(a, b);
			if (!(t > 0.0f)) continue;
			if (shift) {
				edgeNodeA = n;
			} else {
				edgeNodeA = nullptr;
				edgeNodeB = n;
				nearest = t;
				picked = n;
			}
			toolUpdatePending = true;
		}
		for (Light* l = lights; l; l = l->next) consider(l, l->GameBase::checkForRayCollision(a, b));
		checkGameBaseClick(&sun, a, b, &nearest);
	}
	if (all || selectType == SEL_TRIGGERS)
		for (Trigger* t = triggerList; t; t = t->next) consider(t, t->GameBase::checkForRayCollision(a, b));
	endPick();
}

void SolarSystem::boxSelect(const EditorView& view) {
	if (!beginBand()) return;
	if (selectType == SEL_ALL || selectType == SEL_SHIPS)
		for (Ship* s = shipList; s; s = s->nextShip)
			if (!s->isTurret) bandTake(view, s);
	calculateToolPosition();
}

// ---------------------------------------------------------------- getters

Ship* SolarSystem::getSelectedShip() {
	if (!selected) return nullptr;
	for (Ship* s = shipList; s; s = s->nextShip)
		if (selected == s) return s;
	for (SpaceBillboard* b = billboardList; b; b = b->nextBillboard)
		if (selected == b) return b;
	return nullptr;
}

Planet* SolarSystem::getSelectedPlanet() {
	return selectedIn(planetList);
}

Nebulae* SolarSystem::getSelectedNebulae() {
	return selectedIn(nebulaList);
}

Trigger* SolarSystem::getSelectedTrigger() {
	return selectedIn(triggerList);
}

Light* SolarSystem::getSelectedLight() {
	return selectedIn(lights);
}

MissionNode* SolarSystem::getSelectedNode() {
	return selectedIn(nodeList);
}

LevelMarker* SolarSystem::getSelectedMarker() {
	markerOwner = nullptr;
	if (!selected) return nullptr;
	for (Ship* s = shipList; s; s = s->nextShip)
		for (int i = 0; i < s->gunCount; i++)
			if (selected == &s->gunPositions[i]) {
				markerOwner = s;
				return &s->gunPositions[i];
			}
	return nullptr;
}

LevelMarker* SolarSystem::getSelectedExhaust() {
	if (!selected) return nullptr;
	for (Ship* s = shipList; s; s = s->nextShip)
		for (int i = 0; i < s->exhaustCount; i++)
			if (selected == &s->exhaustPositions[i]) {
				markerOwner = s;
				return &s->exhaustPositions[i];
			}
	return nullptr;
}

LevelMarker* SolarSystem::getSelectedDockingStation(Ship** owner) {
	if (owner) *owner = nullptr;
	if (!selected) return nullptr;
	for (Ship* s = shipList; s; s = s->nextShip)
		for (LevelMarker* m = s->dockingStations; m; m = m->next)
			if (selected == m) {
				if (owner) *owner = s;
				return m;
			}
	return nullptr;
}
