// The single-player campaign between the screens: New Game, the mission
// map, launching a mission and its briefing, and the end screen's
// Continue, Exit and Difficulty. The drawing is in CampaignScreens.cpp.
#include "Game.h"
#include "Globals.h"
#include "MissionNode.h"
#include "Ship.h"

#include <cstdio>
#include <cstring>

static const char* const mapLevel = "Levels/missionMap.mission";
static const char* const mapShip = "Ships/Talvok2.ship";
static const char* const mapMusic = "Music/overworld.ogg";
static const char* const progressFile = "cfg/mapProgress.txt";

const char* Game::musicForNode(int node) {
	switch (node) {
	case 3:
	case 9: return "Music/Interstellar Conflict.ogg";
	case 4:
	case 8:
	case 10: return "Music/Safeguard to Liberty.ogg";
	case 6: return "Music/Space Station.ogg";
	default: return "Music/Soar Among The Stars.ogg";
	}
}

const char* Game::shipForNode(int node) {
	return (node >= 7 && node <= 10) ? "Ships/erisblue.ship" : "Ships/Fighter1.ship";
}

// The map's hit test answers a mission file for a launch and shorter
// labels (or nothing) otherwise.
bool Game::isLaunchLabel(const char* label) { return label && strlen(label) >= 4; }

void Game::startNewGame() {
	if (gameModePtr && *gameModePtr == MODE_MENU) {
		solarSystem.saveMapProgress(0, nullptr, "");
		SaveSettings();
		// The intro scrolls the briefing of the level behind the menu from its
		// first line, however long that level has been running.
		solarSystem.briefingCounter = 0;
		*gameModePtr = MODE_INTRO;
		sound.PlayVoice(VOICE_COMMANDER);
	}
	// The game starts with the menu open over the title: left open under
	// the intro it would take the keys as typing, Space among them.
	menuVisible = false;
}

void Game::loadMap() {
	solarSystem.cursorX = viewWidth / 2;
	solarSystem.cursorY = viewHeight / 2;
	sound.StopVoice(VOICE_COMMANDER);
	menuVisible = false;
	if (gameModePtr && *gameModePtr == MODE_MISSION_MAP) return;

	missionState = MISSION_IDLE;
	endScreenOpen = false;
	sound.StopSound(SFX_ENGINE_LOOP);
	if (player.ship) player.ship->setPos(Vector());
	solarSystem.Load(mapLevel);
	// The load freed the ships.
	player.ship = nullptr;
	missionShip = nullptr;
	solarSystem.calculatePlanetRadius();
	player.mode = PLAYER_MAP;

	Ship* marker = AddShip(mapShip, 1);
	if (marker) player.SetShip(marker);

	if (solarSystem.nodeList) {
		MissionNode* node = solarSystem.findNodeByID(solarSystem.destinationNodeID);
		// An id that names no node starts the marker on the first one.
		if (!node) node = solarSystem.findNodeByID(1);
		if (!node) node = solarSystem.nodeList;
		solarSystem.currentNode = node;
		if (marker) {
			marker->destination = node->pos;
			marker->setPos(node->pos);
		}
		Vector at = marker ? marker->pos : node->pos;
		player.mapCameraTarget = at + Vector(0, 1700, -350);
		player.mapCamera = player.mapCameraTarget;
	}

	if (gameModePtr) *gameModePtr = MODE_MISSION_MAP;
	solarSystem.loadMapProgress(progressFile);
	sound.LoadTrack(mapMusic);
	player.body.shakeAmount = 0;
}

void Game::launchBriefing() {
	sound.LoadTrack(musicForNode(solarSystem.destinationNodeID));
	if (sound.lastVoice >= 0) sound.StopVoice(sound.lastVoice);
	if (gameModePtr) *gameModePtr = MODE_PLAY;
	player.steeringSource = 2;
	player.body.missionEvent = TRIG_EVENT_NONE;
	if (player.ship) {
		player.ship->cursor.x = 0;
		player.ship->cursor.y = 0;
	}
	player.body.lookOffset = Vector();
}

// The ship loadMission gave the player, while the level still holds it;
// else the ship the player is in.
Ship* Game::continueShip() {
	for (Ship* s = solarSystem.shipList; s; s = s->nextShip)
		if (s == missionShip) return s;
	for (Ship* s = solarSystem.shipList; s; s = s->nextShip)
		if (s == player.ship) return s;
	return nullptr;
}

// Restarts a failed mission in place: the same level and ships, back to
// their starting poses, triggers armed again.
void Game::continueMission() {
	missionState = MISSION_IDLE;
	endScreenOpen = false;
	missionSuccess = false;
	solarSystem.LoadInitialPositions(solarSystem.levelPath);
	solarSystem.Reset();
	// A bomb armed on the failed run must not go off on this one.
	solarSystem.timerTargetShip = nullptr;
	player.body.health = 100;
	player.body.missionEvent = TRIG_EVENT_NONE;

	Ship* ship = continueShip();
	if (!ship) return;
	if (ship != player.ship) {
		player.SetShip(ship);
		interior.Load(ship->interiorLevel, &player.body, ship->modelName, 0);
	}
	spawnShip(ship->shipID, 0);
	player.update();
	interior.InitPiloting();
	player.mode = PLAYER_PILOTING;
}

void Game::checkForMapClick(int x, int y, bool clicked) {
	int mode = gameModePtr ? *gameModePtr : MODE_PLAY;
	const char* hit = solarSystem.checkForMouseOverlap(x, y, clicked, mode, &missionNode);
	if (!clicked || !hit) return;

	if (mode == MODE_MISSION_MAP) {
		if (!isLaunchLabel(hit)) return;
		// The text lives in the map's node, which the load frees.
		char path[LEVEL_PATH_SIZE];
		snprintf(path, sizeof(path), "%s", hit);
		loadMission(path);
		if (gameModePtr) *gameModePtr = MODE_BRIEFING;
		if (strlen(solarSystem.commanderVoice) > 3) sound.PlayVoice(VOICE_COMMANDER);
		return;
	}
	if (mode == MODE_BRIEFING) {
		if (strstr(hit, "Launch")) launchBriefing();
		else if (strstr(hit, "Exit")) loadMap();
		return;
	}
	// The end screen's words: only a failure shows them, only offline.
	if (online || missionState <= 0 || missionSuccess) return;
	if (strstr(hit, "Continue")) continueMission();
	else if (strstr(hit, "Exit")) loadMap();
	else if (strstr(hit, "Difficulty")) nextDifficulty();
}
