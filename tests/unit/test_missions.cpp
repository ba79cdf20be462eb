// The shipped campaign on the real data tree: the mission map's graph, every
// mission's file (briefing, commander voice, triggers numbered from 0 with
// their voices), and each mission flown to success at Veteran by a scripted
// pilot through the game's own load and the level's tick. The pilot is what
// a plain player does: leave the hangar, fly to the next radio marker whose
// condition holds, fight whatever comes within reach, and get out of a blast
// zone once its clock runs. It has only a player's controls: the stick
// (turned through the ship's autopilot), throttle and brake, the cross-hair
// on the lead point, the guns within bolt range, a missile once the lock
// holds; it varies its speed while the missile warning sounds and breaks
// across a missile close in. On foot it does what the mission asks aboard:
// picks up a key item, or docks in a ship's bay, arms its bomb site, walks
// back to the fighter and takes off. TALVOK_MISSION_SEEDS=n reports wins over n
// seeds (WinsOverSeeds), TALVOK_PILOT_TRACE=1 where the pilot flies.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Game.h"
#include "Globals.h"
#include "Lazers.h"
#include "MissionNode.h"
#include "Planet.h"
#include "ShipInterior.h"
#include "bomb_run.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

const int NODE_COUNT = 10;
const int FINALE_NODE = 7;
const long MAX_TICKS = 40000;		// 20 minutes of play at 30 ms a tick
const float ENGAGE_RANGE = 1500.0f;	// the pilot turns to fight enemies this close
const float ZONE_MARGIN = 600.0f;	// how far past a blast zone's edge the pilot flees
const float BREAK_RANGE = 300.0f;	// a homing missile this close: break across its path
const float FIRE_RANGE = 650.0f;	// bolts fly about this far before their ring slot is reused

bool fileExists(const char* path) {
	struct stat st;
	return path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// A computer-flown ship of a side the player fights, not parked.
bool activeEnemy(const Ship* s) {
	return s->aiControlled != AI_CONTROL_NONE && s->shipState != SHIP_INACTIVE && s->shipState != SHIP_PARKED &&
	       s->allegiance >= 0 && s->allegiance != ALLEGIANCE_SERVICE;
}

// Ships the mission could still wait for (parked and non-flying ones too).
int enemiesLeft(const SolarSystem& level) {
	int n = 0;
	for (const Ship* s = level.shipList; s; s = s->nextShip)
		n += s->shipState != SHIP_INACTIVE && s->allegiance >= 0 && s->allegiance != ALLEGIANCE_SERVICE;
	return n;
}

// A missile in flight that homes on ship, close enough to break from.
const Ship* incomingMissile(const SolarSystem& level, const Ship* ship) {
	for (const Ship* s = level.shipList; s; s = s->nextShip)
		for (int m = 0; m < s->launcherCount && s->missiles; m++) {
			const Ship& x = s->missiles[m];
			if (x.shipState != SHIP_INACTIVE && x.targetShip == ship && (x.pos - ship->pos).magnitude() < BREAK_RANGE)
				return &x;
		}
	return nullptr;
}

// An enemy with missiles holds ship in its sights: the cockpit's missile
// warning. Changing speed spoils its aim.
bool lockWarning(const SolarSystem& level, const Ship* ship) {
	for (const Ship* s = level.shipList; s; s = s->nextShip)
		if (activeEnemy(s) && s->targetShip == ship && s->missileAmmo > 0 && s->launcherCount > 0 &&
		    s->aimQuality > 0.3f)
			return true;
	return false;
}

// The nearest ship the mission still waits for, wherever it is.
const Ship* nearestEnemy(const SolarSystem& level, const Ship* ship) {
	const Ship* best = nullptr;
	float bestDistance = 1e30f;
	for (const Ship* s = level.shipList; s; s = s->nextShip) {
		if (s->shipState == SHIP_INACTIVE || s->allegiance < 0 || s->allegiance == ALLEGIANCE_SERVICE) continue;
		float d = (s->pos - ship->pos).magnitude();
		if (d < bestDistance) {
			bestDistance = d;
			best = s;
		}
	}
	return best;
}

struct MissionRun {
	bool over = false;
	bool success = false;
	long ticks = 0;
	int enemiesAtStart = 0;
	int enemiesAtEnd = 0;
	int playerHull = 0;
	int missilesFired = 0;
	int evasions = 0;		// breaks from a missile
	std::vector<std::string> log;	// what the pilot did, in order
	std::vector<int> firedTriggers;	// voice indexes in firing order
};

class Missions : public ShipTree {
protected:
	int mode = MODE_MENU;

	void SetUp() override {
		ShipTree::SetUp();
		linkData({"Models", "Textures", "Planets", "Ships", "Sounds", "Levels", "Music", "Enemies"});
		mode = MODE_MENU;
		game.gameModePtr = &mode;
		game.player.setLevel(&game.solarSystem, &game.interior);
		game.difficulty = DIFF_VETERAN;
		game.missionState = MISSION_STATE_IDLE;
		game.solarSystem.difficulty = &game.difficulty;
		game.solarSystem.missionEndTimer = &game.missionState;
		game.solarSystem.destinationNodeID = 1;
	}
	void TearDown() override {
		game.solarSystem.Destroy();
		game.player.ship = nullptr;
		game.missionState = MISSION_STATE_IDLE;
		ShipTree::TearDown();
	}

	// The mission files of the map, by node id (index 0 unused).
	std::vector<std::string> missionFiles() {
		std::vector<std::string> files(NODE_COUNT + 1);
		game.solarSystem.Load("Levels/missionMap.mission");
		for (MissionNode* n = game.solarSystem.nodeList; n; n = n->next)
			if (n->nodeId >= 1 && n->nodeId <= NODE_COUNT) files[n->nodeId] = n->missionFile;
		return files;
	}

	static void note(MissionRun* run, long tick, const char* what, const Vector& where) {
		char line[200];
		snprintf(line, sizeof(line), "t%ld %s (%.0f %.0f %.0f)", tick, what, where.x, where.y, where.z);
		run->log.push_back(line);
	}

	// The mission of node loaded as the map launches it (the node decides
	// the player's ship) and flown from the seed.
	MissionRun launch(int node, const std::string& file, unsigned seed) {
		srand(seed);
		game.missionState = MISSION_STATE_IDLE;
		game.solarSystem.destinationNodeID = node;
		game.loadMission(file.c_str());
		Ship* me = game.player.ship;
		EXPECT_NE(nullptr, me);
		if (!me) return MissionRun();
		EXPECT_STREQ(node >= 7 ? "Ships/erisblue.ship" : "Ships/Fighter1.ship", me->shipFile);
		return fly();
	}

	// A range to a target's centre: a capital ship is hit on its hull.
	static float reachOf(const Ship* target, float range) {
		return range + (target->isCapitalShip() ? target->shipRadius : 0.0f);
	}

	// Stick and throttle towards a world direction: the autopilot's turn
	// (it reads the heading with x negated), full thrust, or the brake while
	// the nose is far off and the ship still fast, to turn tighter.
	static void steer(Ship* me, Vector dir, bool brakeInTurns, bool jink = false) {
		dir.normalize();
		me->desiredDir = Vector(-dir.x, dir.y, dir.z);
		me->autopilot();
		float a = dir.x * me->forward.x + dir.y * me->forward.y + dir.z * me->forward.z;
		if ((brakeInTurns && a < 0.5f && me->velocity.magnitude() > 1.5f) || (jink && me->frameTicks % 6 < 3))
			me->move_backward();
		else
			me->move_forward();
	}

	// The guns' charge as the cockpit shows it: a pilot holding the trigger
	// down keeps the cannons from ever recharging, so fire until a cannon
	// runs dry and let them fill again before the next burst.
	static bool gunsReady(const Ship* me, bool* holding) {
		bool dry = false, full = true;
		for (int c = 0; c < me->laserCount && me->laserCannons; c++) {
			const LaserCannon& k = me->laserCannons[c];
			if (k.charge < 1.0f) dry = true;
			if (k.charge < 0.8f * k.capacity) full = false;
		}
		if (dry) *holding = true;
		if (full) *holding = false;
		return !*holding;
	}

	// Nose on a capital ship from a stand-off: close in to it, brake while
	// closing inside it, drift while holding it.
	static void holdOff(Ship* me, Vector dir, float distance, float standOff) {
		dir.normalize();
		me->desiredDir = Vector(-dir.x, dir.y, dir.z);
		me->autopilot();
		float closing = me->velocity.x * dir.x + me->velocity.y * dir.y + me->velocity.z * dir.z;
		if (distance > standOff + 150.0f)
			me->move_forward();
		else if (closing > 0.2f || distance < standOff)
			me->move_backward();
	}

	// The ship the pilot fights: the current one while it lives, else the
	// nearest flying enemy, else the nearest ship the mission waits for.
	static Ship* pickTarget(SolarSystem& level, Ship* me) {
		Ship* t = me->targetShip;
		if (t && activeEnemy(t)) return t;
		Ship* best = nullptr;
		float bestDistance = 1e30f;
		for (Ship* s = level.shipList; s; s = s->nextShip) {
			if (!activeEnemy(s) || s->isCapitalShip()) continue;
			float d = (s->pos - me->pos).magnitude();
			if (d < bestDistance) {
				bestDistance = d;
				best = s;
			}
		}
		return best ? best : const_cast<Ship*>(nearestEnemy(level, me));
	}

	// Flies the loaded mission from the hangar until it ends or the time is
	// up: aim with lead, fire when on target, missiles once locked, break
	// across incoming missiles, extend past a target that got too close.
	// The on-foot part of a mission: the body is set down on the carrier's
	// key-item pickup and the interior's pickup step takes it. Returns the
	// body's mission event.
	unsigned char fetchKeyItem(MissionRun* run) {
		Ship* carrier = game.solarSystem.shipList;
		EXPECT_NE(nullptr, carrier);
		if (!carrier) return TRIG_EVENT_NONE;
		// The carrier's interior, named by its ship file once it has one.
		const char* path = strlen(carrier->interiorLevel) > 3 ? carrier->interiorLevel : "Levels/Talvok1Interior.txt";
		ShipInterior& in = game.interior;
		Body& body = game.player.body;
		in.Load(path, &body, carrier->modelName, 0);
		body.setInteriorPtr(&in);
		const pickUp* key = nullptr;
		for (const pickUp* p = in.pickups; p && !key; p = p->next)
			if (p->keyItem) key = p;
		EXPECT_NE(nullptr, key) << path << " has no key item";
		if (!key) return TRIG_EVENT_NONE;
		EXPECT_GT(in.aliveEnemyCount(), 0) << "boarders guard it";
		body.pos = key->pos;
		body.worldBoxMin = body.pos + body.bbMin;
		body.worldBoxMax = body.pos + body.bbMax;
		in.updatePickups();
		note(run, 0, "walk aboard to the key item", key->pos);
		unsigned char event = body.missionEvent;
		EXPECT_EQ(TRIG_EVENT_KEY_ITEM, event);
		in.Destroy();
		body.setInteriorPtr(nullptr);
		return event;
	}

	// The bomb run of a boarding mission: docked in the target's bay, the
	// pilot goes aboard, arms the charge, walks back and takes off, the
	// game ticking all the while. Returns the body's mission event.
	unsigned char boardAndArm(MissionRun* run, long tick, Ship* target) {
		Ship* me = game.player.ship;
		BombRun bomb(game);
		EXPECT_TRUE(bomb.dockIn(target));
		EXPECT_TRUE(bomb.stepOut());
		EXPECT_GT(bomb.shootDownGuardsOfSite(40.0f), 0) << "boarders guard it";
		EXPECT_TRUE(bomb.armAtSite());
		note(run, tick, "docked, aboard, charge armed", target->pos);
		int walked = bomb.walkBackToFighter(me, BombRun::hangarDoor(game.interior), -game.missionState);
		EXPECT_GT(walked, 0);
		EXPECT_TRUE(bomb.takeOff(me));
		char what[64];
		snprintf(what, sizeof(what), "walked back in %d ticks, took off", walked);
		note(run, tick, what, me->pos);
		return game.player.body.missionEvent;
	}

	MissionRun fly() {
		SolarSystem& level = game.solarSystem;
		Ship* me = game.player.ship;
		MissionRun run;
		if (!me) return run;
		// A marker waiting for a bomb armed aboard: the ship that carries the
		// bomb site.
		Ship* bombTarget = nullptr;
		for (Trigger* t = level.triggerList; t; t = t->next)
			if (t->condition == TRIG_BOMB_ARMED) bombTarget = BombRun::bombTarget(level);
		run.enemiesAtStart = enemiesLeft(level);
		int startAmmo = me->missileAmmo;
		Vector spawn = me->pos;
		Vector bayOut = me->forward;
		// A marker waiting for a key item found aboard: before launching, the
		// pilot walks the carrier to it, and the body's event goes to every
		// tick of the level from then on, as the game passes it.
		unsigned char event = TRIG_EVENT_NONE;
		for (Trigger* t = level.triggerList; t; t = t->next)
			if (t->condition == TRIG_KEY_ITEM && event == TRIG_EVENT_NONE) event = fetchKeyItem(&run);
		me->Dock(nullptr, 0);	// out of the bay
		me->targetShip = nullptr;
		note(&run, 0, "launch", me->pos);
		std::vector<char> fired;
		for (Trigger* t = level.triggerList; t; t = t->next) fired.push_back(0);
		const void* heading = nullptr;
		int phase = -1;		// 0 fight, 1 marker, 2 flee, 3 missile break, 4 to a bay
		int extend = 0;		// ticks left of flying on past a target
		int missileRest = 0;	// ticks until the next missile
		bool holdFire = false;	// letting the guns recharge
		bool trace = getenv("TALVOK_PILOT_TRACE") != nullptr;
		for (long tick = 1; tick <= MAX_TICKS; tick++) {
			const Trigger* zone = level.triggerList;
			const Ship* missile = incomingMissile(level, me);
			if (missileRest > 0) missileRest--;
			if ((me->pos - spawn).magnitude() < 300.0f && tick < 400) {
				// Straight out of the hangar along the bay first.
				steer(me, bayOut, false);
			} else if (game.missionState < 0 && zone) {
				// The clock runs: out of the blast zone, towards the carrier.
				Vector away = level.shipList->pos - zone->pos;
				away.normalize();
				Vector point = zone->pos + away * (zone->bbMax.x + ZONE_MARGIN);
				steer(me, point - me->pos, false);
				if (phase != 2) note(&run, tick, "countdown: leave the blast zone", point);
				phase = 2;
			} else if (missile) {
				// Break across the missile's path.
				Vector across = Vector().cross(missile->velocity, me->upAxis);
				if (across.magnitude() < 0.01f) across = me->sideAxis;
				steer(me, across, false);
				if (phase != 3) {
					note(&run, tick, "break from a missile", missile->pos);
					run.evasions++;
				}
				phase = 3;
			} else {
				bool threat = false;
				for (const Ship* s = level.shipList; s && !threat; s = s->nextShip)
					threat = activeEnemy(s) && (s->pos - me->pos).magnitude() < ENGAGE_RANGE;
				const Trigger* next = nullptr;
				if (!threat)
					for (Trigger* t = level.triggerList; t && !next; t = t->next)
						if (!t->fired && level.triggerConditionHolds(t, event)) next = t;
				// Nothing flying to fight and no marker to fly to: on to the
				// bomb target's bay mouth, and aboard from there.
				bool guarded = false;
				for (const Ship* s = level.shipList; s && !guarded; s = s->nextShip) guarded = activeEnemy(s);
				bool boarding = !guarded && !next && bombTarget && event == TRIG_EVENT_NONE &&
				                bombTarget->shipState != SHIP_INACTIVE;
				Ship* target = next || boarding ? nullptr : pickTarget(level, me);
				if (boarding) {
					Vector bay = bombTarget->modifyVector(bombTarget->dockingStations->offset);
					Vector mouth = bay + bombTarget->forward * (bombTarget->shipRadius + 200.0f);
					if ((mouth - me->pos).magnitude() < 150.0f) {
						event = boardAndArm(&run, tick, bombTarget);
					} else {
						steer(me, mouth - me->pos, true);
						if (phase != 4) note(&run, tick, "fly to the bomb target's bay", mouth);
						phase = 4;
					}
				} else if (next) {
					steer(me, next->pos - me->pos, false);
					if (phase != 1 || heading != next) {
						char what[64];
						snprintf(what, sizeof(what), "fly to marker %d", next->voiceIndex);
						note(&run, tick, what, next->pos);
					}
					heading = next;
					phase = 1;
				} else if (target) {
					if (me->targetShip != target) me->lockCounter = 0;
					me->targetShip = target;
					Vector aimAt = target->pos + target->rotatedCenter;
					float distance = (aimAt - me->pos).magnitude();
					float flight = me->laserSpeed > 0.0f ? distance / (3.0f * me->laserSpeed) : 0.0f;
					Vector lead = aimAt + target->velocity * flight - me->pos;
					Vector dir = lead;
					dir.normalize();
					float onTarget = dir.x * me->forward.x + dir.y * me->forward.y + dir.z * me->forward.z;
					// Keep off a capital ship's hull (and out of its bays):
					// turn away and run out before the next pass.
					bool capital = target->isCapitalShip();
					float tooClose = capital ? target->shipRadius + 300.0f : 45.0f;
					if (distance < tooClose && extend == 0) extend = capital ? 200 : 60;
					if (extend > 0) {
						extend--;
						Vector out = me->pos - aimAt;
						out.normalize();
						steer(me, capital ? out : me->forward + out, false);
					} else if (capital) {
						holdOff(me, lead, distance, target->shipRadius + 450.0f);
						me->aimPoint = me->pos + lead;
						if (onTarget > 0.93f && distance < reachOf(target, FIRE_RANGE) && gunsReady(me, &holdFire))
							me->fire_gun();
					} else {
						steer(me, lead, true, lockWarning(level, me));
						// The cross-hair on the lead point, as the mouse
						// puts it; fire while it is well inside the view.
						me->aimPoint = me->pos + lead;
						if (onTarget > 0.93f && distance < reachOf(target, FIRE_RANGE) && gunsReady(me, &holdFire))
							me->fire_gun();
					}
					// The lock builds while the target stays in the aiming cone.
					me->lockCounter = onTarget > 0.9f ? me->lockCounter + 1 : 0;
					if (me->lockCounter > 50 && missileRest == 0 && distance < reachOf(target, 1500.0f) &&
					    me->fireMissile())
						missileRest = 200;
					if (phase != 0 || heading != target) note(&run, tick, "engage", target->pos);
					heading = target;
					phase = 0;
				}
			}
			// TALVOK_PILOT_TRACE=1: where the pilot is, every 250 ticks.
			if (trace && tick % 250 == 0)
				printf("      t%ld pos %.0f %.0f %.0f speed %.2f hull %d shield %d target %s %.0f away, hull %d shield %d\n",
				       tick, me->pos.x, me->pos.y, me->pos.z, me->velocity.magnitude(), me->currentHull,
				       me->currentShield, me->targetShip ? me->targetShip->shipFile : "-",
				       me->targetShip ? (me->targetShip->pos - me->pos).magnitude() : 0.0f,
				       me->targetShip ? me->targetShip->currentHull : 0, me->targetShip ? me->targetShip->currentShield : 0);
			level.Update(false, event);
			// What the drawing does once a frame and the message layer
			// once a tick: the cannons' recharge and the countdown.
			for (Ship* s = level.shipList; s; s = s->nextShip)
				for (int c = 0; c < s->laserCount && s->laserCannons; c++) s->laserCannons[c].recharge();
			level.advanceCountdown();
			int i = 0;
			for (Trigger* t = level.triggerList; t; t = t->next, i++) {
				if (t->fired && !fired[i]) {
					fired[i] = 1;
					run.firedTriggers.push_back(t->voiceIndex);
					char what[64];
					snprintf(what, sizeof(what), "marker %d fired, %d enemies left", t->voiceIndex,
					         enemiesLeft(level));
					note(&run, tick, what, t->pos);
				}
			}
			if (game.missionState >= MISSION_STATE_OVER) {
				run.over = true;
				run.ticks = tick;
				break;
			}
		}
		if (!run.over) run.ticks = MAX_TICKS;
		// The end screen's rule: the player's ship still flies.
		run.success = run.over && me->shipState != SHIP_INACTIVE;
		run.enemiesAtEnd = enemiesLeft(level);
		run.playerHull = me->currentHull;
		run.missilesFired = startAmmo - me->missileAmmo;
		return run;
	}
};

}  // namespace

TEST_F(Missions, MapHoldsTenLinkedNodesAroundAStar) {
	SolarSystem& level = game.solarSystem;
	level.Load("Levels/missionMap.mission");
	std::vector<MissionNode*> nodes;
	for (MissionNode* n = level.nodeList; n; n = n->next) nodes.push_back(n);
	ASSERT_EQ((size_t)NODE_COUNT, nodes.size());
	for (int i = 0; i < NODE_COUNT; i++) {
		MissionNode* n = nodes[i];
		SCOPED_TRACE(n->missionName);
		EXPECT_EQ(i + 1, n->nodeId);
		EXPECT_EQ(0.0f, n->pos.y) << "nodes lie in the map's plane";
		EXPECT_GE(strlen(n->missionName), 4u);
		EXPECT_GT(strlen(n->missionFile), 3u);
		EXPECT_TRUE(fileExists(n->missionFile)) << n->missionFile;
		// A fresh campaign opens nodes 1 and 2.
		EXPECT_EQ(n->nodeId <= 2 ? 0 : 1, n->locked);
		ASSERT_LE(n->connectionCount, 3);
		EXPECT_GE(n->connectionCount, 1);
		for (int c = 0; c < n->connectionCount; c++) {
			MissionNode* o = n->connections[c];
			ASSERT_NE(nullptr, o);
			EXPECT_NE(n, o);
			EXPECT_TRUE(o->isConnected(n)) << "one-sided link to " << o->nodeId;
			// The map draws and writes an edge from one end by z.
			EXPECT_NE(n->pos.z, o->pos.z);
		}
	}
	// Every node is reached from node 1, and the finale only through the
	// later missions 8 to 10.
	std::vector<int> seen(NODE_COUNT + 1, 0);
	std::vector<MissionNode*> todo = {nodes[0]};
	seen[1] = 1;
	while (!todo.empty()) {
		MissionNode* n = todo.back();
		todo.pop_back();
		for (int c = 0; c < n->connectionCount; c++) {
			MissionNode* o = n->connections[c];
			if (!seen[o->nodeId]) {
				seen[o->nodeId] = 1;
				todo.push_back(o);
			}
		}
	}
	for (int id = 1; id <= NODE_COUNT; id++) EXPECT_TRUE(seen[id]) << "node " << id << " cannot be reached";
	MissionNode* finale = nodes[FINALE_NODE - 1];
	for (int c = 0; c < finale->connectionCount; c++) EXPECT_GE(finale->connections[c]->nodeId, 8);
	// The star sits first at the sun position; the map moves its sun there.
	ASSERT_NE(nullptr, level.planetList);
	EXPECT_NE(nullptr, strstr(level.planetList->planetPath, "star"));
	EXPECT_LT((level.planetList->pos - level.sun.pos).magnitude(), 0.01f);
	int planets = 0;
	for (Planet* p = level.planetList; p; p = p->next) planets++;
	EXPECT_GE(planets, 5);
}

// Each mission file: a Service capital ship first (the hangar the player
// starts in), a briefing, a commander voice, triggers numbered 0..n-1 in
// order with voices that exist, something that ends the mission, and the
// credits' text.
TEST_F(Missions, EveryMissionLoadsWithItsBriefingAndVoicedTriggers) {
	std::vector<std::string> files = missionFiles();
	SolarSystem& level = game.solarSystem;
	for (int node = 1; node <= NODE_COUNT; node++) {
		SCOPED_TRACE(files[node]);
		level.Load(files[node].c_str());
		ASSERT_NE(nullptr, level.shipList);
		EXPECT_TRUE(level.shipList->isCapitalShip());
		EXPECT_EQ(ALLEGIANCE_SERVICE, level.shipList->allegiance);
		EXPECT_GE(strlen(level.briefing[0]), 8u);
		int briefingLines = 0;
		for (int i = 0; i < BRIEFING_LINES; i++) briefingLines += level.briefing[i][0] != 0;
		EXPECT_GE(briefingLines, 8);
		EXPECT_TRUE(fileExists(level.commanderVoice)) << level.commanderVoice;
		int expected = 0;
		bool ends = level.missionObjective == OBJECTIVE_DESTROY_AI || level.missionObjective == OBJECTIVE_DESTROY_ALL;
		for (Trigger* t = level.triggerList; t; t = t->next, expected++) {
			EXPECT_EQ(expected, t->voiceIndex) << "triggers are numbered from 0 without gaps";
			EXPECT_TRUE(fileExists(t->voiceFile)) << t->voiceFile;
			ends = ends || t->action == TRIG_END_MISSION || t->action == TRIG_START_COUNTDOWN;
		}
		EXPECT_GE(expected, 2);
		EXPECT_TRUE(ends) << "nothing ends this mission";
		int enemies = enemiesLeft(level);
		EXPECT_GE(enemies, 3);
	}
	// The credits roll as the game loads them after the finale: a level
	// of its own, whose briefing is the scrolling text.
	game.solarSystem.destinationNodeID = FINALE_NODE;
	game.loadMission("Levels/credits.txt");
	EXPECT_GE(strlen(level.briefing[0]), 4u);
	int creditLines = 0;
	for (int i = 0; i < BRIEFING_LINES; i++) creditLines += level.briefing[i][0] != 0;
	EXPECT_GE(creditLines, 10);
	EXPECT_TRUE(fileExists("Levels/Intro.txt"));
	level.Load("Levels/Intro.txt");
	EXPECT_GE(strlen(level.briefing[0]), 4u) << "the intro text of a new game";
	// The end screen's success and failure lines.
	for (const char* v : {"Sounds/vessa_success1.ogg", "Sounds/vessa_success2.ogg", "Sounds/vessa_success3.ogg",
	                      "Sounds/vessa_fail1.ogg", "Sounds/vessa_fail2.ogg", "Sounds/vessa_fail3.ogg"})
		EXPECT_TRUE(fileExists(v)) << v;
}

// Every mission, loaded the way the map launches it (the node decides the
// player's ship) and flown at Veteran from a fixed seed, ends in success.
TEST_F(Missions, EveryMissionIsWonAtVeteran) {
	std::vector<std::string> files = missionFiles();
	for (int node = 1; node <= NODE_COUNT; node++) {
		SCOPED_TRACE(files[node]);
		MissionRun run = launch(node, files[node], 1);
		printf("[mission %d] %s: %s in %ld ticks (%.0f s), enemies %d -> %d, hull %d, missiles %d, missile breaks %d\n",
		       node, files[node].c_str(), run.success ? "won" : (run.over ? "LOST" : "TIMED OUT"), run.ticks,
		       run.ticks * 0.03, run.enemiesAtStart, run.enemiesAtEnd, run.playerHull, run.missilesFired, run.evasions);
		for (const std::string& l : run.log) printf("    %s\n", l.c_str());
		EXPECT_TRUE(run.success);
		// Every marker is a step of its mission: all of them fire.
		int triggers = 0;
		for (Trigger* t = game.solarSystem.triggerList; t; t = t->next) triggers++;
		EXPECT_EQ((size_t)triggers, run.firedTriggers.size());
	}
}

// How often the same pilot wins each mission over more seeds: a figure for
// tuning the missions, not a pass mark (TALVOK_MISSION_SEEDS=n).
TEST_F(Missions, WinsOverSeeds) {
	const char* env = getenv("TALVOK_MISSION_SEEDS");
	int seeds = env ? atoi(env) : 0;
	if (seeds <= 0) GTEST_SKIP() << "set TALVOK_MISSION_SEEDS to a count of seeds";
	std::vector<std::string> files = missionFiles();
	for (int node = 1; node <= NODE_COUNT; node++) {
		int won = 0, lost = 0;
		long ticks = 0, most = 0;
		for (int seed = 1; seed <= seeds; seed++) {
			MissionRun run = launch(node, files[node], (unsigned)seed);
			won += run.success;
			lost += run.over && !run.success;
			if (run.success) {
				ticks += run.ticks;
				if (run.ticks > most) most = run.ticks;
			}
		}
		printf("[mission %d] won %d of %d seeds (lost %d, out of time %d), mean %ld ticks, longest %ld\n", node, won,
		       seeds, lost, seeds - won - lost, won ? ticks / won : 0, most);
	}
}
