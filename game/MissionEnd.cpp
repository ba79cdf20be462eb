// The mission counter of single-player missions: the end screen counted
// down to the map or the credits, and the countdowns counted up to 0. The
// message layer steps it once per drawn frame while offline; no GL here.
#include "Game.h"
#include "Globals.h"
#include "Ship.h"

#include <cstdio>
#include <cstdlib>

// The voice line that a success leaves out: the level already ended on a
// line of its own (trigger voice 66), or it is the node-10 finale.
static const int SUCCESS_QUIET_VOICE = 66;
static const int SUCCESS_QUIET_NODE = 10;
static const int CREDITS_NODE = 7;

bool Game::missionSucceeded() {
	Ship* ship = player.ship;
	return ship && ship->shipState != SHIP_INACTIVE && player.body.health >= 0;
}

void Game::missionClockText(int state, char* out, int size) {
	if (!out || size <= 0) return;
	int d = -state;
	if (d < 0) d = 0;
	snprintf(out, (size_t)size, "Time Left: %d:%2d", d / 1800, (d / 30) % 60);
}

const char* Game::difficultyName() const {
	if (difficulty == DIFF_ROOKIE) return "Rookie";
	if (difficulty == DIFF_VETERAN) return "Veteran";
	return "Ace";
}

void Game::nextDifficulty() {
	if (difficulty == DIFF_ROOKIE) difficulty = DIFF_VETERAN;
	else if (difficulty == DIFF_VETERAN) difficulty = DIFF_ACE;
	else difficulty = DIFF_ROOKIE;
}

// The end screen keeps its own count and mirrors it into missionState,
// which the rest of the game reads to know a screen is up. The count of a
// failure screen passes 1000, and the level writes MISSION_OVER again when
// the last enemy or the player's wreck goes while the world runs on under
// the screen: neither may open the screen anew.
int Game::stepMission() {
	// Online the server decides; only the death notice is drawn.
	if (online) return MISSION_STEP_NONE;
	// Reset by the map, Continue or a new countdown: no screen is up.
	if (missionState <= 0) endScreenOpen = false;

	if (missionState < 0) {
		solarSystem.advanceCountdown();
		if (missionState < 0) return MISSION_STEP_COUNTDOWN;
		return missionState > 0 ? MISSION_STEP_END_SCREEN : MISSION_STEP_NONE;
	}
	if (missionState == 0) return MISSION_STEP_NONE;

	if (!endScreenOpen) {
		endScreenOpen = true;
		missionSuccess = missionSucceeded();
		endScreenFrames = missionState;
		if (missionState == MISSION_OVER) {
			// The end screen takes the cross-hair for its buttons.
			solarSystem.cursorX = viewWidth / 2;
			solarSystem.cursorY = viewHeight / 2;
			int voice;
			if (missionSuccess) {
				voice = VOICE_MISSION_SUCCESS + rand() % 3;
				endScreenFrames = MISSION_SUCCESS_FRAMES;
			} else {
				voice = VOICE_MISSION_FAIL + rand() % 3;
				endScreenFrames = MISSION_FAILURE_FRAMES;
			}
			bool quiet = missionSuccess && (sound.lastVoice == SUCCESS_QUIET_VOICE ||
			                                solarSystem.destinationNodeID == SUCCESS_QUIET_NODE);
			if (!quiet) sound.PlayVoice(voice);
		}
	}

	endScreenFrames--;
	missionState = endScreenFrames;
	if (missionState > 1) return MISSION_STEP_END_SCREEN;

	// The screen has run out. The decision taken when it opened stands: the
	// world keeps running meanwhile and must not turn a win into a loss.
	endScreenOpen = false;
	if (!missionSuccess) {
		loadMap();
		return MISSION_STEP_TO_MAP;
	}
	if (missionNode == CREDITS_NODE) {
		missionState = MISSION_IDLE;
		loadMission("Levels/credits.txt");
		sound.StopSound(SFX_ENGINE_LOOP);
		if (gameModePtr) *gameModePtr = MODE_CREDITS;
		return MISSION_STEP_TO_CREDITS;
	}
	loadMap();
	solarSystem.unlockNode(missionNode);
	// The map progress is otherwise written only at the next launch: a game
	// closed on the map would lose the nodes just opened.
	solarSystem.saveMapProgress(1, nullptr, "");
	return MISSION_STEP_TO_MAP;
}
