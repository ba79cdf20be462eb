/*
 * Builds each menu page as a chain of items through AddButton, fills some of them from small "key:
 * value" text files, and turns clicks into focus changes, selections, page switches and command
 * ids. A click on a page id stores it in pendingPage and calls collapseMenu. The multiplayer
 * roster lives twice: as the characters and characterCount arrays, and as items placed under each
 * faction's header. The lookups on the item side go by targetY relative to the headers, so the
 * items' order in the chain does not matter. Any roster change ends with refreshLaunch, which
 * greys or enables Launch.
 */
#include "Globals.h"
#include "LineReader.h"
#include "Menu.h"
#include "SoundSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Name pools for randomName: their sizes 10, 6 and 8 must match the divisors used there.
const char* const serviceNames[10] = {"Harlan", "Mireva", "Tomas", "Ilse", "Corwin",
                                      "Anneke", "Dovran", "Selka", "Brannoc", "Yeva"};
const char* const pirateNames[6] = {"Skarn", "Vexa", "Gutter", "Rook", "Madda", "Crake"};
const char* const alienNames[8] = {"Xhqel", "Oruun", "Tzakri", "Vhessa", "Ulmoq", "Zirrith", "Khaaz", "Ixyl"};

// Header y of each faction. Entries hang 0.06 apart below it, so three service entries sit at
// 0.89, 0.83 and 0.77, all above the pirate header at 0.68.
static const float rosterTop[FACTION_COUNT] = {0.95f, 0.68f, 0.41f};
// Headers are found by these strings. The faction buttons' labels must equal factionButton
// exactly, because processMouseClick compares them with strcmp.
static const char* const factionHeader[FACTION_COUNT] = {"Service:", "Pirate:", "Alien:"};
static const char* const factionButton[FACTION_COUNT] = {"Service", "Pirate", "Alien"};

// ---------------------------------------------------------------------------
// Files the pages read

// Copies the value of a "key: value" line (the key opening the line, the
// value one word) into out, bounded by size.
static bool parseWord(const char* line, const char* key, char* out, size_t size) {
	// The key must open the line exactly. For example, "slotName:  Alpha two" yields "Alpha",
	// because the value stops at the first blank.
	size_t keyLength = strlen(key);
	if (strncmp(line, key, keyLength) != 0) return false;
	const char* p = line + keyLength;
	while (*p == ' ' || *p == '\t') p++;
	size_t n = 0;
	while (p[n] && p[n] != ' ' && p[n] != '\t' && p[n] != '\r' && p[n] != '\n') n++;
	if (n == 0) return false;
	// A longer value is cut to size - 1 characters, which is why callers must pass a nonzero size.
	if (n >= size) n = size - 1;
	memcpy(out, p, n);
	out[n] = 0;
	return true;
}

// When several slotName lines appear, the last one wins. If the file is missing or holds no value,
// it returns false and out is left as it was.
bool readSlotName(const char* path, char* out, size_t size) {
	if (!path || !out || size == 0) return false;
	FILE* f = fopen(path, "r");
	if (!f) return false;
	char line[255];
	bool found = false;
	while (readWholeLine(f, line, (int)sizeof(line))) {
		if (!strstr(line, "slotName:")) continue;
		if (parseWord(line, "slotName:", out, size)) found = true;
	}
	fclose(f);
	return found;
}

// Returns true whenever the file opens, even if neither key is present. The fields then keep what
// they held, such as the "localhost" default, and later lines override earlier ones.
bool readIpHistory(const char* path, char* name, size_t nameSize, char* address, size_t addressSize) {
	if (!path) return false;
	FILE* f = fopen(path, "r");
	if (!f) return false;
	char line[255];
	while (readWholeLine(f, line, (int)sizeof(line))) {
		if (strstr(line, "ipAddress:") && address && addressSize > 0)
			parseWord(line, "ipAddress:", address, addressSize);
		else if (strstr(line, "playerName:") && name && nameSize > 0)
			parseWord(line, "playerName:", name, nameSize);
	}
	fclose(f);
	return true;
}

// ---------------------------------------------------------------------------
// Pages

void Menu::buildPage(int page) {
	// Any id not listed, PAGE_MAIN included, builds the main page.
	switch (page) {
	case PAGE_SINGLE_PLAYER: createSinglePlayerMenu(); break;
	case PAGE_MULTI_PLAYER: createMultiPlayerMenu(); break;
	case PAGE_OPTIONS: createOptionMenu(); break;
	case PAGE_CHARACTER: createCharacterMenu(); break;
	case PAGE_CONTROLS: createControlMenu(); break;
	case PAGE_GAMEPAD: create360Menu(); break;
	case PAGE_SAVE: createSaveMenu(); break;
	case PAGE_LOAD: createLoadMenu(); break;
	default: createMainMenu(false); break;
	}
}

void Menu::createMainMenu(bool atTarget) {
	// While connected, SinglePlayer is built as CMD_DISABLED rather than as a page link.
	bool isConnected = connected && *connected;
	AddButton(0.5f, 0.6f, 0.15f, 0.04f, "SinglePlayer", isConnected ? CMD_DISABLED : PAGE_SINGLE_PLAYER, atTarget,
	          ITEM_BUTTON);
	AddButton(0.5f, 0.5f, 0.15f, 0.04f, "MultiPlayer", PAGE_MULTI_PLAYER, atTarget, ITEM_BUTTON);
	AddButton(0.5f, 0.4f, 0.15f, 0.04f, "Options", PAGE_OPTIONS, atTarget, ITEM_BUTTON);
	AddButton(0.5f, 0.3f, 0.15f, 0.04f, "Creative", CMD_CREATIVE, atTarget, ITEM_BUTTON);
	AddButton(0.5f, 0.2f, 0.15f, 0.04f, "Controls", PAGE_CONTROLS, atTarget, ITEM_BUTTON);
	AddButton(0.5f, 0.1f, 0.15f, 0.04f, "Quit Game", CMD_QUIT, atTarget, ITEM_BUTTON);
}

// A new campaign starts from the title only: from play or the map the
// button is grey instead of looking live and doing nothing.
static int newGameId(int mode) { return mode == MODE_MENU ? CMD_NEW_GAME : CMD_DISABLED; }

// Without a mode pointer, the page is built as if at the title. The same three mode rules are
// applied again by refreshButtons and must stay in step with these.
void Menu::createSinglePlayerMenu() {
	int mode = gameModePtr ? *gameModePtr : MODE_MENU;
	// The page title carries its own page id. refreshButtons recognises this page by the head item
	// having PAGE_SINGLE_PLAYER.
	AddButton(0.5f, 0.6f, 0.15f, 0.04f, "SinglePlayer", PAGE_SINGLE_PLAYER, false, ITEM_BUTTON);
	AddButton(0.5f, 0.5f, 0.15f, 0.04f, "New Game", newGameId(mode), false, ITEM_BUTTON);
	AddButton(0.5f, 0.4f, 0.15f, 0.04f, "Save Game", mode == MODE_MISSION_MAP ? PAGE_SAVE : CMD_DISABLED, false,
	          ITEM_BUTTON);
	AddButton(0.5f, 0.3f, 0.15f, 0.04f, "Load Game", PAGE_LOAD, false, ITEM_BUTTON);
	AddButton(0.5f, 0.2f, 0.15f, 0.04f, "Exit Mission", mode == MODE_PLAY ? CMD_EXIT_MISSION : CMD_DISABLED, false,
	          ITEM_BUTTON);
	AddButton(0.2f, 0.5f, 0.1f, 0.04f, "Back", PAGE_MAIN, false, ITEM_BUTTON);
}

// The three slot boxes of the load and save pages, named from their files.
void Menu::addSlotItems(int firstId) {
	static const char* const labels[3] = {"Slot 1", "Slot 2", "Slot 3"};
	static const char* const paths[3] = {"cfg/slot1.txt", "cfg/slot2.txt", "cfg/slot3.txt"};
	MenuItem* slots[3];
	for (int i = 0; i < 3; i++) {
		// Slots sit at y 0.5, 0.4 and 0.3 with ids firstId, firstId + 1 and firstId + 2: 29..31
		// when loading, 32..34 when saving.
		slots[i] = AddButton(0.48f, 0.5f - 0.1f * i, 0.13f, 0.04f, labels[i], firstId + i, false, ITEM_TEXT_BOX);
		slots[i]->setPlaceholder("EMPTY");
	}
	AddButton(0.2f, 0.5f, 0.1f, 0.04f, "Back", PAGE_SINGLE_PLAYER, false, ITEM_BUTTON);
	for (int i = 0; i < 3; i++)
		if (readSlotName(paths[i], slots[i]->text, sizeof(slots[i]->text))) slots[i]->placeholder = false;
}

void Menu::createLoadMenu() {
	AddButton(0.5f, 0.6f, 0.15f, 0.04f, "Load Game", PAGE_LOAD, false, ITEM_BUTTON);
	addSlotItems(CMD_LOAD_SLOT1);
}

void Menu::createSaveMenu() {
	AddButton(0.5f, 0.6f, 0.15f, 0.04f, "Save Game", PAGE_SAVE, false, ITEM_BUTTON);
	addSlotItems(CMD_SAVE_SLOT1);
}

void Menu::createMultiPlayerMenu() {
	// Once connected, the multiplayer entry leads straight to the character page.
	if (connected && *connected) {
		createCharacterMenu();
		return;
	}
	// connectItem is cleared first so it never points into a page that has been replaced.
	connectItem = nullptr;
	bool isOnline = online && *online;
	// When online, the title reads "Disconnect" as a CMD_LABEL, which CheckForMouseOver never
	// marks as hovered.
	AddButton(0.5f, 0.6f, 0.15f, 0.04f, isOnline ? "Disconnect" : "MultiPlayer",
	          isOnline ? CMD_LABEL : PAGE_MULTI_PLAYER, false, ITEM_BUTTON);
	// Both text boxes share CMD_TEXT_FIELD, so they are kept by pointer to fill them below.
	MenuItem* name = AddButton(0.48f, 0.5f, 0.13f, 0.04f, "Player Name", CMD_TEXT_FIELD, false, ITEM_TEXT_BOX);
	MenuItem* address = AddButton(0.48f, 0.4f, 0.13f, 0.04f, "IP Address", CMD_TEXT_FIELD, false, ITEM_TEXT_BOX);
	address->setText("localhost");
	connectItem = AddButton(0.5f, 0.3f, 0.15f, 0.04f, "Connect", CMD_CONNECT, false, ITEM_BUTTON);
	AddButton(0.2f, 0.5f, 0.1f, 0.04f, "Back", PAGE_MAIN, false, ITEM_BUTTON);
	// The history is read last so that a saved address overrides the "localhost" default.
	readIpHistory("cfg/ipHistory.txt", name->text, sizeof(name->text), address->text, sizeof(address->text));
}

// Roster rows are computed in single precision so that each one lands on
// exactly the same y as anything else placed at that height.
static float rosterY(int faction, int index) { return rosterTop[faction] - 0.06f * (float)(index + 1); }

void Menu::addRosterEntry(int faction, int index, bool atTarget) {
	char label[MENU_TEXT_LENGTH];
	const char* name = characters[faction][index].name;
	if (faction == FACTION_SERVICE)
		snprintf(label, sizeof(label), "%.*s - %s", CHARACTER_NAME_LENGTH - 1, name, "Talvok");
	else
		snprintf(label, sizeof(label), "%.*s", CHARACTER_NAME_LENGTH - 1, name);
	// A half height of 0.02 is below 0.025, so labelTop centres these labels by their tallest
	// glyph.
	AddButton(0.8f, rosterY(faction, index), 0.15f, 0.02f, label, CMD_LIST_ENTRY, atTarget, ITEM_BUTTON);
}

void Menu::createCharacterMenu() {
	AddButton(0.2f, 0.1f, 0.15f, 0.04f, "Disconnect", CMD_DISCONNECT, false, ITEM_BUTTON);
	// The faction buttons share CMD_LIST_ENTRY with the roster entries. isRosterItem tells them
	// apart by x: the buttons sit at 0.55 or less, the roster at 0.8.
	AddButton(0.15f, 0.5f, 0.08f, 0.04f, "Service", CMD_LIST_ENTRY, false, ITEM_BUTTON);
	AddButton(0.35f, 0.5f, 0.08f, 0.04f, "Pirate", CMD_LIST_ENTRY, false, ITEM_BUTTON);
	AddButton(0.55f, 0.5f, 0.08f, 0.04f, "Alien", CMD_LIST_ENTRY, false, ITEM_BUTTON);
	for (int f = 0; f < FACTION_COUNT; f++) {
		char header[MENU_TEXT_LENGTH];
		// For example, "Pirate:" with a score of 120 becomes "Pirate:" followed by 120
		// right-aligned in eight columns.
		snprintf(header, sizeof(header), "%s %8d", factionHeader[f], factionScore[f]);
		AddButton(0.8f, rosterTop[f], 0.15f, 0.02f, header, CMD_LABEL, false, ITEM_BUTTON);
		// A count above MAX_CHARACTERS is clamped, so at most three rows are built per faction.
		int count = characterCount[f] > MAX_CHARACTERS ? MAX_CHARACTERS : characterCount[f];
		for (int n = 0; n < count; n++) addRosterEntry(f, n, false);
	}
	AddButton(0.15f, 0.6f, 0.11f, 0.04f, "Char Name", CMD_TEXT_FIELD, false, ITEM_TEXT_BOX);
	AddButton(0.35f, 0.4f, 0.15f, 0.04f, "Create", CMD_CREATE_CHARACTER, false, ITEM_BUTTON);
	AddButton(0.35f, 0.3f, 0.15f, 0.04f, "Delete", CMD_DELETE_CHARACTER, false, ITEM_BUTTON);
	AddButton(0.8f, 0.1f, 0.15f, 0.04f, "Launch", CMD_LAUNCH, false, ITEM_BUTTON);
	AddButton(0.2f, 0.9f, 0.1f, 0.04f, "Back", PAGE_MAIN, false, ITEM_BUTTON);
	// Launch starts grey unless a roster entry is already selected.
	refreshLaunch();
}

static const char* onOff(int v) { return v ? "On" : "Off"; }

void Menu::createOptionMenu() {
	// Null settings pointers fall back to Veteran and mouse look.
	int diff = difficulty ? *difficulty : DIFF_VETERAN;
	int mode = mouseMode ? *mouseMode : MOUSE_LOOK;
	AddButton(0.2f, 0.9f, 0.08f, 0.03f, "Options", PAGE_OPTIONS, false, ITEM_BUTTON);
	AddButton(0.5f, 0.9f, 0.15f, 0.03f, "Difficulty", CMD_LABEL, false, ITEM_BUTTON);
	AddButton(0.8f, 0.9f, 0.1f, 0.03f, diff == DIFF_ROOKIE ? "Rookie" : (diff == DIFF_VETERAN ? "Veteran" : "Ace"),
	          CMD_DIFFICULTY, false, ITEM_BUTTON);
	AddButton(0.5f, 0.825f, 0.15f, 0.03f, "Mouse Type", CMD_LABEL, false, ITEM_BUTTON);
	AddButton(0.8f, 0.825f, 0.1f, 0.03f, mode == MOUSE_LOOK ? "A" : (mode == MOUSE_FOLLOW_OFF ? "B" : "C"),
	          CMD_MOUSE_TYPE, false, ITEM_BUTTON);
	AddButton(0.43f, 0.75f, 0.08f, 0.03f, "Music", CMD_MUSIC, false, ITEM_SLIDER);
	AddButton(0.43f, 0.675f, 0.08f, 0.03f, "Sound", CMD_SOUND, false, ITEM_SLIDER);
	AddButton(0.15f, 0.675f, 0.05f, 0.03f, "Beep", CMD_LABEL, false, ITEM_BUTTON);
	// "B" shows only when a sound system exists and its beepType is zero. Without a sound system
	// the label is "A".
	AddButton(0.25f, 0.675f, 0.03f, 0.03f, (sound && !sound->beepType) ? "B" : "A", CMD_BEEP, false, ITEM_BUTTON);
	AddButton(0.43f, 0.6f, 0.08f, 0.03f, "Mouse", CMD_MOUSE_SENSITIVITY, false, ITEM_SLIDER);
	AddButton(0.43f, 0.525f, 0.08f, 0.03f, "FOV", CMD_FOV, false, ITEM_SLIDER);
	AddButton(0.43f, 0.45f, 0.08f, 0.03f, "Nebulae", CMD_NEBULAE, false, ITEM_SLIDER);
	AddButton(0.2f, 0.525f, 0.1f, 0.03f, "Back", PAGE_MAIN, false, ITEM_BUTTON);
	AddButton(0.5f, 0.375f, 0.15f, 0.03f, "Full Screen", CMD_LABEL, false, ITEM_BUTTON);
	AddButton(0.85f, 0.375f, 0.1f, 0.03f, (fullscreen && *fullscreen == 1) ? "On" : "Off", CMD_FULL_SCREEN, false,
	          ITEM_BUTTON);
	AddButton(0.5f, 0.3f, 0.15f, 0.03f, "Invert Y", CMD_LABEL, false, ITEM_BUTTON);
	AddButton(0.85f, 0.3f, 0.1f, 0.03f, invertY == 1 ? "On" : "Off", CMD_INVERT_Y, false, ITEM_BUTTON);
	AddButton(0.45f, 0.225f, 0.2f, 0.03f, "Occlusion Query", CMD_LABEL, false, ITEM_BUTTON);
	AddButton(0.45f, 0.15f, 0.2f, 0.03f, "Shader Objects", CMD_LABEL, false, ITEM_BUTTON);
	AddButton(0.45f, 0.075f, 0.2f, 0.03f, "Normal Mapping", CMD_LABEL, false, ITEM_BUTTON);
	AddButton(0.85f, 0.225f, 0.07f, 0.03f, onOff(useOcclusionQuery), CMD_OCCLUSION_QUERY, false, ITEM_BUTTON);
	AddButton(0.85f, 0.15f, 0.07f, 0.03f, onOff(useShader), CMD_SHADER_OBJECTS, false, ITEM_BUTTON);
	AddButton(0.85f, 0.075f, 0.07f, 0.03f, onOff(useNormalMapping), CMD_NORMAL_MAPPING, false, ITEM_BUTTON);

	MenuItem* it;
	if ((it = getMenuItem(CMD_SOUND)) && sound) it->value = sound->sfxLevel;
	if ((it = getMenuItem(CMD_MUSIC)) && sound) it->value = sound->musicLevel;
	// Sensitivity is halved onto the track, so 1.5 shows as 0.75.
	if ((it = getMenuItem(CMD_MOUSE_SENSITIVITY)) && mouseSensitivity) it->value = *mouseSensitivity / 2.0f;
	if ((it = getMenuItem(CMD_NEBULAE)) && nebulaeDetail) it->value = *nebulaeDetail;
	if ((it = getMenuItem(CMD_FOV)) && FOV) it->value = fovToSlider(*FOV);
	// Every slider ends in 0..1 whatever its source gave. For example, a sensitivity of 3 would
	// otherwise put the knob past the track.
	for (it = items; it; it = it->next) {
		if (it->type != ITEM_SLIDER) continue;
		if (it->value < 0) it->value = 0;
		if (it->value > 1) it->value = 1;
	}
}

// One field of view scale for both directions: the track spans 45 to 60
// degrees, the same span the drag applies.
float fovToSlider(float fov) {
	// For example, 52.5 degrees gives 0.5, and 30 degrees clamps to 0. sliderToFov(0.5) returns
	// 52.5, so the two functions invert each other inside the span.
	float v = (fov - 45.0f) / 15.0f;
	return v < 0 ? 0 : (v > 1 ? 1 : v);
}

float sliderToFov(float v) { return 15.0f * v + 45.0f; }

// Nineteen rows 0.05 apart from the top. The gamepad page uses the first eighteen.
static const float tableY[19] = {0.95f, 0.9f, 0.85f, 0.8f, 0.75f, 0.7f, 0.65f, 0.6f, 0.55f, 0.5f,
                                 0.45f, 0.4f, 0.35f, 0.3f, 0.25f, 0.2f, 0.15f, 0.1f, 0.05f};

// A three-column table of labels, row by row from the top; empty cells
// are left out.
void Menu::addLabelTable(const char* const (*rows)[3], const float* ys, const float* actionHalfWidths, int count) {
	// Cells sit at x 0.35, 0.6 and 0.85. Only the first column's half width varies per row; the
	// others use 0.1. Every cell is a CMD_LABEL, so none can be hovered or clicked.
	static const float columnX[3] = {0.35f, 0.6f, 0.85f};
	for (int r = 0; r < count; r++)
		for (int c = 0; c < 3; c++) {
			// Both null and "" cells are skipped, so a row may leave gaps in any column.
			if (!rows[r][c] || !rows[r][c][0]) continue;
			float hw = c == 0 ? actionHalfWidths[r] : 0.1f;
			AddButton(columnX[c], ys[r], hw, 0.02f, rows[r][c], CMD_LABEL, false, ITEM_BUTTON);
		}
}

// Back, Ship and x360 are shared by both control pages, so either page can reach the other.
void Menu::addPageButtons() {
	AddButton(0.1f, 0.6f, 0.1f, 0.03f, "Back", PAGE_MAIN, false, ITEM_BUTTON);
	AddButton(0.1f, 0.5f, 0.1f, 0.03f, "Ship", PAGE_CONTROLS, false, ITEM_BUTTON);
	AddButton(0.1f, 0.4f, 0.1f, 0.03f, "x360", PAGE_GAMEPAD, false, ITEM_BUTTON);
}

void Menu::createControlMenu() {
	static const char* const rows[19][3] = {
		{"Pitch Down", "Key Up", "Mouse Down"},
		{"Pitch Up", "Key Down", "Mouse Up"},
		{"Turn Left", "Key Left", "Mouse Left"},
		{"Turn Right", "Key Right", "Mouse Right"},
		{"Roll Left", "Q", ""},
		{"Roll Right", "E", ""},
		{"Accelerate", "W", ""},
		{"Decelerate", "S", ""},
		{"Strafe Left", "A", ""},
		{"Strafe Right", "D", ""},
		{"Fire Laser", "Space", "Mouse Click"},
		{"Fire Missile", "Ctrl", ""},
		{"Shield Laser", "1", ""},
		{"Hull Laser", "2", ""},
		{"Arm/Disarm Missiles", "3", ""},
		{"Switch Piloting", "Tab", ""},
		{"Change Mouse Type", "Num Key", ""},
		{"Change Camera", "Insert", ""},
		{"Zoom In", "", "Right Click"},
	};
	float widths[19];
	// Rows 14 and later, from "Arm/Disarm Missiles" on, have longer action names and get a wider
	// box.
	for (int r = 0; r < 19; r++) widths[r] = r >= 14 ? 0.15f : 0.1f;
	addLabelTable(rows, tableY, widths, 19);
	addPageButtons();
}

void Menu::create360Menu() {
	static const char* const rows[18][3] = {
		{"L Joy", "Move", ""},
		{"R Joy", "Aim", ""},
		{"X", "Action", ""},
		{"A", "", "Jump"},
		{"B", "Fire Missile", ""},
		{"Y", "Next Target", ""},
		{"LB", "Roll Left", ""},
		{"RB", "Roll Right", ""},
		{"L2", "Blue Laser", "Fire Gun"},
		{"R2", "Red Laser", "Fire Gun"},
		{"D Up", "FlashLight", ""},
		{"D Left", "Missile Lck", "Pistol"},
		{"D Right", "", "Plasma"},
		{"D Down", "Mouse Type", ""},
		{"L3", "Change Camera", ""},
		{"R3", "Toggle Mouse", ""},
		{"Back", "Switch Pilot", ""},
		{"Start", "Menu", ""},
	};
	float widths[18];
	for (int r = 0; r < 18; r++) widths[r] = 0.1f;
	addLabelTable(rows, tableY, widths, 18);
	addPageButtons();
}

// ---------------------------------------------------------------------------
// Clicks

static const char* randomName(int faction) {
	switch (faction) {
	case FACTION_SERVICE: return serviceNames[rand() % 10];
	case FACTION_PIRATE: return pirateNames[rand() % 6];
	// Alien and any other faction value draw from the alien pool.
	default: return alienNames[rand() % 8];
	}
}

// Headers and entries are compared by where they settle, so the roster
// reads correctly while the page is still sliding in.
static bool isRosterItem(const MenuItem* it) { return it->posX > 0.7f; }

int Menu::processMouseClick() {
	// Focus is rebuilt on every click. A text box keeps the keyboard only if its field is under
	// the pointer, so a click anywhere else unfocuses all of them.
	focusedItem = nullptr;
	for (MenuItem* it = items; it; it = it->next) {
		if (it->type == ITEM_TEXT_BOX) {
			it->focused = it->fieldHover;
			if (it->focused) focusedItem = it;
		} else if (it->id == CMD_LIST_ENTRY && it->hover) {
			// A chosen character stays chosen when clicked again: losing
			// the choice by a second click would leave Launch with nothing.
			if (it->selected && isRosterItem(it)) continue;
			selectButton(it);
			// Only a selection that selectButton has just turned on suggests a name.
			if (!it->selected) continue;
			MenuItem* nameBox = getMenuItem("Char Name");
			if (!nameBox) continue;
			// A faction's name is only a suggestion: a name the player
			// typed stays, and typing replaces the suggestion.
			if (nameBox->text[0] && !nameBox->placeholder) continue;
			for (int f = 0; f < FACTION_COUNT; f++)
				if (strcmp(it->label, factionButton[f]) == 0) nameBox->setPlaceholder(randomName(f));
		}
	}
	refreshLaunch();
	// With nothing hovered the click returns -1. Ids above CMD_LAST (34) are page ids from 35 to
	// 43. They are kept in pendingPage while the current page collapses, and are still returned to
	// the caller.
	if (!hoveredItem) return -1;
	int id = hoveredItem->id;
	if (id > CMD_LAST) {
		pendingPage = id;
		collapseMenu();
	} else if (id == CMD_CONNECT) {
		// Only the status is set here. The caller acts on the returned CMD_CONNECT.
		connectStatus = CONN_CONNECTING;
	}
	return id;
}

void Menu::switchToMenu(int page) {
	pendingPage = page;
	collapseMenu();
}

void Menu::refreshButtons() {
	// Runs only while the single-player page is shown. It rewrites ids in place when the game mode
	// changes, matching the buttons by label.
	if (!items || items->id != PAGE_SINGLE_PLAYER) return;
	int mode = gameModePtr ? *gameModePtr : MODE_MENU;
	for (MenuItem* it = items; it; it = it->next) {
		if (strstr(it->label, "New Game")) it->id = newGameId(mode);
		if (strstr(it->label, "Save Game")) it->id = mode == MODE_MISSION_MAP ? PAGE_SAVE : CMD_DISABLED;
		if (strstr(it->label, "Exit Mission")) it->id = mode == MODE_PLAY ? CMD_EXIT_MISSION : CMD_DISABLED;
	}
}

// ---------------------------------------------------------------------------
// The roster

void Menu::addCharacter() {
	int faction = -1;
	// The first selected faction button decides the faction. With none selected, or with the
	// faction already at three characters, nothing happens.
	for (int f = 0; f < FACTION_COUNT && faction < 0; f++) {
		MenuItem* button = getMenuItem(factionButton[f]);
		if (button && button->selected) faction = f;
	}
	if (faction < 0) return;
	int count = characterCount[faction];
	if (count >= MAX_CHARACTERS) return;

	// The slot at count is reused. deleteCharacter resets vacated slots to a default Character, so
	// a service character keeps shipType 2 while pirates get 4 and aliens 10.
	Character& c = characters[faction][count];
	const char* typed = getMenuVal("Char Name");
	snprintf(c.name, sizeof(c.name), "%s", typed ? typed : "");
	if (faction == FACTION_PIRATE) c.shipType = 4;
	else if (faction == FACTION_ALIEN) c.shipType = 10;

	// The new row goes below the existing ones at rosterY(faction, count). It is added before the
	// count is raised, because that count is its index.
	addRosterEntry(faction, count, false);
	characterCount[faction] = (unsigned char)(count + 1);
	selectButton(itemCursor);
	refreshLaunch();
}

// Launch is grey while no character is chosen, as a click on it would do
// nothing. Matched by its whole label: a character's may contain the word.
void Menu::refreshLaunch() {
	for (MenuItem* it = items; it; it = it->next)
		if ((it->id == CMD_LAUNCH || it->id == CMD_DISABLED) && strcmp(it->label, "Launch") == 0)
			it->id = findSelectedCharacter(nullptr, nullptr) ? CMD_LAUNCH : CMD_DISABLED;
}

// Finds a faction's entry by position: it must lie between its own header's targetY and the next
// header's, or above -1 for aliens. Its index is the number of roster entries between it and the
// header. For example, a pirate entry at 0.56 has one at 0.62 above it, giving index 1. Returns
// null when the service header is absent, as when the page shows no roster.
MenuItem* Menu::findCharacter(int faction, int index) const {
	if (faction < 0 || faction >= FACTION_COUNT || index < 0) return nullptr;
	MenuItem* headers[FACTION_COUNT];
	for (int f = 0; f < FACTION_COUNT; f++) headers[f] = getMenuItem(factionHeader[f]);
	if (!headers[FACTION_SERVICE] || !headers[faction]) return nullptr;
	// targetY is used rather than posY, so lookups are right while items are still sliding.
	float top = headers[faction]->targetY;
	bool hasBottom = faction < FACTION_ALIEN && headers[faction + 1];
	float bottom = hasBottom ? headers[faction + 1]->targetY : -1.0f;
	for (MenuItem* entry = items; entry; entry = entry->next) {
		if (!isRosterItem(entry) || entry->id != CMD_LIST_ENTRY) continue;
		if (!(entry->targetY < top && entry->targetY > bottom)) continue;
		int n = 0;
		for (MenuItem* it = items; it; it = it->next)
			if (it != entry && isRosterItem(it) && it->id == CMD_LIST_ENTRY && it->targetY < top &&
			    it->targetY > entry->targetY)
				n++;
		if (n == index) return entry;
	}
	return nullptr;
}

// When several roster entries are selected, the last in the chain wins. Either output pointer may
// be null, as refreshLaunch passes.
MenuItem* Menu::findSelectedCharacter(int* faction, int* index) const {
	MenuItem* entry = nullptr;
	for (MenuItem* it = items; it; it = it->next)
		if (it->selected && isRosterItem(it) && it->id == CMD_LIST_ENTRY) entry = it;
	if (!entry) return nullptr;
	int bestFaction = -1;
	float bestDistance = 99.0f, headerY = 0;
	// The faction is the nearest header above the entry. For example, an entry at 0.56 is 0.39
	// below the service header, 0.12 below the pirate header, and above the alien header, so it is
	// pirate.
	for (int f = 0; f < FACTION_COUNT; f++) {
		MenuItem* header = getMenuItem(factionHeader[f]);
		if (!header) continue;
		float d = header->targetY - entry->targetY;
		if (d > 0 && d < bestDistance) {
			bestDistance = d;
			bestFaction = f;
			headerY = header->targetY;
		}
	}
	if (bestFaction < 0) return nullptr;
	// Counts the roster entries between the header and the entry, as findCharacter does, so both
	// functions agree on the index.
	int n = 0;
	for (MenuItem* it = items; it; it = it->next)
		if (it != entry && isRosterItem(it) && it->id == CMD_LIST_ENTRY && it->targetY < headerY &&
		    it->targetY > entry->targetY)
			n++;
	if (faction) *faction = bestFaction;
	if (index) *index = n;
	return entry;
}

void Menu::deleteCharacter(int faction, int index) {
	if (faction < 0 || faction >= FACTION_COUNT) return;
	int count = characterCount[faction];
	if (count > MAX_CHARACTERS) count = MAX_CHARACTERS;
	if (index < 0 || index >= count) return;

	// The page may not show the roster (the client also deletes the
	// launched character during play): the items move only when present.
	MenuItem* entries[MAX_CHARACTERS];
	// The entries are looked up before anything moves, because findCharacter counts by position
	// and the counts would shift once rows start moving.
	for (int i = 0; i < count; i++) entries[i] = findCharacter(faction, i);
	for (int i = index + 1; i < count; i++)
		if (entries[i] && entries[i - 1]) entries[i]->targetY = entries[i - 1]->posY;

	// The array closes the gap the same way the items do, and the freed last slot is reset to the
	// default Character that addCharacter relies on.
	for (int i = index; i + 1 < count; i++) characters[faction][i] = characters[faction][i + 1];
	characters[faction][count - 1] = Character();

	// The deleted row's item is removed only when the roster is shown. The count is lowered
	// whether or not the item existed.
	if (entries[index]) deleteItem(entries[index]);
	characterCount[faction] = (unsigned char)(count - 1);
	refreshLaunch();
}
