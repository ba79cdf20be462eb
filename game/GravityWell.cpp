// The gravity-well map's logic: the list of wells and links the server
// sends, the pointer's hover, the trip to a linked well and the test for
// having arrived. Drawing is in GravityWellDraw.cpp; nothing here needs GL.
#include "GravityWell.h"

#include <cmath>

#include "Game.h"
#include "Ship.h"

WellMapViewport::WellMapViewport(int mode, int viewWidth, int viewHeight) {
	float w = (float)viewWidth, h = (float)viewHeight;
	float b = mode == 1 ? 0.27f : 0.02f;
	float ox = mode == 1 ? 0.25f * w : 0.0f;
	float oy = mode == 1 ? -0.25f * h : 0.0f;
	x = ox + b * w;
	y = oy + b * h;
	width = (1.0f - 2.0f * b) * w;
	height = (1.0f - 2.0f * b) * h;
	hoverScale = mode == 1 ? 0.5f : 1.0f;
}

// A record with a position or size that is not a real number, or a list
// already at its bound, adds nothing: the map must stay drawable and its
// hover test meaningful whatever the server sends.
gravityWell* Game::addWell(float x, float y, float z, float radius) {
	if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(radius) || radius < 0.0f)
		return nullptr;
	Vector p(x, y, z);
	int count = 0;
	gravityWell* last = nullptr;
	for (gravityWell* w = wells; w; w = w->next) {
		if ((w->pos - p).magnitude() < 0.01f) return nullptr;
		last = w;
		count++;
	}
	if (count >= WELL_MAX) return nullptr;
	gravityWell* w = new gravityWell;
	w->pos = p;
	w->radius = radius;
	if (last)
		last->next = w;
	else
		wells = w;
	return w;
}

// A link the map already holds (in either direction) is skipped: sent
// again, it would take one of a well's three places from a real link.
void Game::connectWell(gravityWell* a, gravityWell* b) {
	if (!a || !b || a == b || areWellsConnected(a, b)) return;
	if (a->linkCount < WELL_LINKS)
		a->links[a->linkCount++] = b;
	else if (b->linkCount < WELL_LINKS)
		b->links[b->linkCount++] = a;
}

gravityWell* Game::findWell(int index) {
	if (index < 0) return nullptr;
	gravityWell* w = wells;
	for (int i = 0; w && i < index; i++) w = w->next;
	return w;
}

int Game::getWellNum(const gravityWell* target) {
	int i = 0;
	for (gravityWell* w = wells; w; w = w->next, i++)
		if (w == target) return i;
	return -1;
}

int Game::findWellOver() {
	int i = 0;
	for (gravityWell* w = wells; w; w = w->next, i++)
		if (w->hovered) return i;
	return -1;
}

static bool holdsLink(const gravityWell* w, const gravityWell* other) {
	for (int i = 0; i < w->linkCount && i < WELL_LINKS; i++)
		if (w->links[i] == other) return true;
	return false;
}

bool Game::areWellsConnected(gravityWell* from, gravityWell* to) {
	if (!from || !to) return false;
	return holdsLink(from, to) || holdsLink(to, from);
}

// currentWell and targetWell point into the list: they go with it. The next
// placement then counts as the first after connecting: no arrival offset,
// and the welcome message.
void Game::clearWells() {
	while (wells) {
		gravityWell* next = wells->next;
		delete wells;
		wells = next;
	}
	currentWell = nullptr;
	targetWell = nullptr;
}

void Game::checkForWellHover(int x, int y) {
	int mode = overlay == OVERLAY_WELL_INSET ? 1 : 2;
	WellMapViewport v(mode, viewWidth, viewHeight);
	float h = (float)viewHeight;
	if (h <= 0.0f) return;
	for (gravityWell* w = wells; w; w = w->next) {
		float cx = v.x + v.width / 2 + w->pos.x * v.height + solarSystem.cursorX * v.height / h;
		float cy = v.y + v.height / 2 + w->pos.y * v.height + solarSystem.cursorY * v.height / h;
		float dx = (float)x - cx;
		float dy = (float)y - (h - cy);	// the pointer's y counts from the top
		w->hovered = sqrtf(dx * dx + dy * dy) < v.height * w->radius * v.hoverScale;
	}
}

bool Game::wellMapShipPos(Vector* out) {
	if (!currentWell || !player.ship) return false;
	const Vector& p = player.ship->pos;
	*out = currentWell->pos + Vector(p.x / WELL_WORLD_PER_MAP, p.z / WELL_WORLD_PER_MAP, 0);
	return true;
}

// The right click on a linked well: the autopilot turns the own ship toward
// it and cruises.
void Game::startWellTrip() {
	Ship* ship = player.ship;
	if (!ship || !currentWell || !targetWell) return;
	Vector d = targetWell->pos - currentWell->pos;
	Vector dir(-d.x, 0, d.y);
	dir.normalize();
	ship->desiredDir = dir;
	player.steeringSource = 2;
	ship->aiControlled = AI_CONTROL_ON;
	ship->aiRoutine = AI_ROUTINE_CRUISE;
}

// Once the ship has passed the target's centre along the line from the
// current well, the autopilot lets go and the caller leaves the area.
int Game::checkWellArrival() {
	Ship* ship = player.ship;
	if (!ship || ship->aiControlled == AI_CONTROL_NONE || !targetWell || !currentWell) return -1;
	Vector p;
	wellMapShipPos(&p);
	Vector c = currentWell->pos, t = targetWell->pos;
	Vector ct = c - t, pt = p - t;
	if (ct.dot(ct, pt) >= 0.0f) return -1;
	int index = getWellNum(targetWell);
	if (index < 0) return -1;
	ship->aiControlled = AI_CONTROL_NONE;
	return index;
}
