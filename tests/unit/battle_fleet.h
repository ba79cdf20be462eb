// A whole battle in a headless level, shared by the battle test, the
// allocation test, the battle benchmark and the soak driver: the Service's
// carrier (Talvok-1 with its turrets and docked fighters) and a Service wing
// against a pirate wing, all flown by the computer, built from the game's
// ship files. Run it from the data directory; no GL, no sound.
#ifndef TALVOK_BATTLE_FLEET_H
#define TALVOK_BATTLE_FLEET_H

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Globals.h"
#include "Lazers.h"
#include "Model.h"
#include "Ship.h"
#include "SolarSystem.h"

namespace battle {

inline unsigned int* noTexture(const char*, int) { return nullptr; }

struct BattleSetup {
	int serviceFighters = 8;	// free-flying Service wing (Fighter1 and erisblue by turns)
	int pirateFighters = 8;		// pirate wing (erispirate)
	int pirateHull = 0;		// above 0: the pirates' hull, with their shields off
	int difficulty = DIFF_VETERAN;
	unsigned seed = 1;
};

// A battle of about n ships between aces: the carrier brings 9 (itself, 4
// turrets, 4 fighters), the rest are split between the wings.
inline BattleSetup acesBattle(int ships, unsigned seed) {
	BattleSetup s;
	int wings = ships - 9;
	s.serviceFighters = wings / 2;
	s.pirateFighters = wings - wings / 2;
	s.difficulty = DIFF_ACE;
	s.seed = seed;
	return s;
}

// Counts of what happened over the ticks run so far.
struct BattleCounts {
	long shots = 0;		// bolts fired
	long turretShots = 0;	// of those, by turrets
	long boltHits = 0;	// bolts that struck a ship
	long launches = 0;	// missiles fired
	long missileHits = 0;	// missiles that struck a ship
	long deaths = 0;	// ships destroyed
	long respawns = 0;	// dead ships back in the fight
};

class BattleFleet {
public:
	SolarSystem level;
	int difficulty;
	int missionState;
	Ship* carrier;			// the Service's Talvok-1
	std::vector<Ship*> ships;	// every listed ship, list order
	std::vector<Ship*> service;	// Service ships the computer flies (carrier, turrets, fighters)
	std::vector<Ship*> pirates;
	BattleCounts counts;
	long ticks;

	explicit BattleFleet(const BattleSetup& setup)
		: difficulty(setup.difficulty), missionState(MISSION_STATE_IDLE), carrier(nullptr), ticks(0) {
		savedLoader = modelTextureLoader;
		modelTextureLoader = noTexture;
		srand(setup.seed);
		level.difficulty = &difficulty;
		level.missionEndTimer = &missionState;
		level.missionObjective = OBJECTIVE_DESTROY_AI;

		// The carrier lies across the Service's side of the field; its
		// file docks four turrets and four fighters in it.
		carrier = level.AddShip("Talvok1.ship", Vector(0, 0, -900));
		place(carrier, Vector(0, 0, -900), Vector(1, 0, 0), ALLEGIANCE_SERVICE);
		for (int i = 0; i < setup.serviceFighters; i++) {
			const char* file = i % 2 ? "erisblue.ship" : "Fighter1.ship";
			Ship* s = level.AddShip(file, Vector());
			place(s, scatter(Vector(0, 0, -600)), Vector(0, 0, 1), ALLEGIANCE_SERVICE);
		}
		for (int i = 0; i < setup.pirateFighters; i++) {
			Ship* s = level.AddShip("erispirate.ship", Vector());
			place(s, scatter(Vector(0, 0, 600)), Vector(0, 0, -1), ALLEGIANCE_PIRATE);
			if (setup.pirateHull > 0) {
				s->maxHull = s->currentHull = setup.pirateHull;
				s->maxShield = s->currentShield = 0;
			}
		}
		for (Ship* s = level.shipList; s; s = s->nextShip) {
			ships.push_back(s);
			if (s->carrier == carrier) {
				// The carrier's turrets and fighters fight too; the
				// fighters launch at once.
				s->aiControlled = AI_CONTROL_ON;
				s->aiRoutine = AI_ROUTINE_STANDARD;
				s->allegiance = ALLEGIANCE_SERVICE;
				if (!s->isTurret) {
					s->pos = carrier->modifyVector(s->dockOffset);
					s->upAxis = carrier->upAxis;
					dockAxes(carrier, DOCK_FACE_FORWARD, &s->forward, &s->sideAxis);
					s->homePos = s->pos;
					s->spawnForward = s->forward;
					s->spawnUp = s->upAxis;
					s->spawnSide = s->sideAxis;
					s->Dock(nullptr, 0);
				}
			}
			(s->allegiance == ALLEGIANCE_PIRATE ? pirates : service).push_back(s);
		}
		ammo.assign(ships.size(), 0);
		dead.assign(ships.size(), 0);
		for (size_t i = 0; i < ships.size(); i++) ammo[i] = ships[i]->missileAmmo;
	}

	~BattleFleet() { modelTextureLoader = savedLoader; }

	// One game tick: the level's update, then the cannons' recharge that
	// the drawing runs once per frame.
	void tick() {
		level.Update(false, TRIG_EVENT_NONE);
		for (Ship* s : ships)
			for (int c = 0; c < s->laserCount && s->laserCannons; c++) s->laserCannons[c].recharge();
		ticks++;
	}

	// tick() and the counts of what it did; allocates nothing after the
	// first call.
	void countedTick() {
		std::vector<int>& next = nextBolts;
		next.clear();
		for (Ship* s : ships)
			for (int c = 0; c < s->laserCount && s->laserCannons; c++) next.push_back(s->laserCannons[c].nextBolt);
		tick();
		size_t k = 0;
		for (size_t i = 0; i < ships.size(); i++) {
			Ship* s = ships[i];
			for (int c = 0; c < s->laserCount && s->laserCannons; c++) {
				LaserCannon& cannon = s->laserCannons[c];
				int fired = (cannon.nextBolt - next[k++] + cannon.boltCount) % cannon.boltCount;
				counts.shots += fired;
				if (s->isTurret) counts.turretShots += fired;
				for (int b = 0; b < cannon.boltCount; b++)
					if (cannon.bolts[b].active && cannon.bolts[b].exploding && cannon.bolts[b].timer == 2)
						counts.boltHits++;
			}
			// Ammunition only rises on a respawn.
			if (s->missileAmmo < ammo[i]) counts.launches += ammo[i] - s->missileAmmo;
			ammo[i] = s->missileAmmo;
			for (int m = 0; m < s->launcherCount && s->missiles; m++)
				if (s->missiles[m].deathTimer == 1) counts.missileHits++;
			bool down = s->deathTimer > 0;
			if (down && !dead[i]) counts.deaths++;
			dead[i] = down;
		}
	}

	// What the multiplayer server does for the ships of an area: a ship
	// dead for at least minTicks comes back, a Service fighter launched
	// from the carrier's bay (or at home while the carrier is down), a
	// pirate at home. Turrets come back with their carrier.
	int respawnDead(int minTicks) {
		int n = 0;
		for (size_t i = 0; i < ships.size(); i++) {
			Ship* s = ships[i];
			if (s->deathTimer < minTicks || s->isTurret) continue;
			if (s == carrier || s->allegiance == ALLEGIANCE_PIRATE || carrier->deathTimer > 0 ||
			    !carrier->dockingStations) {
				level.respawnShip(s, s->homePos, nullptr);
			} else {
				Vector p = carrier->pos + carrier->getRotationMatrix() * carrier->dockingStations->offset -
				           carrier->upAxis * 5.5f - carrier->forward * 5.0f;
				level.respawnShip(s, p, carrier);
				s->Dock(nullptr, 0);
			}
			s->targetShip = nullptr;
			ammo[i] = s->missileAmmo;
			n++;
		}
		counts.respawns += n;
		return n;
	}

	int alive(const std::vector<Ship*>& side) const {
		int n = 0;
		for (const Ship* s : side) n += s->shipState != SHIP_INACTIVE;
		return n;
	}

	// Bolts and missiles in flight now.
	int boltsInFlight() const {
		int n = 0;
		for (const Ship* s : ships)
			for (int c = 0; c < s->laserCount && s->laserCannons; c++)
				for (int b = 0; b < s->laserCannons[c].boltCount; b++)
					n += s->laserCannons[c].bolts[b].active && !s->laserCannons[c].bolts[b].exploding;
		return n;
	}
	int missilesInFlight() const {
		int n = 0;
		for (const Ship* s : ships)
			for (int m = 0; m < s->launcherCount && s->missiles; m++) n += s->missiles[m].shipState != SHIP_INACTIVE;
		return n;
	}

	// Every position, velocity and axis of the ships, their missiles and
	// bolts is a finite number.
	bool allFinite() const {
		for (const Ship* s : ships) {
			if (!finite(s->pos) || !finite(s->velocity) || !finite(s->forward) || !finite(s->upAxis) ||
			    !finite(s->angularVelocity))
				return false;
			for (int m = 0; m < s->launcherCount && s->missiles; m++)
				if (!finite(s->missiles[m].pos) || !finite(s->missiles[m].velocity)) return false;
			for (int c = 0; c < s->laserCount && s->laserCannons; c++)
				for (int b = 0; b < s->laserCannons[c].boltCount; b++)
					if (!finite(s->laserCannons[c].bolts[b].boltPosition)) return false;
		}
		return true;
	}

	// FNV-1a over the state of every ship and missile: equal from one run to
	// the next only if the battle went the same way.
	uint64_t hash() const {
		uint64_t h = 1469598103934665603ull;
		for (const Ship* s : ships) {
			mix(&h, s->pos);
			mix(&h, s->velocity);
			mix(&h, s->forward);
			mixInt(&h, s->currentHull);
			mixInt(&h, s->currentShield);
			mixInt(&h, s->deathTimer);
			mixInt(&h, s->aiMode);
			for (int m = 0; m < s->launcherCount && s->missiles; m++) {
				mix(&h, s->missiles[m].pos);
				mix(&h, s->missiles[m].velocity);
			}
		}
		mixInt(&h, missionState);
		return h;
	}

private:
	ModelTextureLoader savedLoader;
	std::vector<int> ammo;	// missile ammunition after the last counted tick
	std::vector<char> dead;
	std::vector<int> nextBolts;	// ring positions before the counted tick

	static bool finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

	static void mixInt(uint64_t* h, int v) {
		uint32_t u = (uint32_t)v;
		for (int i = 0; i < 4; i++) {
			*h ^= (u >> (8 * i)) & 0xff;
			*h *= 1099511628211ull;
		}
	}
	static void mix(uint64_t* h, const Vector& v) {
		float f[3] = {v.x, v.y, v.z};
		for (float x : f) {
			uint32_t u;
			memcpy(&u, &x, sizeof(u));
			mixInt(h, (int)u);
		}
	}

	// A point within 400 of c, so a wing does not start inside itself.
	static Vector scatter(Vector c) {
		return c + Vector((float)(rand() % 800 - 400), (float)(rand() % 400 - 200), (float)(rand() % 300 - 150));
	}

	static void place(Ship* s, Vector p, Vector forward, int allegiance) {
		s->pos = p;
		s->homePos = p;
		s->forward = forward;
		s->upAxis = Vector(0, 1, 0);
		s->sideAxis = Vector().cross(forward, Vector(0, 1, 0));
		s->spawnForward = s->forward;
		s->spawnUp = s->upAxis;
		s->spawnSide = s->sideAxis;
		s->aiControlled = AI_CONTROL_ON;
		s->aiRoutine = AI_ROUTINE_STANDARD;
		s->allegiance = (signed char)allegiance;
		s->respawn();
	}
};

}  // namespace battle

#endif
