/*
 * Drives a Game's input handling without a window: key slots, typed text routed to a focused menu
 * box or to the chat line, menu clicks, menu commands and sliders, and the camera, mouse and
 * overlay toggles. Each test builds a new Game inside a fresh temporary directory, because
 * settings and save slots are written by relative path under cfg/. The fixture saves the global
 * flags before each test and restores them after, because the commands change them. The menu's
 * pointers are wired to the Game's own fields before the main menu is built, so commands and
 * sliders write straight into the Game. page() builds one menu page with each item already at its
 * target position.
 */
#include "Game.h"
#include "Globals.h"
#include "KeyInput.h"
#include "Settings.h"
#include "Ship.h"
#include "../test_files.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

using testfiles::readFile;

// A Game of its own in a fresh working directory (settings are written to
// cfg/cfg.txt by relative path), with the menu wired as Game::Initialize(1)
// wires it but without loading textures.
class GameInput : public ::testing::Test {
protected:
	std::string dir;
	// Holds the start directory, so TearDown can return to it before removing the temporary one.
	char oldDir[4096];
	Game* g = nullptr;
	// Globals that menu commands change, restored in TearDown so later tests start from the same
	// flags.
	int savedMode = 0, savedInvert = 0, savedMouse = 0, savedOcclusion = 0, savedShader = 0, savedNormal = 0;

	void SetUp() override {
		savedMode = gameMode;
		savedInvert = invertY;
		savedMouse = mouseMode;
		savedOcclusion = useOcclusionQuery;
		savedShader = useShader;
		savedNormal = useNormalMapping;
		ASSERT_NE(getcwd(oldDir, sizeof(oldDir)), nullptr);
		// mkdtemp rewrites the XXXXXX in place, so the template must be a writable array, not a
		// literal pointer.
		char tmpl[] = "/tmp/talvok-input-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		ASSERT_EQ(chdir(dir.c_str()), 0);
		g = new Game();
		g->gameModePtr = &gameMode;
		Menu& m = g->menu;
		m.sound = &g->sound;
		m.difficulty = &g->difficulty;
		m.gameModePtr = &gameMode;
		m.mouseSensitivity = &g->player.mouseSensitivity;
		m.FOV = &g->FOV;
		m.nebulaeDetail = &g->solarSystem.nebulaeDetail;
		m.fullscreen = &g->fullscreen;
		m.mouseMode = &mouseMode;
		m.online = &g->online;
		// Every menu pointer must be set before this, since the built items and later commands
		// read and write through them.
		m.createMainMenu(true);
		gameMode = MODE_MENU;
	}
	void TearDown() override {
		delete g;
		gameMode = savedMode;
		invertY = savedInvert;
		mouseMode = savedMouse;
		useOcclusionQuery = savedOcclusion;
		useShader = savedShader;
		useNormalMapping = savedNormal;
		ASSERT_EQ(chdir(oldDir), 0);
		// The path is single-quoted for the shell. It comes from the fixed template, so it holds
		// no quote.
		std::string cmd = "rm -rf '" + dir + "'";
		EXPECT_EQ(system(cmd.c_str()), 0);
	}
	void page(int id) {
		// The old page is deleted first so items from two pages never share the list.
		g->menu.deleteMenu();
		g->menu.buildPage(id);
		// Setting posY to targetY puts every item at its target position.
		for (MenuItem* it = g->menu.items; it; it = it->next) it->posY = it->targetY;
	}
	std::string label(int id) {
		MenuItem* it = g->menu.getMenuItem(id);
		return it ? it->label : "<none>";
	}
};

TEST_F(GameInput, ToggleMenuWritesTheSettingsEachTime) {
	g->overlay = OVERLAY_INVENTORY;
	// The first call returns 0 and keeps the overlay. The second returns 1 and clears the overlay.
	// Both calls write the fifteen-line settings file.
	EXPECT_EQ(g->toggleMenu(), 0);	// the game starts with the menu visible
	EXPECT_EQ(g->overlay, OVERLAY_INVENTORY);
	std::string first = readFile("cfg/cfg.txt");
	int lines = 0;
	for (char c : first) lines += c == '\n';
	EXPECT_EQ(lines, 15);
	g->difficulty = DIFF_ACE;
	EXPECT_EQ(g->toggleMenu(), 1);
	EXPECT_EQ(g->overlay, OVERLAY_NONE);
	// DIFF_ACE is stored as "difficulty: 2".
	EXPECT_NE(readFile("cfg/cfg.txt").find("difficulty: 2\n"), std::string::npos);
}

TEST_F(GameInput, KeySlotsAndHoldCounters) {
	g->player.holdCounters[KEY_ROLL_LEFT] = 7;
	g->keyPress(KEY_ROLL_LEFT, true);
	EXPECT_EQ(g->player.keys[KEY_ROLL_LEFT], 1);
	// A press leaves the hold counter alone, and a release resets it to zero.
	EXPECT_EQ(g->player.holdCounters[KEY_ROLL_LEFT], 7);	// a press keeps the count
	g->keyPress(KEY_ROLL_LEFT, false);
	EXPECT_EQ(g->player.keys[KEY_ROLL_LEFT], 0);
	EXPECT_EQ(g->player.holdCounters[KEY_ROLL_LEFT], 0);
	// Slots outside the fourteen are ignored.
	unsigned char before[KEY_COUNT];
	memcpy(before, g->player.keys, sizeof(before));
	g->keyPress(-1, true);
	g->keyPress(KEY_COUNT, true);
	g->keyPress(1000, false);
	// -1, KEY_COUNT and 1000 all fall outside the slots, so the key array stays byte for byte the
	// same.
	EXPECT_EQ(memcmp(before, g->player.keys, sizeof(before)), 0);
}

TEST_F(GameInput, TypingGoesToTheMenuBoxOrTheChatLine) {
	page(PAGE_MULTI_PLAYER);
	MenuItem* name = g->menu.getMenuItem("Player Name");
	g->menu.focusedItem = name;
	g->menuVisible = true;
	g->chatActive = true;
	for (int code : {'V', 'E', 'X', '1'}) g->addChar(code, false);
	g->addChar('2', true);
	g->addChar(KEYCODE_RETURN, false);
	// Without shift the letters are stored in lower case, and shifted '2' gives a double quote.
	// Return adds nothing. While the menu is visible the focused box takes the text, even with
	// chat active.
	EXPECT_STREQ(name->text, "vex1\"");
	EXPECT_STREQ(g->chatText, "");
	g->removeChar();
	EXPECT_STREQ(name->text, "vex1");

	// With the menu open the chat line neither opens nor closes.
	g->switchCursor();
	EXPECT_TRUE(g->chatActive);

	g->menuVisible = false;
	g->addChar('H', true);
	g->addChar('I', false);
	EXPECT_STREQ(g->chatText, "Hi");
	EXPECT_STREQ(name->text, "vex1");
	g->removeChar();
	EXPECT_STREQ(g->chatText, "H");
	for (int i = 0; i < 300; i++) g->addChar('A', false);
	// The chat line stops at 254 characters however many more are typed.
	EXPECT_EQ(strlen(g->chatText), 254u);
	g->switchCursor();	// closing the line empties it
	EXPECT_FALSE(g->chatActive);
	EXPECT_STREQ(g->chatText, "");
	g->removeChar();
	g->addChar('A', false);	// chat closed, menu closed: nothing takes it
	EXPECT_STREQ(g->chatText, "");
	g->switchCursor();
	EXPECT_TRUE(g->chatActive);
	// Opening the chat line resets cursorBlink to 15.
	EXPECT_EQ(g->cursorBlink, 15);
}

TEST_F(GameInput, MenuClickUsesTheWindowYFromTheTop) {
	g->setWH(950, 650);
	// "Options" at y 0.4 from the bottom: 390 pixels from the top.
	g->setMouse(475, 390);
	EXPECT_EQ(g->checkForMenuClick(), PAGE_OPTIONS);
	EXPECT_EQ(g->menuMouseX, 475);
	EXPECT_EQ(g->menuMouseY, 390);
	g->setMouse(20, 20);
	EXPECT_EQ(g->checkForMenuClick(), -1);
}

TEST_F(GameInput, OptionCommandsCycleSettingsAndLabels) {
	page(PAGE_OPTIONS);
	g->difficulty = DIFF_ROOKIE;
	const char* difficulties[] = {"Veteran", "Ace", "Rookie", "Veteran"};
	const int values[] = {DIFF_VETERAN, DIFF_ACE, DIFF_ROOKIE, DIFF_VETERAN};
	for (int i = 0; i < 4; i++) {
		// Difficulty steps Rookie → Veteran → Ace and wraps back to Rookie. Each step also
		// relabels the item.
		EXPECT_TRUE(g->runMenuCommand(CMD_DIFFICULTY, true, true));
		EXPECT_EQ(g->difficulty, values[i]);
		EXPECT_EQ(label(CMD_DIFFICULTY), difficulties[i]);
	}
	mouseMode = MOUSE_LOOK;
	const char* mice[] = {"B", "C", "A"};
	const int modes[] = {MOUSE_FOLLOW_OFF, MOUSE_FOLLOW_ON, MOUSE_LOOK};
	for (int i = 0; i < 3; i++) {
		// The mouse type steps LOOK → FOLLOW_OFF → FOLLOW_ON → LOOK, labelled B, C, A.
		g->runMenuCommand(CMD_MOUSE_TYPE, true, true);
		EXPECT_EQ(mouseMode, modes[i]);
		EXPECT_EQ(label(CMD_MOUSE_TYPE), mice[i]);
	}
	g->sound.beepType = true;
	g->runMenuCommand(CMD_BEEP, true, true);
	EXPECT_FALSE(g->sound.beepType);
	EXPECT_EQ(label(CMD_BEEP), "B");
	invertY = 0;
	g->runMenuCommand(CMD_INVERT_Y, true, true);
	EXPECT_EQ(invertY, 1);
	EXPECT_EQ(label(CMD_INVERT_Y), "On");
	g->runMenuCommand(CMD_INVERT_Y, true, true);
	EXPECT_EQ(invertY, 0);
	EXPECT_EQ(label(CMD_INVERT_Y), "Off");
	// Quit and a page id both return false here, unlike the settings commands.
	EXPECT_FALSE(g->runMenuCommand(CMD_QUIT, true, true));
	EXPECT_FALSE(g->runMenuCommand(PAGE_MAIN, true, true));
}

TEST_F(GameInput, DetailTogglesFollowTheDriver) {
	page(PAGE_OPTIONS);
	struct Case {
		int id;
		int* flag;
		bool occlusion, shaders;
		int before, after;
		const char* label;
	} cases[] = {
		{CMD_OCCLUSION_QUERY, &useOcclusionQuery, true, true, 1, 0, "Off"},
		{CMD_OCCLUSION_QUERY, &useOcclusionQuery, true, false, 0, 1, "On"},
		{CMD_OCCLUSION_QUERY, &useOcclusionQuery, false, true, 0, 0, "Off"},
		{CMD_SHADER_OBJECTS, &useShader, false, false, 1, 0, "Off"},
		{CMD_SHADER_OBJECTS, &useShader, true, false, 0, 0, "Off"},
		{CMD_SHADER_OBJECTS, &useShader, false, true, 0, 1, "On"},
		{CMD_NORMAL_MAPPING, &useNormalMapping, true, true, 1, 0, "Off"},
		{CMD_NORMAL_MAPPING, &useNormalMapping, true, false, 0, 0, "Off"},
		{CMD_NORMAL_MAPPING, &useNormalMapping, false, true, 0, 1, "On"},
	};
	for (const Case& c : cases) {
		*c.flag = c.before;
		// The label is set to match the starting flag, so the expected label comes from the
		// command alone.
		g->menu.getMenuItem(c.id)->setLabel(c.before ? "On" : "Off");
		// The two flags tell the command whether occlusion queries and shaders are available.
		// Turning a toggle off always works. Turning occlusion on needs the first flag; turning
		// shaders or normal mapping on needs the second.
		g->runMenuCommand(c.id, c.occlusion, c.shaders);
		EXPECT_EQ(*c.flag, c.after) << c.id;
		EXPECT_EQ(label(c.id), c.label) << c.id;
	}
}

TEST_F(GameInput, SlidersChangeSettingsThatReachTheFile) {
	page(PAGE_OPTIONS);
	g->applyMenuSlider(CMD_MUSIC, 0.25f);
	g->applyMenuSlider(CMD_SOUND, 0.8f);
	g->applyMenuSlider(CMD_MOUSE_SENSITIVITY, 0.75f);
	// Slider values run from 0 to 1. A sensitivity slider at 0.75 gives 1.5, and a FOV slider at
	// 1.0 gives 60 degrees.
	g->applyMenuSlider(CMD_FOV, 1.0f);
	g->applyMenuSlider(CMD_NEBULAE, 0.3f);
	g->applyMenuSlider(CMD_LABEL, 0.9f);
	// The label slider and an unknown id leave every checked setting unchanged.
	g->applyMenuSlider(CMD_MUSIC + 1000, 0.9f);
	EXPECT_FLOAT_EQ(g->sound.musicLevel, 0.25f);
	EXPECT_FLOAT_EQ(g->sound.sfxLevel, 0.8f);
	EXPECT_FLOAT_EQ(g->player.mouseSensitivity, 1.5f);
	EXPECT_FLOAT_EQ(g->FOV, 60.0f);
	EXPECT_FLOAT_EQ(g->solarSystem.nebulaeDetail, 0.3f);
	g->applyMenuSlider(CMD_SOUND, 7.0f);	// values outside the track are clamped
	EXPECT_FLOAT_EQ(g->sound.sfxLevel, 1.0f);

	g->toggleMenu();	// closing the menu writes the file
	Settings s;
	ASSERT_TRUE(readSettingsFile("cfg/cfg.txt", &s));
	EXPECT_FLOAT_EQ(s.musicLevel, 0.25f);
	EXPECT_FLOAT_EQ(s.sfxLevel, 1.0f);
	EXPECT_FLOAT_EQ(s.mouseSensitivity, 1.5f);
	EXPECT_FLOAT_EQ(s.FOV, 60.0f);
	EXPECT_FLOAT_EQ(s.nebulaeDetail, 0.3f);

	// Reopening the page shows the stored values.
	page(PAGE_OPTIONS);
	// The page reads back the slider positions from the stored settings: 1.5 sensitivity shows as
	// 0.75, and 60 degrees shows as 1.0.
	EXPECT_FLOAT_EQ(g->menu.getMenuVal(CMD_MUSIC), 0.25f);
	EXPECT_FLOAT_EQ(g->menu.getMenuVal(CMD_FOV), 1.0f);
	EXPECT_FLOAT_EQ(g->menu.getMenuVal(CMD_MOUSE_SENSITIVITY), 0.75f);
}

TEST_F(GameInput, CreativeStartsFreePlay) {
	g->menuVisible = true;
	g->player.steeringSource = 1;
	// Creative enters play mode, hides the menu, marks stage 2 as run, sets steering source 2 and
	// writes the settings file.
	EXPECT_TRUE(g->runMenuCommand(CMD_CREATIVE, true, true));
	EXPECT_EQ(gameMode, MODE_PLAY);
	EXPECT_FALSE(g->menuVisible);
	EXPECT_TRUE(g->isInitialized(2));
	EXPECT_EQ(g->player.steeringSource, 2);
	EXPECT_FALSE(readFile("cfg/cfg.txt").empty());
}

TEST_F(GameInput, SavingASlotClosesTheMenu) {
	page(PAGE_SAVE);
	g->menuVisible = true;
	EXPECT_TRUE(g->runMenuCommand(CMD_SAVE_SLOT2, true, true));
	EXPECT_FALSE(g->menuVisible);
	ASSERT_GT(g->messageCount, 0);
	EXPECT_STREQ(g->messageLines[g->messageCount - 1], "Game Saved");
	// No temporary file is left beside the saved slot.
	EXPECT_FALSE(access("cfg/slot2.txt.tmp", F_OK) == 0);
	EXPECT_NE(readFile("cfg/slot2.txt").find("slotName:"), std::string::npos);
	// A slot never saved says so instead of claiming a load.
	EXPECT_TRUE(g->runMenuCommand(CMD_LOAD_SLOT3, true, true));
	EXPECT_STREQ(g->messageLines[g->messageCount - 1], "Slot 3 is empty");
	EXPECT_TRUE(g->runMenuCommand(CMD_LOAD_SLOT2, true, true));
	EXPECT_STREQ(g->messageLines[g->messageCount - 1], "Game Loaded");
}

TEST_F(GameInput, CreateAndDeleteCommands) {
	bool connected = true;
	// connected is set on the menu before the character page is built.
	g->menu.connected = &connected;
	page(PAGE_CHARACTER);
	g->menu.getMenuItem("Alien")->selected = true;
	g->menu.getMenuItem("Char Name")->setText("Zed");
	g->runMenuCommand(CMD_CREATE_CHARACTER, true, true);
	EXPECT_EQ(g->menu.characterCount[FACTION_ALIEN], 1);
	for (MenuItem* it = g->menu.items; it; it = it->next) it->posY = it->targetY;
	g->runMenuCommand(CMD_DELETE_CHARACTER, true, true);
	EXPECT_EQ(g->menu.characterCount[FACTION_ALIEN], 0);
	EXPECT_STREQ(g->messageLines[g->messageCount - 1], "Deleting Character");
	int before = g->messageCount;
	// With no character selected the delete adds no message.
	g->runMenuCommand(CMD_DELETE_CHARACTER, true, true);	// nothing selected: nothing happens
	EXPECT_EQ(g->messageCount, before);
}

TEST_F(GameInput, CameraMouseModeAndOverlayKeys) {
	g->player.cameraMode = CAMERA_COCKPIT;
	// From the cockpit, the camera cycles through framed, chase and back to cockpit. With the
	// pirate faction chosen, chase goes to framed.
	const int cockpitCycle[] = {CAMERA_FRAMED, CAMERA_CHASE, CAMERA_COCKPIT};
	for (int m : cockpitCycle) {
		g->nextCameraMode();
		EXPECT_EQ(g->player.cameraMode, m);
	}
	g->menu.selectedFaction = FACTION_PIRATE;
	g->player.cameraMode = CAMERA_CHASE;
	g->nextCameraMode();
	EXPECT_EQ(g->player.cameraMode, CAMERA_FRAMED);

	mouseMode = MOUSE_LOOK;
	const char* hints[] = {"Follow Mode Off", "Follow Mode On", "Look Mode"};
	for (const char* h : hints) {
		g->player.hintAge = 50;
		g->cycleMouseMode();
		EXPECT_STREQ(g->player.hintText, h);
		EXPECT_EQ(g->player.hintAge, 0);
	}
	EXPECT_EQ(mouseMode, MOUSE_LOOK);
	mouseMode = 9;
	// A mode outside the three known ones is left as it is.
	g->cycleMouseMode();
	EXPECT_EQ(mouseMode, 9);

	// Without the map available the toggle returns false and the overlay stays none. With it, the
	// overlay cycles inset → full → none.
	EXPECT_FALSE(g->toggleWellMap(false));
	EXPECT_EQ(g->overlay, OVERLAY_NONE);
	EXPECT_TRUE(g->toggleWellMap(true));
	EXPECT_EQ(g->overlay, OVERLAY_WELL_INSET);
	g->toggleWellMap(true);
	EXPECT_EQ(g->overlay, OVERLAY_WELL_FULL);
	g->toggleWellMap(true);
	EXPECT_EQ(g->overlay, OVERLAY_NONE);

	g->toggleInventory();
	EXPECT_EQ(g->overlay, OVERLAY_INVENTORY);
	// The inventory sets scoreFlashTimer to 9999999 while it is open, and closing it resets the
	// timer to zero.
	EXPECT_EQ(g->player.scoreFlashTimer, 9999999);
	g->toggleInventory();
	EXPECT_EQ(g->overlay, OVERLAY_NONE);
	EXPECT_EQ(g->player.scoreFlashTimer, 0);
	g->switchScore();
	EXPECT_EQ(g->overlay, OVERLAY_SCORE);
	g->switchScore();
	EXPECT_EQ(g->overlay, OVERLAY_NONE);

	g->player.missilesArmed = 1;
	// Weapon 3 toggles whether missiles are armed and posts a hint saying which.
	g->switchWeapon(3);
	EXPECT_EQ(g->player.missilesArmed, 0);
	EXPECT_STREQ(g->player.hintText, "Missiles Disarmed");
	g->switchWeapon(3);
	EXPECT_STREQ(g->player.hintText, "Missiles Armed");

	// The editor's bonus: score, a strong shield, both guns full, missiles.
	Ship ship;
	ship.missileAmmo = 0;
	// editorBonus reads the ship's missile ammo, so a local Ship is attached. It is detached right
	// after, before the ship goes out of scope.
	g->player.ship = &ship;
	Body& b = g->player.body;
	g->editorBonus();
	g->player.ship = nullptr;
	EXPECT_EQ(g->menu.factionScore[FACTION_SERVICE], 150000);
	EXPECT_EQ(10000, b.shield);
	EXPECT_EQ(10000, b.maxShield);
	for (HWeapon* w : {&b.plasmaGun, &b.chaingun}) {
		EXPECT_EQ(1, w->owned);
		EXPECT_FLOAT_EQ(200.0f, w->ammo);
	}
	EXPECT_EQ(8, ship.missileAmmo);
	b.switchGun(WEAPON_CHAINGUN);
	EXPECT_EQ(&b.chaingun, b.pendingWeapon);
}

TEST_F(GameInput, ConnectFailureResetsTheOnlineState) {
	g->online = true;
	g->menu.connectStatus = CONN_CONNECTED;
	// A failed connection clears online and the socket and marks the menu's status as failed.
	g->connectFail();
	EXPECT_FALSE(g->online);
	EXPECT_EQ(g->socket, nullptr);
	EXPECT_EQ(g->menu.connectStatus, CONN_FAILED);
}

}  // namespace
