// An idle tick allocates nothing: Game::Update with the audio service
// started on the real data (openal-soft's null output), music playing and
// a level voice ducking it, counted through the global operator new of this
// test binary.
#include "Game.h"
#include "Globals.h"
#include "GameBase.h"
#include "Lazers.h"
#include "MissionNode.h"
#include "Planet.h"
#include "SpaceDust.h"
#include "Ship.h"
#include "SolarSystem.h"
#include "SpaceBillboard.h"
#include "../unit/battle_fleet.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

#include "CountingNew.h"

TEST(IdleTick, AllocatesNothing) {
	setenv("ALSOFT_DRIVERS", "null", 1);
	ASSERT_EQ(chdir(TALVOK_DATA_DIR), 0);
	game.sound.Init();
	game.sound.LoadTrack("Music/Space Journey.ogg");
	game.sound.PlaySound(SFX_ENGINE_LOOP, 0.0f);
	game.sound.initVoiceBuffers(1, 1);
	game.sound.LoadVoice("Sounds/commander_intro.ogg", VOICE_COMMANDER);
	game.sound.PlayVoice(VOICE_COMMANDER);
	gameMode = MODE_MENU;
	game.gameModePtr = &gameMode;
	game.menuReady = true;
	game.PrintMessage("warming up");
	for (int i = 0; i < 10; i++) game.Update();

	long long before = allocations.load();
	EXPECT_GT(before, 0) << "the counting operator new is not in use";
	for (int i = 0; i < 300; i++) game.Update();	// nine seconds of game time
	EXPECT_EQ(allocations.load() - before, 0);
}

// The per-tick work of the sky: dust specks age and respawn in their fixed
// array, planets spin and orbit.
TEST(IdleTick, DustAndPlanetsAllocateNothing) {
	GameModel ship;
	ship.upAxis = Vector(0, 1, 0);
	ship.sideAxis = Vector(1, 0, 0);
	ship.velocity = Vector(0, 0, 3);
	playerBase viewer;
	SpaceDust dust;
	dust.setShip(&ship);
	dust.setViewer(&viewer);
	dust.spread(viewer.worldEyePos, ship.upAxis, ship.sideAxis, ship.velocity);
	Planet planet;
	planet.place(Vector(10, 0, 40), Vector(0, 1, 0), Vector(1, 1, 1), 0.01f, Vector(0, 0, 0));

	long long before = allocations.load();
	for (int i = 0; i < 300; i++) {
		viewer.worldEyePos += ship.velocity;
		dust.update();
		planet.Update();
		planet.advanceOrbit(Vector(0, 0, 0));
	}
	EXPECT_EQ(allocations.load() - before, 0);
}

// Ship ticks of every kind allocate nothing either: flying with thrust and
// turns, bouncing off a hull in the level, docking, docked, a turret, and a
// capital ship's death sequence.
TEST(IdleTick, ShipTicksAllocateNothing) {
	SolarSystem level;
	const char* box =
		"v -10 -10 -10\nv 10 -10 -10\nv 10 10 -10\nv -10 10 -10\nv -10 -10 10\nv 10 -10 10\nv 10 10 10\nv -10 10 10\n"
		"vt 0 0\nvn 0 0 1\n"
		"f 1/1/1 3/1/1 2/1/1\nf 1/1/1 4/1/1 3/1/1\nf 5/1/1 7/1/1 8/1/1\nf 5/1/1 6/1/1 7/1/1\n"
		"f 1/1/1 6/1/1 5/1/1\nf 1/1/1 2/1/1 6/1/1\nf 2/1/1 7/1/1 6/1/1\nf 2/1/1 3/1/1 7/1/1\n"
		"f 3/1/1 8/1/1 7/1/1\nf 3/1/1 4/1/1 8/1/1\nf 4/1/1 5/1/1 8/1/1\nf 4/1/1 1/1/1 5/1/1\n";
	CollisionStructure mesh;
	mesh.model.LoadFromText(box, strlen(box), nullptr, 0, "", nullptr, nullptr, nullptr, nullptr);
	mesh.calculatePlanes();
	Ship* ships[6];
	for (int i = 0; i < 6; i++) {
		ships[i] = new Ship();
		ships[i]->mesh = &mesh;
		ships[i]->calculateBounds();
		ships[i]->ownerLevel = &level;
		ships[i]->shipRadius = 10;
		if (i) ships[i - 1]->nextShip = ships[i];
	}
	level.shipList = ships[0];
	Ship* hull = ships[0];
	hull->AddDockingStation();
	hull->calculateSegments();
	hull->hasSegments = 1;
	// The flyer is a small ship: a tenth of the hull.
	CollisionStructure small;
	small.model.LoadFromText(box, strlen(box), nullptr, 0, "", nullptr, nullptr, nullptr, nullptr);
	small.modifyVertices(Vector(), Vector(0.1f, 0.1f, 0.1f));
	small.calculatePlanes();
	Ship* flyer = ships[1];
	flyer->mesh = &small;
	flyer->calculateBounds();
	flyer->pos = Vector(3, 4, -60);
	Ship* docking = ships[2];
	docking->pos = Vector(0, 50, 0);
	docking->dockOffset = Vector(0, 15, 0);
	docking->Dock(hull, DOCK_FACE_FORWARD);
	Ship* turret = ships[3];
	turret->isTurret = 1;
	turret->carrier = hull;
	turret->shipState = SHIP_DOCKED;
	Ship* wreck = ships[4];
	wreck->AddDockingStation();
	wreck->pos = Vector(500, 0, 0);
	wreck->destroy();
	ships[5]->pos = Vector(-500, 0, 0);
	ships[5]->rotForce = Vector(0.001f, 0.002f, 0.003f);

	long long before = allocations.load();
	for (int i = 0; i < 300; i++) {
		flyer->move_forward();
		flyer->tilt_left(0.1f);
		turret->rotate_left(1);
		turret->pitch_down(1);
		for (int k = 0; k < 6; k++) ships[k]->update();
	}
	EXPECT_EQ(allocations.load() - before, 0);
	EXPECT_LT(flyer->pos.z, -10.0f);	// bounced off the hull, not through it
	EXPECT_EQ(SHIP_DOCKED, docking->shipState);
}

static unsigned int* noTexture(const char*, int) { return nullptr; }

// The global game with the intro level loaded in `mode`, sound on the null
// device and no textures (the ticks need none).
static void loadIntroLevel(int mode) {
	setenv("ALSOFT_DRIVERS", "null", 1);
	ASSERT_EQ(chdir(TALVOK_DATA_DIR), 0);
	ModelTextureLoader saved = modelTextureLoader;
	modelTextureLoader = noTexture;
	if (!game.sound.isOpen()) game.sound.Init();
	gameMode = mode;
	game.gameModePtr = &gameMode;
	game.menuReady = true;
	game.player.setLevel(&game.solarSystem, &game.interior);
	game.loadMission("Levels/Intro.txt");
	modelTextureLoader = saved;
}

// The free-play level as it runs behind the main menu: its ships (the
// player's fighter among them), planets, billboard, nebula and lights tick
// without allocating. Textures are not needed for the tick.
TEST(IdleTick, FreePlayLevelAllocatesNothing) {
	ASSERT_NO_FATAL_FAILURE(loadIntroLevel(MODE_MENU));
	gameMode = MODE_MENU;
	ASSERT_NE(nullptr, game.player.ship);
	ASSERT_NE(nullptr, game.solarSystem.billboardList);
	for (int i = 0; i < 10; i++) game.Update();

	long long before = allocations.load();
	for (int i = 0; i < 300; i++) game.Update();
	EXPECT_EQ(allocations.load() - before, 0);
	EXPECT_EQ(game.player.ship, game.solarSystem.p1Ship);
}

// A battle tick allocates nothing: ships firing volleys every tick, bolts
// flying into shields and hulls, impacts, kills with their destruction and
// call-outs, and the ships coming back again.
TEST(IdleTick, BattleTickAllocatesNothing) {
	// Bolt sprites are not needed for the tick (and there is no GL here).
	ModelTextureLoader savedLoader = modelTextureLoader;
	modelTextureLoader = noTexture;
	SolarSystem level;
	int difficulty = DIFF_VETERAN;
	int mission = 0;
	level.difficulty = &difficulty;
	level.missionEndTimer = &mission;
	level.missionObjective = 2;
	const char* box =
		"v -10 -10 -10\nv 10 -10 -10\nv 10 10 -10\nv -10 10 -10\nv -10 -10 10\nv 10 -10 10\nv 10 10 10\nv -10 10 10\n"
		"vt 0 0\nvn 0 0 1\n"
		"f 1/1/1 3/1/1 2/1/1\nf 1/1/1 4/1/1 3/1/1\nf 5/1/1 7/1/1 8/1/1\nf 5/1/1 6/1/1 7/1/1\n"
		"f 1/1/1 6/1/1 5/1/1\nf 1/1/1 2/1/1 6/1/1\nf 2/1/1 7/1/1 6/1/1\nf 2/1/1 3/1/1 7/1/1\n"
		"f 3/1/1 8/1/1 7/1/1\nf 3/1/1 4/1/1 8/1/1\nf 4/1/1 5/1/1 8/1/1\nf 4/1/1 1/1/1 5/1/1\n";
	CollisionStructure mesh;
	mesh.model.LoadFromText(box, strlen(box), nullptr, 0, "", nullptr, nullptr, nullptr, nullptr);
	mesh.calculatePlanes();
	// Two pairs facing each other 200 apart; the second pair shielded.
	Ship* ships[4];
	for (int i = 0; i < 4; i++) {
		Ship* s = ships[i] = new Ship();
		s->mesh = &mesh;
		s->calculateBounds();
		s->ownerLevel = &level;
		s->shipRadius = 17;
		s->shipID = (short)i;
		s->aiControlled = AI_CONTROL_ON;
		s->aiMode = AI_MODE_ATTACK;
		s->allegiance = (signed char)(i % 2);
		s->laserCooldown = 2;
		bool facing = i % 2 == 0;
		s->pos = Vector((float)(i / 2) * 100.0f, 0, facing ? 0.0f : 200.0f);
		s->forward = Vector(0, 0, facing ? 1.0f : -1.0f);
		s->sideAxis = Vector(facing ? -1.0f : 1.0f, 0, 0);
		s->spawnForward = s->forward;
		s->spawnSide = s->sideAxis;
		s->spawnUp = s->upAxis;
		s->homePos = s->pos;
		s->AddGunPosition(Vector(2, 0, 12), Vector(1, 1, 6), "Textures/laser.png");
		s->AddGunPosition(Vector(-2, 0, 12), Vector(1, 1, 6), "Textures/laser.png");
		s->laserCannons = new LaserCannon[2];
		for (int c = 0; c < 2; c++) {
			s->laserCannons[c].Init(nullptr, "Textures/laser.png", Vector(1, 1, 6));
			s->laserCannons[c].mount = c;
		}
		if (i >= 2) {
			s->maxShield = s->currentShield = 40;
			s->shieldMesh.model.LoadFromText(box, strlen(box), nullptr, 0, "", nullptr, nullptr, nullptr, nullptr);
			s->shieldMesh.modifyVertices(Vector(), Vector(1.4f, 1.4f, 1.4f));
			s->shieldMesh.calculatePlanes();
			s->calculateBounds();
		}
		if (i) ships[i - 1]->nextShip = s;
	}
	level.shipList = ships[0];
	level.p1Ship = ships[0];
	for (int i = 0; i < 4; i++) ships[i]->targetShip = ships[i ^ 1];

	auto tick = [&]() {
		for (int i = 0; i < 4; i++) {
			Ship* s = ships[i];
			s->fire_gun();
			s->checkLaserCollision();
			for (int c = 0; c < 2; c++) s->laserCannons[c].recharge();
			if (s->deathTimer > 30) level.respawnShip(s, s->homePos, nullptr);
			else if (s->deathTimer > 0) s->deathTimer++;
		}
	};
	for (int i = 0; i < 30; i++) tick();
	long long before = allocations.load();
	int kills = 0;
	for (int i = 0; i < 600; i++) {
		tick();
		for (int k = 0; k < 4; k++) kills += ships[k]->deathTimer == 1;
	}
	EXPECT_EQ(allocations.load() - before, 0);
	EXPECT_GT(kills, 4);
	level.shipList = nullptr;
	level.p1Ship = nullptr;
	for (int i = 0; i < 4; i++) delete ships[i];
	modelTextureLoader = savedLoader;
}

// Flying in the pilot seat: thrust, boost, a held turn, the guns and the
// mouse steering each tick, as the canvas tick runs them.
TEST(IdleTick, FlyingTickAllocatesNothing) {
	ASSERT_NO_FATAL_FAILURE(loadIntroLevel(MODE_PLAY));
	Ship* ship = game.player.ship;
	ASSERT_NE(nullptr, ship);
	ship->Dock(nullptr, 0);
	ASSERT_EQ(SHIP_FLYING, ship->shipState);
	int savedMouse = mouseMode;
	mouseMode = MOUSE_LOOK;
	game.player.steeringSource = 1;
	game.player.body.lookOffset = Vector(0.1f, 0.05f, 0);
	for (int k : {KEY_FORWARD, KEY_TURN_LEFT, KEY_BOOST, KEY_FIRE}) game.keyPress(k, true);
	for (int i = 0; i < 10; i++) {
		game.CheckForInput();
		game.Update();
	}

	long long before = allocations.load();
	for (int i = 0; i < 300; i++) {
		game.CheckForInput();
		game.Update();
	}
	EXPECT_EQ(allocations.load() - before, 0);
	EXPECT_GT(ship->velocity.magnitude(), 0.5f);
	for (int k : {KEY_FORWARD, KEY_TURN_LEFT, KEY_BOOST, KEY_FIRE}) game.keyPress(k, false);
	mouseMode = savedMouse;
}

// The whole battle from the game's ship files: the computer flying every
// ship of both wings and the carrier's turrets, bolts and missiles in
// flight, kills, and the dead coming back as the server would bring them.
TEST(IdleTick, FullBattleTickAllocatesNothing) {
	char oldCwd[4096];
	ASSERT_NE(getcwd(oldCwd, sizeof(oldCwd)), nullptr);
	ASSERT_EQ(chdir(TALVOK_DATA_DIR), 0);
	{
		battle::BattleSetup setup;
		setup.serviceFighters = 10;
		setup.pirateFighters = 10;
		setup.difficulty = DIFF_ACE;
		setup.seed = 5;
		battle::BattleFleet fleet(setup);
		for (int i = 0; i < 400; i++) {
			fleet.tick();
			if (i % 50 == 0) fleet.respawnDead(150);
		}
		EXPECT_GT(fleet.boltsInFlight(), 0);
		int missiles = 0, deaths = 0, respawns = 0;
		long long before = allocations.load();
		for (int i = 0; i < 600; i++) {
			fleet.tick();
			missiles = std::max(missiles, fleet.missilesInFlight());
			for (Ship* s : fleet.ships) deaths += s->deathTimer == 1;
			if (i % 50 == 0) respawns += fleet.respawnDead(150);
		}
		EXPECT_EQ(allocations.load() - before, 0);
		EXPECT_GT(missiles, 0);
		EXPECT_GT(deaths, 0);
		EXPECT_GT(respawns, 0);
	}
	ASSERT_EQ(chdir(oldCwd), 0);
}

// The mission map's tick and its hover test allocate nothing: the marker
// ship flying a leg, the planets turning, the mouse moving over the nodes.
TEST(IdleTick, MapTickAllocatesNothing) {
	SolarSystem level;
	level.viewWidth = 950;
	level.viewHeight = 650;
	MissionNode* a = level.addMissionNode(Vector(0, 0, 0), "Levels/a.txt", "A");
	MissionNode* b = level.addMissionNode(Vector(400, 0, 300), "Levels/b.txt", "B");
	level.edgeNodeA = a;
	level.edgeNodeB = b;
	level.connectNodes();
	Ship ship;
	level.p1Ship = &ship;
	level.placeMapShip();
	b->screenX = 500;
	b->screenY = 300;
	level.checkForMouseOverlap(500, 350, true, MODE_MISSION_MAP, nullptr);

	long long before = allocations.load();
	for (int i = 0; i < 300; i++) {
		level.mapUpdate();
		level.checkForMouseOverlap(i % 950, 325, false, MODE_MISSION_MAP, nullptr);
	}
	EXPECT_EQ(allocations.load() - before, 0);
	EXPECT_EQ(b, level.currentNode);
	level.p1Ship = nullptr;
}

// The mission counter runs once per drawn frame: a trigger countdown and
// the end screen that follows count down without allocating.
TEST(IdleTick, MissionCountdownAndEndScreenAllocateNothing) {
	ASSERT_NO_FATAL_FAILURE(loadIntroLevel(MODE_PLAY));
	ASSERT_NE(nullptr, game.solarSystem.triggerList);
	game.solarSystem.missionEndTimer = &game.missionState;
	game.solarSystem.timerTargetShip = nullptr;
	game.missionState = MISSION_COUNTDOWN;
	for (int i = 0; i < 10; i++) {
		game.Update();
		game.stepMission();
	}

	long long before = allocations.load();
	for (int i = 0; i < 300; i++) {
		game.Update();
		EXPECT_EQ(MISSION_STEP_COUNTDOWN, game.stepMission());
	}
	EXPECT_EQ(allocations.load() - before, 0);

	game.missionState = MISSION_OVER;
	before = allocations.load();
	for (int i = 0; i < 300; i++) {
		game.Update();
		EXPECT_EQ(MISSION_STEP_END_SCREEN, game.stepMission());
	}
	EXPECT_EQ(allocations.load() - before, 0);
	game.missionState = MISSION_IDLE;
	game.solarSystem.missionEndTimer = nullptr;
}
