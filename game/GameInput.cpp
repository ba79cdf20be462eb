#include "Game.h"
#include "Ship.h"
#include "Globals.h"
#include "KeyInput.h"
#include "MapProgress.h"

#include <cstdio>
#include <cstring>
#include <wx/utils.h>

// Game's side of the keyboard and mouse routing: the action-key slots, the
// menu toggle, typing into the chat line or a menu text box, and the menu
// commands that only change game state. The canvas (CanvasInput.cpp) does
// the toolkit's part: cursors, pointer warps, timers and the window.

int Game::toggleMenu() {
	SaveSettings();
	menuVisible = !menuVisible;
	if (menuVisible) overlay = OVERLAY_NONE;
	return menuVisible ? 1 : 0;
}

void Game::keyPress(int slot, bool down) {
	if (slot < 0 || slot >= KEY_COUNT) return;
	player.keys[slot] = down ? 1 : 0;
	if (!down) player.holdCounters[slot] = 0;
}

void Game::addChar(int keyCode) { addChar(keyCode, wxGetKeyState(WXK_SHIFT)); }

void Game::addChar(int keyCode, bool shift) {
	char c = typedChar(keyCode, shift);
	if (!c) return;
	if (menuVisible) {
		menu.addChar(c);
	} else if (chatActive) {
		size_t n = strlen(chatText);
		if (n + 1 >= sizeof(chatText)) return;	// the line holds 254 characters
		chatText[n] = c;
		chatText[n + 1] = 0;
	}
}

void Game::removeChar() {
	if (menuVisible) {
		menu.removeChar();
		return;
	}
	size_t n = strlen(chatText);
	if (n > 0) chatText[n - 1] = 0;
}

void Game::switchCursor() {
	if (menuVisible) return;
	chatActive = !chatActive;
	cursorBlink = 15;
	if (!chatActive) chatText[0] = 0;
}

void Game::switchScore() { overlay = overlay == OVERLAY_SCORE ? OVERLAY_NONE : OVERLAY_SCORE; }

void Game::setMouse(int x, int y) {
	menuMouseX = x;
	menuMouseY = y;
}

int Game::checkForMenuClick() {
	menu.CheckForMouseOver(menuMouseX, viewHeight - menuMouseY, viewWidth, viewHeight);
	return menu.processMouseClick();
}

void Game::applyMenuSlider(int id, float v) {
	if (v < 0) v = 0;
	if (v > 1) v = 1;
	switch (id) {
	case CMD_MUSIC: sound.SetMusicLevel(v); break;
	case CMD_SOUND: sound.SetSoundLevel(v); break;
	case CMD_MOUSE_SENSITIVITY: player.mouseSensitivity = 2.0f * v; break;
	case CMD_FOV: FOV = sliderToFov(v); break;
	case CMD_NEBULAE: solarSystem.recalculateNebulae(v); break;
	default: break;
	}
}

static void setItemLabel(Menu& menu, int id, const char* label) {
	MenuItem* item = menu.getMenuItem(id);
	if (item) item->setLabel(label);
}

static const char* const slotFiles[3] = {"cfg/slot1.txt", "cfg/slot2.txt", "cfg/slot3.txt"};

bool Game::runMenuCommand(int id, bool hasOcclusionQuery, bool hasShaderObjects) {
	switch (id) {
	case CMD_CREATIVE:
		SaveSettings();
		gameMode = MODE_PLAY;
		if (!isInitialized(2)) Initialize(2);
		menuVisible = false;
		player.steeringSource = 2;
		return true;
	case CMD_INVERT_Y:
		invertY = invertY == 0 ? 1 : 0;
		setItemLabel(menu, id, invertY ? "On" : "Off");
		return true;
	case CMD_DIFFICULTY:
		if (difficulty == DIFF_ROOKIE) difficulty = DIFF_VETERAN;
		else if (difficulty == DIFF_VETERAN) difficulty = DIFF_ACE;
		else difficulty = DIFF_ROOKIE;
		setItemLabel(menu, id, difficulty == DIFF_ROOKIE ? "Rookie" : (difficulty == DIFF_VETERAN ? "Veteran" : "Ace"));
		return true;
	case CMD_MOUSE_TYPE:
		if (mouseMode == MOUSE_LOOK) {
			mouseMode = MOUSE_FOLLOW_OFF;
			setItemLabel(menu, id, "B");
		} else if (mouseMode == MOUSE_FOLLOW_OFF) {
			mouseMode = MOUSE_FOLLOW_ON;
			setItemLabel(menu, id, "C");
		} else {
			mouseMode = MOUSE_LOOK;
			setItemLabel(menu, id, "A");
			clearAimCursor();
		}
		return true;
	case CMD_BEEP:
		sound.beepType = !sound.beepType;
		setItemLabel(menu, id, sound.beepType ? "A" : "B");
		return true;
	case CMD_OCCLUSION_QUERY:
		if (useOcclusionQuery == 1) {
			useOcclusionQuery = 0;
			setItemLabel(menu, id, "Off");
		} else if (hasOcclusionQuery) {
			useOcclusionQuery = 1;
			setItemLabel(menu, id, "On");
		}
		return true;
	case CMD_SHADER_OBJECTS:
		if (useShader == 1) {
			useShader = 0;
			setItemLabel(menu, id, "Off");
		} else if (hasShaderObjects) {
			useShader = 1;
			setItemLabel(menu, id, "On");
		}
		return true;
	case CMD_NORMAL_MAPPING:
		if (useNormalMapping == 1) {
			useNormalMapping = 0;
			setItemLabel(menu, id, "Off");
		} else if (hasShaderObjects) {
			useNormalMapping = 1;
			setItemLabel(menu, id, "On");
		}
		return true;
	case CMD_CREATE_CHARACTER:
		menu.addCharacter();
		return true;
	case CMD_DELETE_CHARACTER: {
		int faction = 0, index = 0;
		if (menu.findSelectedCharacter(&faction, &index)) {
			PrintMessage("Deleting Character");
			menu.deleteCharacter(faction, index);
		}
		return true;
	}
	case CMD_EXIT_MISSION:
		loadMap();
		return true;
	case CMD_LOAD_SLOT1:
	case CMD_LOAD_SLOT2:
	case CMD_LOAD_SLOT3: {
		const char* path = slotFiles[id - CMD_LOAD_SLOT1];
		// An empty slot leaves the game as it is.
		FILE* slot = fopen(path, "r");
		if (!slot) {
			char text[64];
			snprintf(text, sizeof(text), "Slot %d is empty", id - CMD_LOAD_SLOT1 + 1);
			PrintMessage(text);
			return true;
		}
		fclose(slot);
		loadMap();
		solarSystem.loadMapProgress(path);
		interior.loadProgress(path);
		PrintMessage("Game Loaded");
		return true;
	}
	case CMD_SAVE_SLOT1:
	case CMD_SAVE_SLOT2:
	case CMD_SAVE_SLOT3: {
		const char* path = slotFiles[id - CMD_SAVE_SLOT1];
		MenuItem* item = menu.getMenuItem(id);
		// Map part and weapon part go to a scratch file that replaces the
		// slot once both are written: a crash mid-save keeps the old slot.
		char scratch[64];
		bool saved = progressTempPath(path, scratch, sizeof(scratch)) &&
		             solarSystem.saveMapProgress(1, scratch, item ? item->text : "");
		if (saved) {
			saved = interior.saveProgress(scratch) && replaceFileSynced(scratch, path);
			if (!saved) remove(scratch);
		}
		if (menuVisible) toggleMenu();
		PrintMessage(saved ? "Game Saved" : "Game could not be saved");
		return true;
	}
	default:
		return false;
	}
}

void Game::nextCameraMode() {
	int next = player.cameraMode + 1;
	if (next > CAMERA_CHASE) next = menu.selectedFaction == FACTION_PIRATE ? CAMERA_FRAMED : CAMERA_COCKPIT;
	player.cameraMode = (unsigned char)next;
}

static void setHint(Player& p, const char* text) {
	snprintf(p.hintText, sizeof(p.hintText), "%s", text);
	p.hintAge = 0;
}

void Game::cycleMouseMode() {
	if (mouseMode == MOUSE_LOOK) {
		mouseMode = MOUSE_FOLLOW_OFF;
		setHint(player, "Follow Mode Off");
	} else if (mouseMode == MOUSE_FOLLOW_OFF) {
		mouseMode = MOUSE_FOLLOW_ON;
		setHint(player, "Follow Mode On");
	} else if (mouseMode == MOUSE_FOLLOW_ON) {
		mouseMode = MOUSE_LOOK;
		setHint(player, "Look Mode");
		clearAimCursor();
	}
}

bool Game::toggleWellMap(bool connected) {
	if (overlay == OVERLAY_WELL_INSET) {
		overlay = OVERLAY_WELL_FULL;
	} else if (overlay == OVERLAY_WELL_FULL) {
		overlay = OVERLAY_NONE;
	} else if (connected) {
		overlay = OVERLAY_WELL_INSET;
		return true;
	}
	return false;
}

void Game::toggleInventory() {
	if (overlay == OVERLAY_INVENTORY) {
		overlay = OVERLAY_NONE;
		player.scoreFlashTimer = 0;
	} else {
		overlay = OVERLAY_INVENTORY;
		player.scoreFlashTimer = 9999999;
	}
}

void Game::switchWeapon(int digit) {
	// The ship's weapon sets come with ships; the hand weapons with the
	// interior's bodies.
	switch (digit) {
	case 1: player.body.switchGun(1); break;
	case 2: player.body.switchGun(2); break;
	case 3:
		player.missilesArmed = player.missilesArmed ? 0 : 1;
		setHint(player, player.missilesArmed ? "Missiles Armed" : "Missiles Disarmed");
		player.body.switchGun(3);
		break;
	default: break;
	}
}

void Game::targetNextShip() {
	Ship* next = solarSystem.findNextTarget();
	if (next && solarSystem.p1Ship) {
		solarSystem.p1Ship->targetShip = next;
		solarSystem.p1Ship->lockCounter = 0;
	}
}

// Back in look mode the aim cursor starts from the centre.
void Game::clearAimCursor() {
	if (!player.ship) return;
	player.ship->cursor.x = 0.0f;
	player.ship->cursor.y = 0.0f;
}

void Game::editorBonus() {
	menu.factionScore[FACTION_SERVICE] += 150000;
	Body& b = player.body;
	b.maxShield = b.shield = 10000;
	for (HWeapon* w : {&b.plasmaGun, &b.chaingun}) {
		w->owned = 1;
		w->ammo = 200.0f;
	}
	if (player.ship) player.ship->missileAmmo = 8;
}

void Game::connectFail() {
	socket = nullptr;
	online = false;
	menu.connectFail();
}

// The hooks below are filled in by the editor, the campaign screens, the
// area map, piloting and the multiplayer client.
// The well map's hover while it is shown; the editor's hover otherwise.
void Game::checkForMouseHover(int x, int y) {
	if (overlay == OVERLAY_WELL_INSET || overlay == OVERLAY_WELL_FULL) checkForWellHover(x, y);
	else if (editorActive) editorHover(x, y);
}
// Online, a new character launches only once the own ship is destroyed.
bool Game::playerShipDestroyed() { return player.ship && player.ship->shipState == SHIP_INACTIVE; }
