// The space level's tick: mission triggers (every condition with every
// action), the objectives and countdowns that end a mission, target
// re-acquiring, cool-downs, and the level's ambience (engine drone, bolt
// hum, lock beeps) read back from real OpenAL sources on openal-soft's null
// device.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Lazers.h"
#include "MissionNode.h"
#include "SoundSystem.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

// The test tone that LevelSound::SetUp copies to every sound-effect path and to the trigger voice
// file, so each source it builds has real audio behind it. An empty read fails that set-up at
// once.
const char* const TONE = TALVOK_SOURCE_DIR "/tests/fixtures/tone_mono.ogg";

// Runs the level's tick on a scratch tree. It writes one box-hulled model and one ship file,
// "a.ship", which every ship the helpers add is built from.
class LevelTick : public ShipTree {
protected:
	// The int the level writes its mission state to, through missionEndTimer, once addPlayer has
	// wired it. Tests read MISSION_STATE_* values back here. A negative value is a running
	// countdown: each advanceCountdown raises it by one.
	int missionState = 0;

	void SetUp() override {
		ShipTree::SetUp();
		// A 4 by 2 by 6 box for the fighter hull that a.ship names.
		writeFile("Models/fighter.obj", boxObj(Vector(-2, -1, -3), Vector(2, 1, 3)));
		// addShip loads this file by name, so it must exist before any level adds a ship.
		writeFile("Ships/a.ship", "shipModel: Models/fighter.obj\nmaxShield: 10\n");
		missionState = 0;
	}
	// A ship of the given kind, at rest where it belongs.
	static Ship* addShip(SolarSystem& level, Vector pos, int ai, int allegiance, int state) {
		Ship* s = level.AddShip("a.ship", pos);
		s->aiControlled = ai;
		s->allegiance = (signed char)allegiance;
		s->shipState = (unsigned char)state;
		// Every ship starts in GOTO and at rest. GOTO is the baseline the trigger checks compare
		// against. A zero velocity means the Icarus speed test sees only what a case sets.
		s->aiMode = AI_MODE_GOTO;
		s->velocity = Vector();
		return s;
	}
	// The player's service fighter at the origin, the level wired to this
	// test's mission state.
	Ship* addPlayer(SolarSystem& level) {
		// No AI control, so no trigger action ever changes the player's aiMode (checked at the end
		// of EveryConditionWithEveryAction).
		Ship* p = addShip(level, Vector(), AI_CONTROL_NONE, ALLEGIANCE_SERVICE, SHIP_FLYING);
		level.setP1Ship(p);
		// Without this the level has nowhere to write END_MISSION, countdown or objective results.
		// Tests that clear it check that the level still runs.
		level.missionEndTimer = &missionState;
		return p;
	}
	static Trigger* addTrigger(SolarSystem& level, Vector pos, float range, int condition, int action) {
		// The trigger's box is a cube reaching range on each side of pos. A player exactly on a
		// face counts as outside, as the edge trigger in TriggersFireOnceInRangeAndNotWhileEditing
		// shows.
		Trigger* t = level.AddTrigger(pos);
		t->bbMax = Vector(range, range, range);
		t->bbMin = Vector(-range, -range, -range);
		t->condition = condition;
		t->action = action;
		return t;
	}
	// Whether Ship::switchToAttackMode flies yet: once it does, a ship told
	// to attack leaves GOTO for an attack or patrol mode.
	static bool pilotsFly(SolarSystem& level) {
		// The probe sits 9000 back, outside every trigger box these tests build. It is a pirate,
		// so the conditions never count it as an enemy. It is deleted again, so later walks of the
		// ship list never meet it.
		Ship* probe = addShip(level, Vector(0, 0, -9000), AI_CONTROL_ON, ALLEGIANCE_PIRATE, SHIP_FLYING);
		probe->switchToAttackMode();
		bool flies = probe->aiMode != AI_MODE_GOTO;
		level.DeleteShip(probe);
		return flies;
	}
	// The mode of a ship that was told to attack.
	static void expectAttacking(bool flies, const Ship* s) {
		// When pilots fly, an attacked ship must have left GOTO without landing in WANDER, which
		// is the launch coin's other outcome. Otherwise the attack call leaves the mode untouched.
		if (flies) {
			EXPECT_NE(AI_MODE_GOTO, s->aiMode);
			EXPECT_NE(AI_MODE_WANDER, s->aiMode);
		} else {
			EXPECT_EQ(AI_MODE_GOTO, s->aiMode);
		}
	}
};

// ------------------------------------------------------------- triggers

// Each condition with a set-up where it holds and, where it can fail, one
// where it does not; each is run with every action.
enum Setup {
	// Only the player and the three pirates every case adds.
	NOTHING,
	DEAD_AND_PARKED_ENEMIES,	// enemies destroyed or parked away from the trigger
	FLYING_ENEMY_FAR,		// a live enemy outside the trigger's range
	PARKED_ENEMY_NEAR,		// a parked enemy inside the range
	// Player model named Models/icarus.obj, moving at 0.1.
	ICARUS_MOVING,
	ICARUS_CREEPING,		// speed below 0.1
	// Player model named Models/dock_bay.obj, left at rest by addShip.
	DOCK_STILL,
	// Fighter model moving at 1: neither Icarus nor dock.
	PLAIN_SHIP
};

// event is passed to updateTriggers for the frame. fires says whether the trigger's fired flag
// gets set.
struct ConditionCase {
	const char* name;
	int condition;
	unsigned char event;
	Setup setup;
	bool fires;
};

// The player sits at the origin, inside the trigger box at (0, 0, 30) with reach 50, so range
// always holds. Each case tests only what its condition adds on top. Codes -1 and 77 fire like
// TRIG_IN_RANGE. An event fires only the condition of the same kind.
const ConditionCase CONDITIONS[] = {
	{"default -1", -1, TRIG_EVENT_NONE, NOTHING, true},
	{"in range", TRIG_IN_RANGE, TRIG_EVENT_NONE, NOTHING, true},
	{"unknown code", 77, TRIG_EVENT_NONE, NOTHING, true},
	{"key item, no event", TRIG_KEY_ITEM, TRIG_EVENT_NONE, NOTHING, false},
	{"key item, bomb event", TRIG_KEY_ITEM, TRIG_EVENT_BOMB_ARMED, NOTHING, false},
	{"key item", TRIG_KEY_ITEM, TRIG_EVENT_KEY_ITEM, NOTHING, true},
	{"bomb, no event", TRIG_BOMB_ARMED, TRIG_EVENT_NONE, NOTHING, false},
	{"bomb, key event", TRIG_BOMB_ARMED, TRIG_EVENT_KEY_ITEM, NOTHING, false},
	{"bomb", TRIG_BOMB_ARMED, TRIG_EVENT_BOMB_ARMED, NOTHING, true},
	{"no enemies, dead and parked", TRIG_NO_ENEMIES, TRIG_EVENT_NONE, DEAD_AND_PARKED_ENEMIES, true},
	{"no enemies, one far", TRIG_NO_ENEMIES, TRIG_EVENT_NONE, FLYING_ENEMY_FAR, false},
	{"none near, one far", TRIG_NO_ENEMIES_NEAR, TRIG_EVENT_NONE, FLYING_ENEMY_FAR, true},
	{"none near, parked near", TRIG_NO_ENEMIES_NEAR, TRIG_EVENT_NONE, PARKED_ENEMY_NEAR, false},
	{"icarus moving", TRIG_ICARUS_OR_DOCK, TRIG_EVENT_NONE, ICARUS_MOVING, true},
	{"icarus creeping", TRIG_ICARUS_OR_DOCK, TRIG_EVENT_NONE, ICARUS_CREEPING, false},
	{"dock", TRIG_ICARUS_OR_DOCK, TRIG_EVENT_NONE, DOCK_STILL, true},
	{"plain ship", TRIG_ICARUS_OR_DOCK, TRIG_EVENT_NONE, PLAIN_SHIP, false},
};

// -1 and 9 are codes outside the named actions. The expectations treat them exactly like
// TRIG_NO_ACTION.
const int ACTIONS[] = {-1, TRIG_NO_ACTION, TRIG_END_MISSION, TRIG_ATTACK_NEAR, TRIG_ALL_WANDER,
                       TRIG_LAUNCH_PARKED, TRIG_START_COUNTDOWN, 9};

TEST_F(LevelTick, EveryConditionWithEveryAction) {
	for (const ConditionCase& c : CONDITIONS) {
		for (int action : ACTIONS) {
			SCOPED_TRACE(std::string(c.name) + ", action " + std::to_string(action));
			missionState = 0;
			// A fresh level for every pair, so no fired flag or AI mode carries over from the last
			// pair.
			SolarSystem level;
			Ship* player = addPlayer(level);
			// Pirates fly by AI but are nobody's enemy to the conditions.
			Ship* near = addShip(level, Vector(10, 0, 0), AI_CONTROL_ON, ALLEGIANCE_PIRATE, SHIP_FLYING);
			Ship* far = addShip(level, Vector(500, 0, 0), AI_CONTROL_ON, ALLEGIANCE_PIRATE, SHIP_FLYING);
			Ship* parked = addShip(level, Vector(600, 0, 0), AI_CONTROL_DORMANT, ALLEGIANCE_PIRATE, SHIP_PARKED);
			// The attack goes by where ships belong, not where they are.
			near->pos = Vector(900, 0, 0);
			// far now sits on the trigger's centre, yet TRIG_ATTACK_NEAR leaves it in GOTO.
			far->pos = Vector(0, 0, 30);
			switch (c.setup) {
			case DEAD_AND_PARKED_ENEMIES:
				// A destroyed hostile right beside the player: inactive ships are no enemies.
				addShip(level, Vector(5, 0, 0), AI_CONTROL_ON, ALLEGIANCE_HOSTILE, SHIP_INACTIVE);
				addShip(level, Vector(700, 0, 0), AI_CONTROL_DORMANT, ALLEGIANCE_ALIEN, SHIP_PARKED);
				break;
			case FLYING_ENEMY_FAR:
				// A live alien at x 1000, far outside the box around (0, 0, 30).
				addShip(level, Vector(1000, 0, 0), AI_CONTROL_ON, ALLEGIANCE_ALIEN, SHIP_FLYING);
				break;
			case PARKED_ENEMY_NEAR:
				// At (0, 20, 0) this parked hostile is inside the box, and it still blocks
				// TRIG_NO_ENEMIES_NEAR.
				addShip(level, Vector(0, 20, 0), AI_CONTROL_DORMANT, ALLEGIANCE_HOSTILE, SHIP_PARKED);
				break;
			case ICARUS_MOVING:
			case ICARUS_CREEPING:
				snprintf(player->modelName, sizeof(player->modelName), "Models/icarus.obj");
				// 0.1 fires and 0.05 does not, so a speed of exactly 0.1 counts as moving.
				player->velocity = Vector(0, 0, c.setup == ICARUS_MOVING ? 0.1f : 0.05f);
				break;
			case DOCK_STILL:
				// The dock fires at rest, unlike the Icarus.
				snprintf(player->modelName, sizeof(player->modelName), "Models/dock_bay.obj");
				break;
			case PLAIN_SHIP:
				snprintf(player->modelName, sizeof(player->modelName), "Models/fighter.obj");
				// A moving fighter never fires this condition, so speed alone does not satisfy it.
				player->velocity = Vector(0, 0, 1);
				break;
			default:
				break;
			}
			// Probed before srand(11), so any rand draws the probe's attack call makes do not
			// shift the coins replayed below.
			bool flies = pilotsFly(level);
			// A non-null target makes TRIG_START_COUNTDOWN's clearing of it visible.
			level.timerTargetShip = far;
			Trigger* t = addTrigger(level, Vector(0, 0, 30), 50, c.condition, action);
			// The first four coins are recorded, then the seed is reset, so updateTriggers draws
			// the same sequence. coin[0] belongs to the first parked ship in list order, the
			// pirate added above.
			srand(11);
			std::vector<int> coin;
			for (int i = 0; i < 4; i++) coin.push_back(rand() & 1);
			srand(11);

			level.updateTriggers(c.event);

			EXPECT_EQ(c.fires, t->fired != 0);
			// A condition that fails must leave everything as if no action had run.
			int act = c.fires ? action : TRIG_NO_ACTION;
			EXPECT_EQ(act == TRIG_END_MISSION ? MISSION_STATE_OVER
			          : act == TRIG_START_COUNTDOWN ? MISSION_STATE_COUNTDOWN
			                                        : MISSION_STATE_IDLE,
			          missionState);
			// Starting a countdown drops the bomb target. The countdown then goes by the first
			// trigger's zone.
			EXPECT_EQ(act == TRIG_START_COUNTDOWN ? nullptr : far, level.timerTargetShip);
			if (act == TRIG_ATTACK_NEAR) {
				expectAttacking(flies, near);
			} else {
				EXPECT_EQ(act == TRIG_ALL_WANDER ? AI_MODE_WANDER : AI_MODE_GOTO, near->aiMode);
			}
			// far moves only when every AI ship is sent wandering. ALL_WANDER reaches the parked
			// ship too, but never the player.
			EXPECT_EQ(act == TRIG_ALL_WANDER ? AI_MODE_WANDER : AI_MODE_GOTO, far->aiMode);
			// Launching puts the parked ship in flight. A heads coin sends it to attack, tails to
			// wander.
			if (act == TRIG_LAUNCH_PARKED) {
				EXPECT_EQ(SHIP_FLYING, parked->shipState);
				if (coin[0]) {
					expectAttacking(flies, parked);
				} else {
					EXPECT_EQ(AI_MODE_WANDER, parked->aiMode);
				}
			} else {
				EXPECT_EQ(SHIP_PARKED, parked->shipState);
				EXPECT_EQ(act == TRIG_ALL_WANDER ? AI_MODE_WANDER : AI_MODE_GOTO, parked->aiMode);
			}
			EXPECT_EQ(AI_MODE_GOTO, player->aiMode);	// no AI: never told what to do
		}
	}
}

TEST_F(LevelTick, LaunchTossesACoinForEveryParkedShipOfTheLevel) {
	SolarSystem level;
	addPlayer(level);
	std::vector<Ship*> parked;
	// Parked aliens at 3000, 6000 and on up to 24000, all far outside the trigger's reach of 20.
	for (int i = 0; i < 8; i++)
		parked.push_back(addShip(level, Vector(3000.0f * (i + 1), 0, 0), AI_CONTROL_DORMANT, ALLEGIANCE_ALIEN,
		                         SHIP_PARKED));
	// At 40 it is outside the trigger. It stays in GOTO, because launching touches parked ships
	// only.
	Ship* flying = addShip(level, Vector(40, 0, 0), AI_CONTROL_ON, ALLEGIANCE_ALIEN, SHIP_FLYING);
	bool flies = pilotsFly(level);
	addTrigger(level, Vector(), 20, TRIG_IN_RANGE, TRIG_LAUNCH_PARKED);
	// Eight coins are recorded and then replayed, one per parked ship in list order.
	srand(5);
	std::vector<int> coin;
	for (size_t i = 0; i < parked.size(); i++) coin.push_back(rand() & 1);
	srand(5);
	level.updateTriggers(TRIG_EVENT_NONE);
	for (size_t i = 0; i < parked.size(); i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(SHIP_FLYING, parked[i]->shipState);	// however far from the trigger
		// A flying pilot may draw on rand itself, so the coins can be
		// replayed only while the attack call does not.
		if (!flies) {
			// Heads leaves GOTO when the attack call does not fly. Tails always wanders.
			EXPECT_EQ(coin[i] ? AI_MODE_GOTO : AI_MODE_WANDER, parked[i]->aiMode);
		} else if (parked[i]->aiMode != AI_MODE_WANDER) {
			expectAttacking(flies, parked[i]);
		}
	}
	EXPECT_EQ(AI_MODE_GOTO, flying->aiMode);
}

TEST_F(LevelTick, TriggersFireOnceInRangeAndNotWhileEditing) {
	SolarSystem level;
	Ship* player = addPlayer(level);
	// The player at the origin is 25 from this trigger, inside its reach of 30.
	Trigger* near = addTrigger(level, Vector(0, 0, 25), 30, -1, TRIG_END_MISSION);
	Trigger* edge = addTrigger(level, Vector(0, 0, 30), 30, -1, -1);	// exactly at its range: outside
	Trigger* away = addTrigger(level, Vector(0, 0, 200), 30, -1, -1);

	// true marks the editor, so triggers are not checked at all.
	level.Update(true, TRIG_EVENT_NONE);
	EXPECT_EQ(0, near->fired);
	EXPECT_EQ(MISSION_STATE_IDLE, missionState);

	level.Update(false, TRIG_EVENT_NONE);
	EXPECT_EQ(1, near->fired);
	EXPECT_EQ(0, edge->fired);
	EXPECT_EQ(0, away->fired);
	EXPECT_EQ(MISSION_STATE_OVER, missionState);

	// near has already fired, so on the next tick it writes nothing, though the player is still
	// inside it.
	missionState = 0;
	level.Update(false, TRIG_EVENT_NONE);
	EXPECT_EQ(MISSION_STATE_IDLE, missionState);	// fired triggers stay quiet

	// At z 190 the player is inside away's box (170 to 230) and outside near's and edge's.
	player->pos = Vector(0, 0, 190);
	level.Update(false, TRIG_EVENT_NONE);
	EXPECT_EQ(1, away->fired);

	// Reset clears every fired flag, so the triggers can fire again.
	level.Reset();
	EXPECT_EQ(0, near->fired);
	EXPECT_EQ(0, away->fired);
	// A level without a player ship or a mission state to write runs too.
	level.missionEndTimer = nullptr;
	level.Update(false, TRIG_EVENT_NONE);
	level.p1Ship = nullptr;
	level.Update(false, TRIG_EVENT_NONE);
}

// ------------------------------------------------------------ objectives

TEST_F(LevelTick, ObjectivesEndTheMissionWhenNoShipOfTheirKindIsLeft) {
	struct Case {
		const char* name;
		int ai;
		int allegiance;
		int state;
		// AI ships, dormant or active, of the hostile, alien or pirate side that are not inactive.
		bool blocksAi;		// keeps OBJECTIVE_DESTROY_AI open
		// Any ship of those sides that is not inactive, whatever its AI.
		bool blocksAll;		// keeps OBJECTIVE_DESTROY_ALL open
	} cases[] = {
		{"hostile AI flying", AI_CONTROL_ON, ALLEGIANCE_HOSTILE, SHIP_FLYING, true, true},
		{"alien AI parked", AI_CONTROL_DORMANT, ALLEGIANCE_ALIEN, SHIP_PARKED, true, true},
		{"pirate AI docked", AI_CONTROL_ON, ALLEGIANCE_PIRATE, SHIP_DOCKED, true, true},
		{"hostile AI destroyed", AI_CONTROL_ON, ALLEGIANCE_HOSTILE, SHIP_INACTIVE, false, false},
		{"hostile without AI", AI_CONTROL_NONE, ALLEGIANCE_HOSTILE, SHIP_FLYING, false, true},
		{"neutral AI", AI_CONTROL_ON, ALLEGIANCE_NEUTRAL, SHIP_FLYING, false, false},
		{"service AI", AI_CONTROL_ON, ALLEGIANCE_SERVICE, SHIP_FLYING, false, false},
	};
	for (const Case& c : cases) {
		// 3 is an unknown objective code. Like OBJECTIVE_NONE, it never ends the mission.
		for (int objective : {(int)OBJECTIVE_NONE, (int)OBJECTIVE_DESTROY_AI, (int)OBJECTIVE_DESTROY_ALL, 3}) {
			SCOPED_TRACE(std::string(c.name) + ", objective " + std::to_string(objective));
			missionState = 0;
			SolarSystem level;
			addPlayer(level);	// a service ship: never in the way
			level.missionObjective = objective;
			Ship* s = addShip(level, Vector(100, 0, 0), c.ai, c.allegiance, c.state);
			bool blocked = objective == OBJECTIVE_DESTROY_AI ? c.blocksAi : c.blocksAll;
			// Only the two destroy objectives can end the mission, and only when nothing of their
			// kind is left.
			bool ends = (objective == OBJECTIVE_DESTROY_AI || objective == OBJECTIVE_DESTROY_ALL) && !blocked;
			level.checkMissionObjective();
			EXPECT_EQ(ends ? MISSION_STATE_OVER : MISSION_STATE_IDLE, missionState);
			// Once it is destroyed nothing of the kind is left.
			s->shipState = SHIP_INACTIVE;
			level.checkMissionObjective();
			bool known = objective == OBJECTIVE_DESTROY_AI || objective == OBJECTIVE_DESTROY_ALL;
			EXPECT_EQ(known ? MISSION_STATE_OVER : MISSION_STATE_IDLE, missionState);
		}
	}
	// Without the game's state to write to, nothing is written.
	SolarSystem level;
	level.missionObjective = OBJECTIVE_DESTROY_ALL;
	level.checkMissionObjective();
}

// ------------------------------------------------------------ countdowns

TEST_F(LevelTick, TriggerCountdownRunsOutOnTheFirstTriggersZone) {
	SolarSystem level;
	Ship* player = addPlayer(level);
	// At z 40 it is inside the first trigger's reach of 50.
	Ship* inside = addShip(level, Vector(0, 0, 40), AI_CONTROL_ON, ALLEGIANCE_HOSTILE, SHIP_FLYING);
	Ship* outside = addShip(level, Vector(0, 0, 400), AI_CONTROL_ON, ALLEGIANCE_HOSTILE, SHIP_FLYING);
	// It sits in the second trigger's zone, which the countdown ignores.
	Ship* nearSecond = addShip(level, Vector(2000, 0, 0), AI_CONTROL_ON, ALLEGIANCE_HOSTILE, SHIP_FLYING);
	addTrigger(level, Vector(), 50, -1, TRIG_START_COUNTDOWN);
	addTrigger(level, Vector(2000, 0, 0), 50, -1, -1);	// only the first trigger counts
	// Cleared by the trigger's START_COUNTDOWN action, as the assertion below checks.
	level.timerTargetShip = inside;
	level.updateTriggers(TRIG_EVENT_NONE);
	ASSERT_EQ(MISSION_STATE_COUNTDOWN, missionState);
	EXPECT_EQ(nullptr, level.timerTargetShip);

	int frames = 0;
	// The player is moved out of the zone. It survives the countdown all the same.
	player->pos = Vector(0, 0, -500);
	// 5000 frames caps a countdown that never ends.
	while (missionState < 0 && frames < 5000) {
		level.advanceCountdown();
		frames++;
		if (missionState < 0) {
			EXPECT_EQ(SHIP_FLYING, inside->shipState);
		}
	}
	// One frame per step of the negative count that the trigger wrote.
	EXPECT_EQ(1900, frames);
	EXPECT_EQ(MISSION_STATE_OVER, missionState);
	// Only ships in the first trigger's zone are destroyed when the count runs out.
	EXPECT_EQ(SHIP_INACTIVE, inside->shipState);
	EXPECT_EQ(SHIP_FLYING, outside->shipState);
	EXPECT_EQ(SHIP_FLYING, nearSecond->shipState);
	EXPECT_EQ(SHIP_FLYING, player->shipState);
	// Over is not a countdown: further frames change nothing here.
	level.advanceCountdown();
	EXPECT_EQ(MISSION_STATE_OVER, missionState);
}

TEST_F(LevelTick, CountdownEndsWithoutTargetShipOrTriggers) {
	SolarSystem level;
	Ship* player = addPlayer(level);
	Ship* other = addShip(level, Vector(5, 0, 0), AI_CONTROL_NONE, ALLEGIANCE_NEUTRAL, SHIP_FLYING);
	// -3 takes three advances: -2, -1, then MISSION_STATE_OVER.
	missionState = -3;
	level.advanceCountdown();
	level.advanceCountdown();
	EXPECT_EQ(-1, missionState);
	level.advanceCountdown();
	// From -1 the state jumps to OVER rather than to 0. No bomb target and no triggers means no
	// ship is destroyed.
	EXPECT_EQ(MISSION_STATE_OVER, missionState);
	EXPECT_EQ(SHIP_FLYING, player->shipState);
	EXPECT_EQ(SHIP_FLYING, other->shipState);

	// An empty level ends the same way.
	SolarSystem empty;
	// An empty level goes from -1 straight to OVER.
	int state = -1;
	empty.missionEndTimer = &state;
	empty.advanceCountdown();
	EXPECT_EQ(MISSION_STATE_OVER, state);
	// No state, or none counting: nothing to do.
	empty.missionEndTimer = nullptr;
	empty.advanceCountdown();
	// 0, a positive value and OVER stay as they are: only negative values count down.
	for (int m : {0, 5, (int)MISSION_STATE_OVER}) {
		state = m;
		empty.missionEndTimer = &state;
		empty.advanceCountdown();
		EXPECT_EQ(m, state);
	}
}

TEST_F(LevelTick, BombCountdownDestroysItsTargetShipOnly) {
	SolarSystem level;
	addPlayer(level);
	// At z 5000 the target is outside the trigger's reach of 100, so the zone plays no part.
	Ship* target = addShip(level, Vector(0, 0, 5000), AI_CONTROL_NONE, ALLEGIANCE_HOSTILE, SHIP_FLYING);
	Ship* inZone = addShip(level, Vector(0, 0, 10), AI_CONTROL_NONE, ALLEGIANCE_NEUTRAL, SHIP_FLYING);
	addTrigger(level, Vector(), 100, -1, -1);
	level.timerTargetShip = target;
	// 500 steps, so the 500th advance ends the count and destroys the target.
	missionState = -500;
	for (int i = 0; i < 500; i++) level.advanceCountdown();
	EXPECT_EQ(SHIP_INACTIVE, target->shipState);
	EXPECT_EQ(SHIP_FLYING, inZone->shipState);	// no early debris while a ship is the target
}

// ------------------------------------------------ target and cool-downs

TEST_F(LevelTick, UnseenTargetMovesOnToTheFirstListedShip) {
	SolarSystem level;
	Ship* player = addPlayer(level);
	// old is never listed, so it counts as unseen from the first tick.
	Ship* old = addShip(level, Vector(0, 0, 900), AI_CONTROL_NONE, ALLEGIANCE_HOSTILE, SHIP_FLYING);
	Ship* first = addShip(level, Vector(0, 0, 100), AI_CONTROL_NONE, ALLEGIANCE_HOSTILE, SHIP_FLYING);
	Ship* second = addShip(level, Vector(0, 0, 200), AI_CONTROL_NONE, ALLEGIANCE_HOSTILE, SHIP_FLYING);
	player->targetShip = old;
	player->lockCounter = 30;
	// Nothing listed: the target stays however long it is unseen.
	for (int i = 0; i < 60; i++) level.Update(false, TRIG_EVENT_NONE);
	EXPECT_EQ(old, player->targetShip);
	EXPECT_EQ(30, player->lockCounter);

	// Listed directly, without a screen pass. first heads the list.
	level.addToObjectList(&level.targetList, first);
	level.addToObjectList(&level.targetList, second);
	// Both counters are zeroed, since the 60 ticks above had already run them on.
	level.targetUnseenTicks = 0;
	level.targetListTicks = 0;
	// After 45 unseen ticks old still holds. The 46th tick moves the target to the list's head and
	// starts the lock over at 0.
	for (int i = 0; i < 45; i++) level.Update(false, TRIG_EVENT_NONE);
	EXPECT_EQ(old, player->targetShip);
	level.Update(false, TRIG_EVENT_NONE);
	EXPECT_EQ(first, player->targetShip);
	EXPECT_EQ(0, player->lockCounter);

	// Either counter reset by the drawing holds the target.
	player->targetShip = old;
	level.targetListTicks = 0;
	level.Update(false, TRIG_EVENT_NONE);
	EXPECT_EQ(old, player->targetShip);
}

TEST_F(LevelTick, CooldownsCountDownOnlyOutsideTheEditor) {
	SolarSystem level;
	addPlayer(level);
	level.voiceCooldown = 2;
	level.warningCooldown = 40;
	// The editor tick leaves both cool-downs alone.
	level.Update(true, TRIG_EVENT_NONE);
	EXPECT_EQ(2, level.voiceCooldown);
	EXPECT_EQ(40, level.warningCooldown);
	// Five play ticks take one off each: 2 goes to -3 and 40 goes to 35.
	for (int i = 0; i < 5; i++) level.Update(false, TRIG_EVENT_NONE);
	EXPECT_EQ(-3, level.voiceCooldown);	// no floor near 0: users test for <= 0
	EXPECT_EQ(35, level.warningCooldown);
}

// -------------------------------------------------------- ambience sums

TEST(LevelAmbience, DroneHumAndBeepLevels) {
	struct Case {
		float distance;
		float closing;
		float droneGain;
		float dronePitch;
		float humPitch;
	} cases[] = {
		{0, 0, 3, 6, 6},
		{100, 0, 1.5f, 3, 3},
		{100, 1, 1.5f, 2, 2.8f},
		{100, -1, 1.5f, 4, 3.2f},
		{200, 0, 0, 0.01f, 0.01f},
		{300, 0, 0, 0.01f, 0.01f},
		{150, 20, 0.75f, 0.01f, 0.01f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.distance);
		SCOPED_TRACE(c.closing);
		EXPECT_FLOAT_EQ(c.droneGain, SolarSystem::droneGain(c.distance));
		EXPECT_FLOAT_EQ(c.dronePitch, SolarSystem::dronePitch(c.distance, c.closing));
		EXPECT_FLOAT_EQ(c.humPitch, SolarSystem::laserPassPitch(c.distance, c.closing));
		EXPECT_GT(SolarSystem::dronePitch(c.distance, c.closing), 0.0f);
		EXPECT_GT(SolarSystem::laserPassPitch(c.distance, c.closing), 0.0f);
	}
	// The values fit laserPassGain = 3 × (1 − d/400) × level: d 200 at level 1 gives 3 × 0.5 =
	// 1.5.
	EXPECT_FLOAT_EQ(1.5f, SolarSystem::laserPassGain(200, 1.0f));
	EXPECT_FLOAT_EQ(0.75f, SolarSystem::laserPassGain(200, 0.5f));
	EXPECT_FLOAT_EQ(0.0f, SolarSystem::laserPassGain(400, 1.0f));
	EXPECT_FLOAT_EQ(0.0f, SolarSystem::laserPassGain(100, 0.0f));

	// Beeps every 12 ticks at the start of a lock, every 3 near its end.
	struct Beep {
		int from, to, interval;
	} beeps[] = {{1, 3, 12}, {4, 4, 11}, {18, 20, 7}, {28, 31, 4}, {32, 44, 3}};
	// Where LockBeepsQuickenThenTheLockedToneLoops hears the same values, the gaps match: 28 to 32
	// is 4, and 32 to 35 is 3.
	for (const Beep& b : beeps)
		for (int l = b.from; l <= b.to; l++) EXPECT_EQ(b.interval, SolarSystem::lockBeepInterval(l)) << l;
}

// ------------------------------------------------- ambience on OpenAL

// The level's sources on the null device, with every effect a copy of the
// test tone; a level voice table of two entries (trigger voices 0 and 1).
class LevelSound : public LevelTick {
protected:
	// Opened in SetUp and shut down in TearDown for each test.
	SoundSystem sound;

	void SetUp() override {
		LevelTick::SetUp();
		// Overwrite 0: a driver choice already in the environment is kept. Otherwise openal-soft
		// opens its null device, which needs no audio hardware.
		setenv("ALSOFT_DRIVERS", "null", 0);
		mkdir("Sounds", 0777);
		std::string tone = readFile(TONE);
		ASSERT_FALSE(tone.empty());
		// Table entries without a path get no file.
		for (int i = 0; i < SFX_COUNT; i++)
			if (soundEffectTable[i].path) writeFile(soundEffectTable[i].path, tone);
		writeFile("Sounds/trigger.ogg", tone);
		sound.Init();
		// With no device open, every source check below would be meaningless, so the test stops
		// here.
		ASSERT_TRUE(sound.isOpen());
		sound.initVoiceBuffers(3, 1);
		// Trigger voice indices 0 and 1 load into these two slots, which is where lastVoice is
		// checked.
		sound.LoadVoice("Sounds/trigger.ogg", VOICE_TRIGGER_BASE);
		sound.LoadVoice("Sounds/trigger.ogg", VOICE_TRIGGER_BASE + 1);
	}
	void TearDown() override {
		sound.Shutdown();
		LevelTick::TearDown();
	}
	// The sources Init makes for the level, without its GL half.
	void wire(SolarSystem& level) {
		// The lock-tone source and three hum sources, as Init would make them. The hums loop, so
		// they keep playing while the tests read their gain and pitch.
		level.setSound(&sound);
		sound.initSource(&level.lockToneSource, SFX_LOCKING_ON);
		for (int i = 0; i < 3; i++) {
			sound.initSource(&level.laserPassSources[i], SFX_VOID_HUM);
			alSourcei(level.laserPassSources[i], AL_LOOPING, AL_TRUE);
			sound.PlaySound(level.laserPassSources[i], 0.0f);
		}
	}
	static void unwire(SolarSystem& level) {
		// Only the three hum sources that wire made are deleted here.
		for (int i = 0; i < 3; i++) alDeleteSources(1, &level.laserPassSources[i]);
	}
	static float floatOf(ALuint source, ALenum what) {
		// -1 shows through when the query sets nothing.
		ALfloat v = -1.0f;
		alGetSourcef(source, what, &v);
		return v;
	}
	static ALint intOf(ALuint source, ALenum what) {
		ALint v = -1;
		alGetSourcei(source, what, &v);
		return v;
	}
	static bool playing(ALuint source) { return intOf(source, AL_SOURCE_STATE) == AL_PLAYING; }
	// The source that level voices play on. TriggerVoicesAndWaitingForSilence loops it and stops
	// it by hand.
	ALuint levelChannel() { return sound.voiceSources[VOICE_LEVEL_CHANNEL]; }
};

TEST_F(LevelSound, DroneFollowsTheNearestThrustingShip) {
	SolarSystem level;
	Ship* player = addPlayer(level);
	wire(level);
	ALuint drone = sound.effectSources[SFX_DRONE_LOOP];
	ASSERT_NE(0u, drone);
	// The only other ship, 100 ahead of the player.
	Ship* other = addShip(level, Vector(0, 0, 100), AI_CONTROL_NONE, ALLEGIANCE_HOSTILE, SHIP_FLYING);
	struct Case {
		const char* name;
		bool nearest;
		float glow;
		Vector playerVelocity;
		float gain;	// before the effect level
		float pitch;
	} cases[] = {
		{"thrusting, closing in", true, 1.0f, Vector(0, 0, 1), 1.5f, 4.0f},
		{"thrusting, pulling away", true, 1.0f, Vector(0, 0, -1), 1.5f, 2.0f},
		{"coasting", true, 0.4f, Vector(0, 0, 1), 0.0f, -1},
		{"no nearest ship", false, 1.0f, Vector(0, 0, 1), 0.0f, -1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// 9.0 marks a value the update did not write. The coasting and no-nearest cases expect the
		// gain set to 0 but the pitch left at 9.
		alSourcef(drone, AL_PITCH, 9.0f);
		alSourcef(drone, AL_GAIN, 9.0f);
		level.nearestShip = c.nearest ? other : nullptr;
		level.nearestShipDistance = 100;
		other->engineGlowTarget = c.glow;
		// Flying toward the ship gives pitch 4 = dronePitch(100, -1), and flying away gives 2. So
		// approaching enters the formula as a negative closing.
		player->velocity = c.playerVelocity;
		player->pos = Vector();
		level.updateEngineDrone();
		// The gain of 1.5 is droneGain(100), scaled by the effect level.
		EXPECT_NEAR(c.gain * sound.sfxLevel, floatOf(drone, AL_GAIN), 1e-5f);
		EXPECT_NEAR(c.pitch < 0 ? 9.0f : c.pitch, floatOf(drone, AL_PITCH), 1e-5f);
	}
	// The editor leaves the drone as it was.
	level.nearestShip = other;
	other->engineGlowTarget = 1.0f;
	alSourcef(drone, AL_GAIN, 0.25f);
	// The editor tick leaves the gain at 0.25. The play tick that follows writes it again.
	level.Update(true, TRIG_EVENT_NONE);
	EXPECT_FLOAT_EQ(0.25f, floatOf(drone, AL_GAIN));
	level.Update(false, TRIG_EVENT_NONE);
	EXPECT_NE(0.25f, floatOf(drone, AL_GAIN));
	EXPECT_EQ(AL_NO_ERROR, alGetError());
	unwire(level);
}

TEST_F(LevelSound, BoltHumPitchIgnoresTheVolumeSettingAndStaysAboveZero) {
	SolarSystem level;
	Ship* player = addPlayer(level);
	wire(level);
	player->velocity = Vector(0, 0, 1);
	Laser bolts[3];
	bolts[0].boltPosition = Vector(0, 0, 50);	// coming straight at the player
	bolts[0].boltVelocity = Vector(0, 0, -4);
	// Its gain is still (1 − 350/400) × 3 = 0.375 at level 1.
	bolts[1].boltPosition = Vector(0, 0, 350);	// far: pitch formula below 0
	bolts[1].boltVelocity = Vector(0, 0, -4);
	// Clears any pending error, so the check after each update reports only that update's calls.
	alGetError();
	// Gain scales with the effect level. Pitch does not, even at level 0.
	for (float level0 : {1.0f, 0.3f, 0.0f}) {
		SCOPED_TRACE(level0);
		sound.sfxLevel = level0;
		level.nearestBolts[0] = &bolts[0];
		level.nearestBoltDistances[0] = 50;
		level.nearestBolts[1] = &bolts[1];
		level.nearestBoltDistances[1] = 350;
		level.nearestBolts[2] = nullptr;
		level.updateLaserPassHum();
		EXPECT_EQ(AL_NO_ERROR, alGetError());
		// dir . v = (0, 0, -1) . (0, 0, -3) = 3
		EXPECT_NEAR((1 - 50.0f / 400) * 3 * level0, floatOf(level.laserPassSources[0], AL_GAIN), 1e-5f);
		EXPECT_NEAR((1 - 50.0f / 200) * 6 - 0.2f * 3, floatOf(level.laserPassSources[0], AL_PITCH), 1e-5f);
		EXPECT_NEAR((1 - 350.0f / 400) * 3 * level0, floatOf(level.laserPassSources[1], AL_GAIN), 1e-5f);
		EXPECT_GT(floatOf(level.laserPassSources[1], AL_PITCH), 0.0f);
		EXPECT_FLOAT_EQ(0.0f, floatOf(level.laserPassSources[2], AL_GAIN));
	}
	// A new tick clears the bolts; their hum falls silent.
	sound.sfxLevel = 0.5f;
	// The tick empties the nearest-bolt slots, so all three gains fall to 0.
	level.Update(false, TRIG_EVENT_NONE);
	for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ(0.0f, floatOf(level.laserPassSources[i], AL_GAIN));
	unwire(level);
}

TEST_F(LevelSound, LockBeepsQuickenThenTheLockedToneLoops) {
	// true beeps with SFX_LOCKING_ON at 0.8 gain and then loops SFX_LOCKING_LOCKED. false uses
	// SFX_BEEP at 0.7 and SFX_LOCKED.
	for (bool beepType : {true, false}) {
		SCOPED_TRACE(beepType);
		SolarSystem level;
		Ship* player = addPlayer(level);
		wire(level);
		sound.beepType = beepType;
		ALuint tone = level.lockToneSource;
		std::vector<int> beeps;
		for (int l = 1; l < 45; l++) {
			// Stopped before each tick, so a playing source afterwards means this tick started a
			// beep.
			alSourceStop(tone);
			player->lockCounter = l;
			level.Update(false, TRIG_EVENT_NONE);
			if (!playing(tone)) continue;
			beeps.push_back(l);
			EXPECT_EQ((ALint)sound.getSoundBuffer(beepType ? SFX_LOCKING_ON : SFX_BEEP), intOf(tone, AL_BUFFER));
			EXPECT_EQ(AL_FALSE, intOf(tone, AL_LOOPING));
			// Pitch creeps up with the lock: at 22 it is 0.99 + 0.22/45, about 0.9949.
			EXPECT_NEAR(0.99f + 0.01f * l / 45, floatOf(tone, AL_PITCH), 1e-6f);
			EXPECT_NEAR(sound.sfxLevel * (beepType ? 0.8f : 0.7f) * sound.duckLevel, floatOf(tone, AL_GAIN), 1e-5f);
		}
		EXPECT_EQ((std::vector<int>{1, 13, 22, 28, 32, 35, 38, 41, 44}), beeps);

		alSourceStop(tone);
		// At 45 the lock is complete. The locked tone replaces the beeps, looping at pitch 1.
		player->lockCounter = 45;
		level.Update(false, TRIG_EVENT_NONE);
		EXPECT_TRUE(playing(tone));
		EXPECT_EQ((ALint)sound.getSoundBuffer(beepType ? SFX_LOCKING_LOCKED : SFX_LOCKED), intOf(tone, AL_BUFFER));
		EXPECT_EQ(AL_TRUE, intOf(tone, AL_LOOPING));
		EXPECT_FLOAT_EQ(1.0f, floatOf(tone, AL_PITCH));
		// The source is not stopped here, so it must keep playing on its own loop.
		for (int l = 46; l < 60; l++) {
			player->lockCounter = l;
			level.Update(false, TRIG_EVENT_NONE);
		}
		EXPECT_TRUE(playing(tone));	// loops on while the lock holds
		// A lost lock stops the tone.
		player->lockCounter = 0;
		level.Update(false, TRIG_EVENT_NONE);
		EXPECT_FALSE(playing(tone));
		unwire(level);
	}
}

TEST_F(LevelSound, TriggerVoicesAndWaitingForSilence) {
	SolarSystem level;
	addPlayer(level);
	wire(level);
	// All three triggers sit on the player with the default condition, so range alone decides.
	// They are checked in the order they were added.
	Trigger* speaker = addTrigger(level, Vector(), 50, -1, -1);
	speaker->voiceIndex = 0;
	Trigger* patient = addTrigger(level, Vector(), 50, -1, -1);
	patient->voiceIndex = 1;
	patient->waitForSilence = 1;
	Trigger* mute = addTrigger(level, Vector(), 50, -1, -1);	// no voice
	// Level voices hold on until the test ends them, however slow the
	// machine.
	alSourcei(levelChannel(), AL_LOOPING, AL_TRUE);

	// speaker starts its voice. mute has no voice to wait for, so it fires. patient waits because
	// the channel is busy.
	level.Update(false, TRIG_EVENT_NONE);
	EXPECT_EQ(1, speaker->fired);
	EXPECT_EQ(1, mute->fired);
	EXPECT_EQ(0, patient->fired);	// the first voice still speaks
	// lastVoice is VOICE_TRIGGER_BASE plus the trigger's voiceIndex.
	EXPECT_EQ(VOICE_TRIGGER_BASE, sound.lastVoice);
	ASSERT_TRUE(playing(levelChannel()));
	for (int i = 0; i < 3; i++) level.Update(false, TRIG_EVENT_NONE);
	EXPECT_EQ(0, patient->fired);

	// Silence on the channel lets patient fire on the next tick, with voice base + 1.
	alSourceStop(levelChannel());
	level.Update(false, TRIG_EVENT_NONE);
	EXPECT_EQ(1, patient->fired);
	EXPECT_EQ(VOICE_TRIGGER_BASE + 1, sound.lastVoice);
	unwire(level);
}

// ---------------------------------------------------- the shipped level

// The scratch tree links the game's data folders.
class IntroData : public ShipTree {
protected:
	void SetUp() override {
		ShipTree::SetUp();
		// The folders come from the shipped data tree, so Load and the voice files resolve by path
		// from the scratch tree.
		linkData({"Models", "Textures", "Planets", "Ships", "Sounds"});
	}
};

TEST_F(IntroData, RadioTriggersSpeakOnlyOffTheMenuCruise) {
	SolarSystem level;
	// The shipped intro level, with its real triggers and voice files.
	level.Load(TALVOK_DATA_DIR "/Levels/Intro.txt");
	int count = 0;
	for (Trigger* t = level.triggerList; t; t = t->next) count++;
	ASSERT_GE(count, 1);
	for (Trigger* t = level.triggerList; t; t = t->next) {
		SCOPED_TRACE(t->voiceFile);
		EXPECT_GE(t->voiceIndex, 0);
		EXPECT_LT(t->voiceIndex, count);	// within the level-voice table Load builds
		// Voice files resolve through the linked Sounds folder.
		EXPECT_TRUE(fileExists(t->voiceFile));
	}
	int state = MISSION_STATE_IDLE;
	level.missionEndTimer = &state;
	Ship* player = level.AddShip("Fighter1.ship", Vector());
	level.setP1Ship(player);
	// Behind the menu the player's ship cruises up the z axis.
	for (int z = 0; z <= 4000; z += 2) {
		// Steps of 2 from z 0 to 4000 inclusive, with a trigger check at each.
		player->pos = Vector(0, 0, (float)z);
		level.updateTriggers(TRIG_EVENT_NONE);
	}
	// No trigger box of the shipped level touches that stretch of the z axis.
	for (Trigger* t = level.triggerList; t; t = t->next) EXPECT_EQ(0, t->fired) << t->voiceFile;
	// A free-play pilot who flies there hears each one, and plays on.
	for (Trigger* t = level.triggerList; t; t = t->next) {
		// A trigger's own position is always inside its box.
		player->pos = t->pos;
		level.updateTriggers(TRIG_EVENT_NONE);
		EXPECT_EQ(1, t->fired) << t->voiceFile;
	}
	// None of the intro's triggers ends the mission or starts a countdown.
	EXPECT_EQ(MISSION_STATE_IDLE, state);
}

}  // namespace
