// The on-foot part of a boarding mission, played on the global game with
// its own keys: dock in a ship's bay, step out on its hangar deck, arm its
// bomb site with the dock key, walk back to the fighter at walking pace,
// take the seat and undock. Shared by the mission's own test and the
// campaign pilot of the mission tests.
#ifndef TALVOK_TEST_BOMB_RUN_H
#define TALVOK_TEST_BOMB_RUN_H

#include <cmath>
#include <cstdio>
#include <cstring>

#include "BodyCamera.h"
#include "Enemy.h"
#include "Game.h"
#include "Globals.h"
#include "LevelMarker.h"
#include "Ship.h"
#include "ShipInterior.h"
#include "SolarSystem.h"

namespace shiptest {

struct BombRun {
	Game& g;
	explicit BombRun(Game& game) : g(game) {}

	// Ticks as the canvas runs them: input, the world, and the mission
	// counter that the message layer steps once a frame.
	void tick(int n) {
		for (int i = 0; i < n; i++) {
			g.CheckForInput();
			g.Update();
			g.stepMission();
		}
	}
	// Shift down and up, as the key layer sends them.
	void tapDockKey() {
		g.contextAction();
		g.keyPress(KEY_BOOST, false);
	}

	// True when the interior file has a bomb site among its pickups.
	static bool interiorHasBombSite(const char* path) {
		FILE* f = path && strlen(path) > 3 ? fopen(path, "r") : nullptr;
		if (!f) return false;
		char line[512], model[256];
		float x, y, z;
		int key, rotating, kind;
		bool found = false;
		while (!found && fgets(line, sizeof(line), f)) {
			const char* p = strstr(line, "pickUp:");
			found = p && sscanf(p, "pickUp: %255s\t%f\t%f\t%f\t%d\t%d\t%d", model, &x, &y, &z, &key, &rotating, &kind) == 7 &&
			        kind == PICKUP_BOMB_SITE;
		}
		fclose(f);
		return found;
	}
	// The ship of the level with a bomb site aboard.
	static Ship* bombTarget(SolarSystem& level) {
		for (Ship* s = level.shipList; s; s = s->nextShip)
			if (s->hasInterior && s->dockingStations && interiorHasBombSite(s->interiorLevel)) return s;
		return nullptr;
	}
	static pickUp* bombSite(ShipInterior& in) {
		for (pickUp* p = in.pickups; p; p = p->next)
			if (p->pickupKind == PICKUP_BOMB_SITE) return p;
		return nullptr;
	}

	// The carrier interiors' exit marker stands in the hangar by the rear
	// door, which leads to the stairwell.
	static Vector hangarDoor(ShipInterior& in) { return in.exitMarker.pos; }

	// Docks the player's fighter in c's first bay with the dock key. The
	// approach is the pilot's business: the fighter is set before the bay's
	// mouth and drifts straight in until the level finds it in the bay
	// (its hull box, reached on the way, names the ship it is in).
	bool dockIn(Ship* c) {
		Ship* me = g.player.ship;
		if (!me || !c || !c->dockingStations) return false;
		if (me->shipState == SHIP_DOCKED) tapDockKey();	// out of the own carrier
		Vector bay = c->modifyVector(c->dockingStations->offset);
		me->pos = bay + c->forward * (c->shipRadius * 1.5f);
		for (int i = 0; i < 1000 && !g.solarSystem.dockingProximity(me->pos); i++) {
			Vector in = bay - me->pos;
			in.normalize();
			me->velocity = in * 1.5f;
			tick(1);
		}
		if (!g.solarSystem.dockingProximity(me->pos)) return false;
		tapDockKey();
		for (int i = 0; i < 400 && me->shipState != SHIP_DOCKED; i++) tick(1);
		return me->shipState == SHIP_DOCKED && me->carrier == c;
	}
	// Out of the seat and through the fighter's hatch onto the carrier's deck.
	bool stepOut() {
		Ship* me = g.player.ship;
		if (!me || !me->carrier) return false;
		Ship* c = me->carrier;
		g.pilotSwitch();
		g.player.body.pos = g.interior.exitMarker.pos;
		tapDockKey();
		return g.player.ship == c && g.player.getMode() == PLAYER_WALKING;
	}
	// The boarders within reach of the bomb site shot down, as a player
	// fights past them (the fight itself is the enemy tests' business).
	// Returns how many stood there.
	int shootDownGuardsOfSite(float reach) {
		pickUp* site = bombSite(g.interior);
		int n = 0;
		for (Enemy* e = g.interior.enemies; e && site; e = e->next) {
			if (!e->alive() || (e->pos - site->pos).magnitude() > reach) continue;
			n++;
			for (int i = 0; i < 1000 && e->alive(); i++) e->damage(20);
		}
		return n;
	}
	// The body set down in front of the bomb site and the dock key pressed.
	bool armAtSite() {
		pickUp* site = bombSite(g.interior);
		if (!site) return false;
		Body& body = g.player.body;
		body.pos = site->pos + Vector(0, 2.5f, 2.5f);
		body.velocity = Vector();
		if (!g.interior.isNearBomb()) return false;
		tapDockKey();
		return site->pickupKind == PICKUP_BOMB;
	}
	// Walks the body, forward key held and turned toward it every tick, to
	// each point in turn: the way out (a door), then the docked fighter (in
	// the carrier's interior it stands at its dock offset). Returns the ticks
	// it took, or -1 when it is not there within limit ticks.
	int walkBackToFighter(const Ship* fighter, Vector door, int limit) {
		Body& body = g.player.body;
		const Vector route[2] = {door, fighter->dockOffset};
		g.keyPress(KEY_FORWARD, true);
		int ticks = 0;
		for (int leg = 0; leg < 2 && ticks < limit; ticks++) {
			float dx = route[leg].x - body.pos.x, dz = route[leg].z - body.pos.z;
			if (sqrtf(dx * dx + dz * dz) < 3.0f) {
				leg++;
				continue;
			}
			body.yaw = atan2f(dx, dz);
			tick(1);
		}
		g.keyPress(KEY_FORWARD, false);
		return ticks < limit ? ticks : -1;
	}
	// The pilot key beside the fighter boards it (the window view puts the
	// eye in the world, as each drawn frame does), a few steps to its seat,
	// the pilot key again takes it, and the dock key undocks.
	bool takeOff(Ship* fighter) {
		Body& body = g.player.body;
		Ship* c = g.player.ship;
		if (c) bodyWindowView(&body, c, c->bbMin, c->bbMax);
		g.pilotSwitch();
		if (g.player.ship != fighter) return false;
		body.pos = g.interior.pilotMarker.pos;
		tick(30);	// the cabin's few steps to the seat
		g.pilotSwitch();
		if (g.player.getMode() != PLAYER_PILOTING) return false;
		tapDockKey();
		return fighter->shipState == SHIP_FLYING && !fighter->carrier;
	}
};

}  // namespace shiptest

#endif
