/*
 * Page-level tests of the menu. Each page that buildPage makes is compared item by item against
 * its expected labels, ids, types and places, and the tests also check how the pages read slot and
 * address-history files, show settings, lay out the control tables and manage the character
 * roster. The MenuPages fixture runs each test in a new temporary directory with an empty cfg
 * folder. It points the menu's setting pointers at its own fields, so a test changes a setting by
 * assigning the field before build. Roster adds a connected, settled character page with helpers
 * to pick a faction and create characters. Clicks go through CheckForMouseOver and then
 * processMouseClick.
 */
#include "Globals.h"
#include "Menu.h"
#include "SoundSystem.h"
#include "glfont.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// click and the field hit tests use this window size; an item's centre in pixels is posX and posY
// times these.
const int PAGE_W = 950, PAGE_H = 650;

// One expected item: its label, id, item type, x, target y, half width and half height.
struct Expected {
	const char* label;
	int id;
	int type;
	float x, y, hw, hh;
};

// Walks the page's list and the vector in step, so order matters. An extra item stops the walk
// through ASSERT, and the last check catches missing ones. y is checked on targetY, so a page
// still sliding in passes.
void expectPage(const Menu& menu, const std::vector<Expected>& expected) {
	size_t i = 0;
	for (MenuItem* it = menu.items; it; it = it->next, i++) {
		ASSERT_LT(i, expected.size()) << "extra item " << it->label;
		const Expected& e = expected[i];
		EXPECT_STREQ(it->label, e.label) << "item " << i;
		EXPECT_EQ(it->id, e.id) << e.label;
		EXPECT_EQ(it->type, e.type) << e.label;
		EXPECT_FLOAT_EQ(it->posX, e.x) << e.label;
		EXPECT_FLOAT_EQ(it->targetY, e.y) << e.label;
		EXPECT_FLOAT_EQ(it->halfWidth, e.hw) << e.label;
		EXPECT_FLOAT_EQ(it->halfHeight, e.hh) << e.label;
	}
	EXPECT_EQ(i, expected.size());
}

// Runs each test in a fresh directory: the pages read cfg/ files by
// relative path.
class MenuPages : public ::testing::Test {
protected:
	std::string dir;
	// The working directory that TearDown returns to.
	char oldDir[4096];
	// Settings that the menu reads through pointers; the defaults are MODE_MENU, veteran
	// difficulty and look mouse, with no connection.
	int mode = MODE_MENU;
	bool connected = false;
	bool online = false;
	int difficulty = DIFF_VETERAN;
	float sensitivity = 1.0f;
	float fov = 45.0f;
	float nebulae = 0.6f;
	int fullscreen = 0;
	int mouse = MOUSE_LOOK;
	// The menu reads its music and sound levels and its beep type from this object.
	SoundSystem sound;
	Menu menu;

	void SetUp() override {
		ASSERT_NE(getcwd(oldDir, sizeof(oldDir)), nullptr);
		// mkdtemp replaces the X characters with a unique name and creates the directory.
		char tmpl[] = "/tmp/talvok-menu-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		ASSERT_EQ(chdir(dir.c_str()), 0);
		// The slot and history files the pages read live under cfg, which starts empty here.
		mkdir("cfg", 0777);
		menu.connected = &connected;
		menu.online = &online;
		menu.gameModePtr = &mode;
		menu.difficulty = &difficulty;
		menu.mouseSensitivity = &sensitivity;
		menu.FOV = &fov;
		menu.nebulaeDetail = &nebulae;
		menu.fullscreen = &fullscreen;
		menu.mouseMode = &mouse;
		menu.sound = &sound;
	}
	void TearDown() override {
		ASSERT_EQ(chdir(oldDir), 0);
		// The tree is removed only after the old directory is restored, so the test no longer sits
		// inside it.
		std::string cmd = "rm -rf '" + dir + "'";
		EXPECT_EQ(system(cmd.c_str()), 0);
	}
	// Writes the text byte for byte with no newline added, so each test decides exactly how its
	// file ends.
	void write(const char* path, const std::string& text) {
		FILE* f = fopen(path, "wb");
		ASSERT_NE(f, nullptr);
		fwrite(text.data(), 1, text.size(), f);
		fclose(f);
	}
	void build(int page) {
		// Empties the list before building, so a test can switch pages without an animation.
		menu.deleteMenu();
		menu.buildPage(page);
	}
	// Puts every item at its place, as after the slide-in.
	void place() {
		for (MenuItem* it = menu.items; it; it = it->next) it->posY = it->targetY;
	}
	// Clicks an item the way the canvas does: hover at its centre, then click.
	int click(MenuItem* item) {
		// The centre is truncated to whole pixels, which stays inside the item's box at this size.
		menu.CheckForMouseOver((int)(item->posX * PAGE_W), (int)(item->posY * PAGE_H), PAGE_W, PAGE_H, false);
		return menu.processMouseClick();
	}
};

TEST_F(MenuPages, MainPageAtItsPlaces) {
	menu.createMainMenu(true);
	expectPage(menu, {{"SinglePlayer", PAGE_SINGLE_PLAYER, ITEM_BUTTON, 0.5f, 0.6f, 0.15f, 0.04f},
	                  {"MultiPlayer", PAGE_MULTI_PLAYER, ITEM_BUTTON, 0.5f, 0.5f, 0.15f, 0.04f},
	                  {"Options", PAGE_OPTIONS, ITEM_BUTTON, 0.5f, 0.4f, 0.15f, 0.04f},
	                  {"Creative", CMD_CREATIVE, ITEM_BUTTON, 0.5f, 0.3f, 0.15f, 0.04f},
	                  {"Controls", PAGE_CONTROLS, ITEM_BUTTON, 0.5f, 0.2f, 0.15f, 0.04f},
	                  {"Quit Game", CMD_QUIT, ITEM_BUTTON, 0.5f, 0.1f, 0.15f, 0.04f}});
	// createMainMenu(true) starts every item at its target already.
	for (MenuItem* it = menu.items; it; it = it->next) EXPECT_FLOAT_EQ(it->posY, it->targetY);
}

TEST_F(MenuPages, ConnectedMainPageGreysSinglePlayerAndOpensTheCharacterPage) {
	connected = true;
	build(PAGE_MAIN);
	EXPECT_EQ(menu.getMenuItem("SinglePlayer")->id, CMD_DISABLED);
	// Unlike createMainMenu(true), build leaves the items at 0.6 to slide in.
	for (MenuItem* it = menu.items; it; it = it->next) EXPECT_FLOAT_EQ(it->posY, 0.6f);	// sliding in
	// Once connected, the multiplayer page opens with Disconnect and offers the character name
	// field.
	build(PAGE_MULTI_PLAYER);
	EXPECT_STREQ(menu.items->label, "Disconnect");
	EXPECT_NE(menu.getMenuItem("Char Name"), nullptr);
}

TEST_F(MenuPages, SinglePlayerPageFollowsTheGameMode) {
	// New Game starts a campaign from the title only; elsewhere it is grey.
	struct Case {
		int mode, newId, saveId, exitId;
	} cases[] = {{MODE_MENU, CMD_NEW_GAME, CMD_DISABLED, CMD_DISABLED},
	             {MODE_PLAY, CMD_DISABLED, CMD_DISABLED, CMD_EXIT_MISSION},
	             {MODE_MISSION_MAP, CMD_DISABLED, PAGE_SAVE, CMD_DISABLED}};
	// The mode is read through gameModePtr when the page is built, so each case sets it first.
	for (const Case& c : cases) {
		mode = c.mode;
		build(PAGE_SINGLE_PLAYER);
		expectPage(menu, {{"SinglePlayer", PAGE_SINGLE_PLAYER, ITEM_BUTTON, 0.5f, 0.6f, 0.15f, 0.04f},
		                  {"New Game", c.newId, ITEM_BUTTON, 0.5f, 0.5f, 0.15f, 0.04f},
		                  {"Save Game", c.saveId, ITEM_BUTTON, 0.5f, 0.4f, 0.15f, 0.04f},
		                  {"Load Game", PAGE_LOAD, ITEM_BUTTON, 0.5f, 0.3f, 0.15f, 0.04f},
		                  {"Exit Mission", c.exitId, ITEM_BUTTON, 0.5f, 0.2f, 0.15f, 0.04f},
		                  {"Back", PAGE_MAIN, ITEM_BUTTON, 0.2f, 0.5f, 0.1f, 0.04f}});
	}
}

TEST_F(MenuPages, RefreshButtonsOnlyOnSinglePlayerPages) {
	mode = MODE_MENU;
	build(PAGE_SINGLE_PLAYER);
	// refreshButtons reads the mode again for the page already built, here switching to the
	// mission-map ids.
	mode = MODE_MISSION_MAP;
	menu.refreshButtons();
	EXPECT_EQ(menu.getMenuItem("New Game")->id, CMD_DISABLED);
	EXPECT_EQ(menu.getMenuItem("Save Game")->id, PAGE_SAVE);
	EXPECT_EQ(menu.getMenuItem("Exit Mission")->id, CMD_DISABLED);
	mode = MODE_PLAY;
	menu.refreshButtons();
	EXPECT_EQ(menu.getMenuItem("New Game")->id, CMD_DISABLED);
	EXPECT_EQ(menu.getMenuItem("Save Game")->id, CMD_DISABLED);
	EXPECT_EQ(menu.getMenuItem("Exit Mission")->id, CMD_EXIT_MISSION);
	// A grey New Game answers no click.
	place();
	EXPECT_EQ(click(menu.getMenuItem("New Game")), -1);
	mode = MODE_MENU;
	menu.refreshButtons();
	// Back in MODE_MENU, New Game answers its click again without a rebuild.
	EXPECT_EQ(click(menu.getMenuItem("New Game")), CMD_NEW_GAME);

	// On the options page nothing is touched.
	build(PAGE_OPTIONS);
	menu.refreshButtons();
	// On the options page refreshButtons leaves no item disabled.
	EXPECT_EQ(menu.getMenuItem(CMD_DISABLED), nullptr);
	menu.deleteMenu();
	// With an empty list the call must just return.
	menu.refreshButtons();	// no page at all
}

TEST_F(MenuPages, SlotPagesReadTheirNames) {
	write("cfg/slot1.txt", "slotName: Alpha\nnode: 1 0\n");
	// Of the lines that start with the key, the last one wins and only its first word is kept;
	// slot 2 has no file and shows EMPTY.
	write("cfg/slot3.txt", "junk\nslotName: First\n  slotName: Indented\nslotName: Last word\n");
	build(PAGE_LOAD);
	expectPage(menu, {{"Load Game", PAGE_LOAD, ITEM_BUTTON, 0.5f, 0.6f, 0.15f, 0.04f},
	                  {"Slot 1", CMD_LOAD_SLOT1, ITEM_TEXT_BOX, 0.48f, 0.5f, 0.13f, 0.04f},
	                  {"Slot 2", CMD_LOAD_SLOT2, ITEM_TEXT_BOX, 0.48f, 0.4f, 0.13f, 0.04f},
	                  {"Slot 3", CMD_LOAD_SLOT3, ITEM_TEXT_BOX, 0.48f, 0.3f, 0.13f, 0.04f},
	                  {"Back", PAGE_SINGLE_PLAYER, ITEM_BUTTON, 0.2f, 0.5f, 0.1f, 0.04f}});
	EXPECT_STREQ(menu.getMenuItem(CMD_LOAD_SLOT1)->text, "Alpha");
	EXPECT_STREQ(menu.getMenuItem(CMD_LOAD_SLOT2)->text, "EMPTY");
	EXPECT_STREQ(menu.getMenuItem(CMD_LOAD_SLOT3)->text, "Last");	// one word, last line wins
	// The save page shows the same names under save ids.
	build(PAGE_SAVE);
	EXPECT_STREQ(menu.items->label, "Save Game");
	EXPECT_EQ(menu.getMenuItem("Slot 2")->id, CMD_SAVE_SLOT2);
	EXPECT_STREQ(menu.getMenuItem(CMD_SAVE_SLOT1)->text, "Alpha");
	// "Back" on the load page returns to the single-player page.
	EXPECT_EQ(menu.getMenuItem("Back")->id, PAGE_SINGLE_PLAYER);
}

// An empty slot shows "EMPTY" as a stand-in: the name typed over it
// replaces it, while a slot's real name is typed on.
TEST_F(MenuPages, TypingOverAnEmptySlotReplacesThePlaceholder) {
	write("cfg/slot1.txt", "slotName: Alpha\n");
	write("cfg/slot3.txt", "slotName: EMPTY\n");	// a slot really named so
	mode = MODE_MISSION_MAP;
	build(PAGE_SAVE);
	place();
	// Slot 2 has no file, so it shows EMPTY and the first key replaces it; the text Alpha, and a
	// file whose real name is EMPTY, are typed onto.
	struct Case {
		int id;
		const char* typed;
		const char* result;
	} cases[] = {{CMD_SAVE_SLOT2, "pilot1", "pilot1"}, {CMD_SAVE_SLOT1, "2", "Alpha2"}, {CMD_SAVE_SLOT3, "x", "EMPTYx"}};
	for (const Case& c : cases) {
		MenuTextBox* slot = static_cast<MenuTextBox*>(menu.getMenuItem(c.id));
		float x0, x1, y0, y1;
		// Clicks the middle of the rectangle that fieldRect gives, to focus the slot's input
		// field.
		slot->fieldRect(PAGE_W, PAGE_H, &x0, &x1, &y0, &y1);
		menu.CheckForMouseOver((int)((x0 + x1) / 2), (int)((y0 + y1) / 2), PAGE_W, PAGE_H, false);
		menu.processMouseClick();
		ASSERT_EQ(menu.focusedItem, slot);
		for (const char* k = c.typed; *k; k++) menu.addChar(*k);
		EXPECT_STREQ(slot->text, c.result);
	}
	// Backspace takes a stand-in away whole; the next key starts afresh.
	build(PAGE_LOAD);
	MenuItem* empty = menu.getMenuItem(CMD_LOAD_SLOT2);
	empty->removeChar();
	EXPECT_STREQ(empty->text, "");
	empty->addChar('a');
	EXPECT_STREQ(empty->text, "a");
}

TEST_F(MenuPages, LongNamesInFilesAreBounded) {
	std::string name(240, 'n');
	write("cfg/slot2.txt", "slotName: " + name + "\n");
	write("cfg/ipHistory.txt", "playerName: " + name + "\nipAddress: " + std::string(240, '9') + "\n");
	build(PAGE_LOAD);
	// A name read from file keeps all 240 characters on the page.
	EXPECT_EQ(strlen(menu.getMenuItem(CMD_LOAD_SLOT2)->text), 240u);
	build(PAGE_MULTI_PLAYER);
	EXPECT_EQ(strlen(menu.getMenuVal("Player Name")), 240u);
	EXPECT_EQ(strlen(menu.getMenuVal("IP Address")), 240u);

	char small[8];
	// Given eight bytes, readSlotName keeps seven characters and the terminator.
	ASSERT_TRUE(readSlotName("cfg/slot2.txt", small, sizeof(small)));
	EXPECT_STREQ(small, "nnnnnnn");
	// Buffers of five and six bytes keep four name characters and five address characters.
	char n2[5] = "keep", ip[6];
	ASSERT_TRUE(readIpHistory("cfg/ipHistory.txt", n2, sizeof(n2), ip, sizeof(ip)));
	EXPECT_STREQ(n2, "nnnn");
	EXPECT_STREQ(ip, "99999");
}

// The files are read in 255-byte pieces; the tail of a longer line must not
// pass for a line of its own, however much it looks like one.
TEST_F(MenuPages, TailsOfOverlongLinesAreNotLines) {
	const std::string pad(254, 'x');	// exactly one buffer's worth before the tail
	struct Case {
		const char* name;
		std::string slotFile;
		bool found;			// readSlotName's result
		const char* slotName;	// the name read, or what out kept
	};
	// A line longer than one piece is dropped whole: its tail never counts as a key line, a
	// 300-character key line yields nothing, and so does a long line ended by the end of the file.
	// The buffer is written only when a value is found, so on false it still reads keep.
	const Case cases[] = {
		{"tail looks like a key", pad + "slotName: Fake\n", false, "keep"},
		{"real line after the long one", pad + "slotName: Fake\nslotName: Real\n", true, "Real"},
		{"key line itself too long", "slotName: " + std::string(300, 'n') + "\n", false, "keep"},
		{"long line cut short by the end", pad + "slotName: Fake", false, "keep"},
		{"last line without newline", "junk\nslotName: Tail", true, "Tail"},
	};
	for (const Case& c : cases) {
		write("cfg/slot1.txt", c.slotFile);
		char name[64] = "keep";
		EXPECT_EQ(readSlotName("cfg/slot1.txt", name, sizeof(name)), c.found) << c.name;
		EXPECT_STREQ(name, c.slotName) << c.name;
	}

	// The address line here is the tail of a long line and is ignored, so address stays keep; the
	// real player line after a second long line is read.
	write("cfg/ipHistory.txt", pad + "ipAddress: 6.6.6.6\n" + pad + "playerName: Fake\nplayerName: Vex\n");
	char player[32] = "keep", address[32] = "keep";
	ASSERT_TRUE(readIpHistory("cfg/ipHistory.txt", player, sizeof(player), address, sizeof(address)));
	EXPECT_STREQ(player, "Vex");
	EXPECT_STREQ(address, "keep");
}

TEST_F(MenuPages, MultiPlayerPageAndHistory) {
	build(PAGE_MULTI_PLAYER);
	expectPage(menu, {{"MultiPlayer", PAGE_MULTI_PLAYER, ITEM_BUTTON, 0.5f, 0.6f, 0.15f, 0.04f},
	                  {"Player Name", CMD_TEXT_FIELD, ITEM_TEXT_BOX, 0.48f, 0.5f, 0.13f, 0.04f},
	                  {"IP Address", CMD_TEXT_FIELD, ITEM_TEXT_BOX, 0.48f, 0.4f, 0.13f, 0.04f},
	                  {"Connect", CMD_CONNECT, ITEM_BUTTON, 0.5f, 0.3f, 0.15f, 0.04f},
	                  {"Back", PAGE_MAIN, ITEM_BUTTON, 0.2f, 0.5f, 0.1f, 0.04f}});
	// With no history file the name is empty and the address is localhost.
	EXPECT_STREQ(menu.getMenuVal("Player Name"), "");
	EXPECT_STREQ(menu.getMenuVal("IP Address"), "localhost");
	// buildPage points connectItem at the page's Connect button.
	EXPECT_EQ(menu.connectItem, menu.getMenuItem(CMD_CONNECT));

	write("cfg/ipHistory.txt", "playerName: Vex\nipAddress: 10.0.0.7\n");
	// When online, the heading becomes a Disconnect label with id CMD_LABEL, which cannot be
	// clicked.
	online = true;
	build(PAGE_MULTI_PLAYER);
	EXPECT_STREQ(menu.items->label, "Disconnect");
	EXPECT_EQ(menu.items->id, CMD_LABEL);
	EXPECT_STREQ(menu.getMenuVal("Player Name"), "Vex");
	EXPECT_STREQ(menu.getMenuVal("IP Address"), "10.0.0.7");

	// Clicking Connect starts the status animation and hands the command on.
	place();
	MenuItem* connect = menu.getMenuItem(CMD_CONNECT);
	// A click on Connect returns CMD_CONNECT and sets connectStatus to connecting.
	EXPECT_EQ(click(connect), CMD_CONNECT);
	EXPECT_EQ(menu.connectStatus, CONN_CONNECTING);
}

TEST_F(MenuPages, OptionsPageReflectsTheSettings) {
	difficulty = DIFF_ACE;
	mouse = MOUSE_FOLLOW_OFF;
	sound.beepType = false;
	sound.musicLevel = 0.25f;
	sound.sfxLevel = 0.75f;
	sensitivity = 1.5f;
	nebulae = 0.4f;
	fov = 52.5f;
	fullscreen = 1;
	// invertY and the use flags are globals, not fixture fields; they are reset at the end of the
	// test.
	invertY = 1;
	useOcclusionQuery = 0;
	useShader = 1;
	useNormalMapping = 0;
	build(PAGE_OPTIONS);
	// Every item on this page uses the smaller half height of 0.03.
	const float hh = 0.03f;
	expectPage(menu, {{"Options", PAGE_OPTIONS, ITEM_BUTTON, 0.2f, 0.9f, 0.08f, hh},
	                  {"Difficulty", CMD_LABEL, ITEM_BUTTON, 0.5f, 0.9f, 0.15f, hh},
	                  {"Ace", CMD_DIFFICULTY, ITEM_BUTTON, 0.8f, 0.9f, 0.1f, hh},
	                  {"Mouse Type", CMD_LABEL, ITEM_BUTTON, 0.5f, 0.825f, 0.15f, hh},
	                  {"B", CMD_MOUSE_TYPE, ITEM_BUTTON, 0.8f, 0.825f, 0.1f, hh},
	                  {"Music", CMD_MUSIC, ITEM_SLIDER, 0.43f, 0.75f, 0.08f, hh},
	                  {"Sound", CMD_SOUND, ITEM_SLIDER, 0.43f, 0.675f, 0.08f, hh},
	                  {"Beep", CMD_LABEL, ITEM_BUTTON, 0.15f, 0.675f, 0.05f, hh},
	                  {"B", CMD_BEEP, ITEM_BUTTON, 0.25f, 0.675f, 0.03f, hh},
	                  {"Mouse", CMD_MOUSE_SENSITIVITY, ITEM_SLIDER, 0.43f, 0.6f, 0.08f, hh},
	                  {"FOV", CMD_FOV, ITEM_SLIDER, 0.43f, 0.525f, 0.08f, hh},
	                  {"Nebulae", CMD_NEBULAE, ITEM_SLIDER, 0.43f, 0.45f, 0.08f, hh},
	                  {"Back", PAGE_MAIN, ITEM_BUTTON, 0.2f, 0.525f, 0.1f, hh},
	                  {"Full Screen", CMD_LABEL, ITEM_BUTTON, 0.5f, 0.375f, 0.15f, hh},
	                  {"On", CMD_FULL_SCREEN, ITEM_BUTTON, 0.85f, 0.375f, 0.1f, hh},
	                  {"Invert Y", CMD_LABEL, ITEM_BUTTON, 0.5f, 0.3f, 0.15f, hh},
	                  {"On", CMD_INVERT_Y, ITEM_BUTTON, 0.85f, 0.3f, 0.1f, hh},
	                  {"Occlusion Query", CMD_LABEL, ITEM_BUTTON, 0.45f, 0.225f, 0.2f, hh},
	                  {"Shader Objects", CMD_LABEL, ITEM_BUTTON, 0.45f, 0.15f, 0.2f, hh},
	                  {"Normal Mapping", CMD_LABEL, ITEM_BUTTON, 0.45f, 0.075f, 0.2f, hh},
	                  {"Off", CMD_OCCLUSION_QUERY, ITEM_BUTTON, 0.85f, 0.225f, 0.07f, hh},
	                  {"On", CMD_SHADER_OBJECTS, ITEM_BUTTON, 0.85f, 0.15f, 0.07f, hh},
	                  {"Off", CMD_NORMAL_MAPPING, ITEM_BUTTON, 0.85f, 0.075f, 0.07f, hh}});
	EXPECT_FLOAT_EQ(menu.getMenuVal(CMD_MUSIC), 0.25f);
	EXPECT_FLOAT_EQ(menu.getMenuVal(CMD_SOUND), 0.75f);
	// A sensitivity of 1.5 shows as 0.75 on its slider, and an FOV of 52.5 shows as 0.5.
	EXPECT_FLOAT_EQ(menu.getMenuVal(CMD_MOUSE_SENSITIVITY), 0.75f);
	EXPECT_FLOAT_EQ(menu.getMenuVal(CMD_NEBULAE), 0.4f);
	EXPECT_FLOAT_EQ(menu.getMenuVal(CMD_FOV), 0.5f);
	// Resets the globals, which outlive the fixture.
	invertY = 0;
	useOcclusionQuery = useShader = useNormalMapping = 1;
}

TEST_F(MenuPages, OptionLabelsForTheOtherValues) {
	struct Case {
		int difficulty, mouse;
		const char *diffLabel, *mouseLabel;
	} cases[] = {{DIFF_ROOKIE, MOUSE_LOOK, "Rookie", "A"},
	             {DIFF_VETERAN, MOUSE_FOLLOW_ON, "Veteran", "C"},
	             {7, 0, "Ace", "C"}};
	// Difficulty 7 also reads Ace, mouse value 0 reads C, and the default beep type reads A.
	for (const Case& c : cases) {
		difficulty = c.difficulty;
		mouse = c.mouse;
		build(PAGE_OPTIONS);
		EXPECT_STREQ(menu.getMenuItem(CMD_DIFFICULTY)->label, c.diffLabel);
		EXPECT_STREQ(menu.getMenuItem(CMD_MOUSE_TYPE)->label, c.mouseLabel);
		EXPECT_STREQ(menu.getMenuItem(CMD_BEEP)->label, "A");
	}
}

TEST_F(MenuPages, FovSliderSharesOneScale) {
	const float fovs[] = {45.0f, 48.0f, 52.5f, 60.0f};
	// The cases fit slider = (fov - 45) / 15, so 52.5 gives 0.5 and 60 gives 1; each FOV survives
	// the round trip, and 30 and 90 clamp to 0 and 1.
	for (float f : fovs) EXPECT_NEAR(sliderToFov(fovToSlider(f)), f, 1e-4f);
	EXPECT_FLOAT_EQ(fovToSlider(30.0f), 0.0f);
	EXPECT_FLOAT_EQ(fovToSlider(90.0f), 1.0f);
	EXPECT_FLOAT_EQ(sliderToFov(1.0f), 60.0f);
}

TEST_F(MenuPages, ControlAndGamepadTables) {
	build(PAGE_CONTROLS);
	int labels = 0;
	for (MenuItem* it = menu.items; it; it = it->next)
		if (it->id == CMD_LABEL) {
			labels++;
			EXPECT_FLOAT_EQ(it->halfHeight, 0.02f) << it->label;
		}
	// The table labels number 19 + 18 + 6 = 43, all with half height 0.02.
	EXPECT_EQ(labels, 19 + 18 + 6);
	EXPECT_STREQ(menu.items->label, "Pitch Down");
	MenuItem* zoom = menu.getMenuItem("Zoom In");
	EXPECT_FLOAT_EQ(zoom->halfWidth, 0.15f);
	EXPECT_FLOAT_EQ(zoom->targetY, 0.05f);
	EXPECT_FLOAT_EQ(menu.getMenuItem("Roll Right")->halfWidth, 0.1f);
	MenuItem* right = menu.getMenuItem("Right Click");
	EXPECT_FLOAT_EQ(right->posX, 0.85f);
	EXPECT_FLOAT_EQ(right->targetY, 0.05f);
	// The button back to the main page sits at x 0.1 with the taller 0.03 half height, unlike the
	// table labels.
	MenuItem* back = menu.getMenuItem(PAGE_MAIN);
	ASSERT_NE(back, nullptr);
	EXPECT_FLOAT_EQ(back->posX, 0.1f);
	EXPECT_FLOAT_EQ(back->targetY, 0.6f);
	EXPECT_FLOAT_EQ(back->halfHeight, 0.03f);
	// Ship and x360 switch between PAGE_CONTROLS and PAGE_GAMEPAD.
	EXPECT_EQ(menu.getMenuItem("Ship")->id, PAGE_CONTROLS);
	EXPECT_EQ(menu.getMenuItem("x360")->id, PAGE_GAMEPAD);

	build(PAGE_GAMEPAD);
	EXPECT_STREQ(menu.items->label, "L Joy");
	// The table's "Back" is a label; only the button leaves the page.
	place();
	MenuItem* backLabel = menu.getMenuItem("Back");
	EXPECT_EQ(backLabel->id, CMD_LABEL);
	EXPECT_FLOAT_EQ(backLabel->posX, 0.35f);
	// The label named Back answers -1 and starts no page change.
	EXPECT_EQ(click(backLabel), -1);
	EXPECT_EQ(menu.animState, 0);
	MenuItem* backButton = menu.getMenuItem(PAGE_MAIN);
	// The real button starts the change and records PAGE_MAIN as pendingPage.
	EXPECT_EQ(click(backButton), PAGE_MAIN);
	EXPECT_EQ(menu.pendingPage, PAGE_MAIN);
}

// ---------------------------------------------------------------------------
// The roster

class Roster : public MenuPages {
protected:
	// Each roster test starts connected, on a character page that has finished animating.
	void SetUp() override {
		MenuPages::SetUp();
		connected = true;
		build(PAGE_CHARACTER);
		settle();
	}
	void settle() {
		// 200 animate calls end any page change, and the positions are then snapped to their
		// targets so clicks land at exact centres.
		for (int i = 0; i < 200; i++) menu.animate();
		for (MenuItem* it = menu.items; it; it = it->next) it->posY = it->targetY;
	}
	void select(const char* faction) {
		MenuItem* b = menu.getMenuItem(faction);
		ASSERT_NE(b, nullptr);
		// Clicks only when the item is not selected, because a second click would deselect it.
		if (!b->selected) EXPECT_EQ(click(b), CMD_LIST_ENTRY);
	}
	void create(const char* faction, const char* name) {
		select(faction);
		// setText puts the name straight in, without focus or typing.
		menu.getMenuItem("Char Name")->setText(name);
		menu.addCharacter();
		settle();
	}
};

TEST_F(Roster, CharacterPageLayout) {
	// Each score is right-aligned in nine characters after the faction name: Service:        0 is
	// 8 + 9 = 17 characters, and Pirate:     1234 is 7 + 9.
	menu.factionScore[FACTION_PIRATE] = 1234;
	build(PAGE_CHARACTER);
	expectPage(menu, {{"Disconnect", CMD_DISCONNECT, ITEM_BUTTON, 0.2f, 0.1f, 0.15f, 0.04f},
	                  {"Service", CMD_LIST_ENTRY, ITEM_BUTTON, 0.15f, 0.5f, 0.08f, 0.04f},
	                  {"Pirate", CMD_LIST_ENTRY, ITEM_BUTTON, 0.35f, 0.5f, 0.08f, 0.04f},
	                  {"Alien", CMD_LIST_ENTRY, ITEM_BUTTON, 0.55f, 0.5f, 0.08f, 0.04f},
	                  {"Service:        0", CMD_LABEL, ITEM_BUTTON, 0.8f, 0.95f, 0.15f, 0.02f},
	                  {"Pirate:     1234", CMD_LABEL, ITEM_BUTTON, 0.8f, 0.68f, 0.15f, 0.02f},
	                  {"Alien:        0", CMD_LABEL, ITEM_BUTTON, 0.8f, 0.41f, 0.15f, 0.02f},
	                  {"Char Name", CMD_TEXT_FIELD, ITEM_TEXT_BOX, 0.15f, 0.6f, 0.11f, 0.04f},
	                  {"Create", CMD_CREATE_CHARACTER, ITEM_BUTTON, 0.35f, 0.4f, 0.15f, 0.04f},
	                  {"Delete", CMD_DELETE_CHARACTER, ITEM_BUTTON, 0.35f, 0.3f, 0.15f, 0.04f},
	                  {"Launch", CMD_DISABLED, ITEM_BUTTON, 0.8f, 0.1f, 0.15f, 0.04f},	// nothing chosen yet
	                  {"Back", PAGE_MAIN, ITEM_BUTTON, 0.2f, 0.9f, 0.1f, 0.04f}});
}

TEST_F(Roster, FactionButtonsOfferNames) {
	// A fixed seed makes any rand-based choice of name repeat from run to run.
	srand(7);
	select("Pirate");
	std::string name = menu.getMenuVal("Char Name");
	bool known = false;
	// The suggested name must be one of pirateNames.
	for (const char* n : pirateNames) known = known || name == n;
	EXPECT_TRUE(known) << name;
	// A second click deselects and leaves the name.
	EXPECT_EQ(click(menu.getMenuItem("Pirate")), CMD_LIST_ENTRY);
	EXPECT_FALSE(menu.getMenuItem("Pirate")->selected);
	EXPECT_EQ(name, menu.getMenuVal("Char Name"));
	// Selecting Alien deselects Pirate on the same row.
	select("Pirate");
	select("Alien");
	EXPECT_FALSE(menu.getMenuItem("Pirate")->selected);
	name = menu.getMenuVal("Char Name");
	known = false;
	for (const char* n : alienNames) known = known || name == n;
	EXPECT_TRUE(known) << name;
}

// The name field keeps what the player typed: a faction's suggestion only
// fills an empty field or replaces an earlier suggestion, and typing
// replaces a suggestion.
TEST_F(Roster, TypedNamesSurviveTheFactionChoice) {
	// typeName focuses the field by clicking its middle and types through addChar, the way a
	// player does, unlike setText.
	MenuTextBox* field = static_cast<MenuTextBox*>(menu.getMenuItem("Char Name"));
	float x0, x1, y0, y1;
	field->fieldRect(PAGE_W, PAGE_H, &x0, &x1, &y0, &y1);
	auto typeName = [&](const char* name) {
		menu.CheckForMouseOver((int)((x0 + x1) / 2), (int)((y0 + y1) / 2), PAGE_W, PAGE_H, false);
		menu.processMouseClick();
		ASSERT_EQ(menu.focusedItem, field);
		for (const char* k = name; *k; k++) menu.addChar(*k);
	};
	// Typed first, faction afterwards.
	typeName("Vela");
	select("Service");
	EXPECT_STREQ(field->text, "Vela");
	menu.addCharacter();
	EXPECT_STREQ(menu.characters[FACTION_SERVICE][0].name, "Vela");
	settle();

	// Faction first: the suggestion gives way to the typed name.
	field->setText("");
	select("Pirate");
	ASSERT_TRUE(field->placeholder);
	typeName("Kest");
	EXPECT_STREQ(field->text, "Kest");
	select("Alien");	// a typed name stays over a faction change
	EXPECT_STREQ(field->text, "Kest");
	menu.addCharacter();
	EXPECT_STREQ(menu.characters[FACTION_ALIEN][0].name, "Kest");
}

// Launch is grey until a character is chosen, and a chosen character
// stays chosen when clicked again.
TEST_F(Roster, ChosenCharacterStaysChosenAndLaunchFollowsTheChoice) {
	// Launch starts as CMD_DISABLED and answers -1 to a click.
	MenuItem* launch = menu.getMenuItem("Launch");
	EXPECT_EQ(launch->id, CMD_DISABLED);
	EXPECT_EQ(click(launch), -1);
	create("Service", "Launcher");	// a name holding the word changes nothing
	// A new character's entry is selected when created, and that turns Launch on.
	MenuItem* entry = menu.findCharacter(FACTION_SERVICE, 0);
	ASSERT_TRUE(entry->selected);
	EXPECT_EQ(launch->id, CMD_LAUNCH);
	EXPECT_EQ(entry->id, CMD_LIST_ENTRY);
	// A click on a selected character entry leaves it selected, unlike a faction button.
	EXPECT_EQ(click(entry), CMD_LIST_ENTRY);
	EXPECT_TRUE(entry->selected);
	EXPECT_EQ(click(launch), CMD_LAUNCH);
	// A faction button still toggles off on a second click.
	select("Pirate");
	EXPECT_EQ(click(menu.getMenuItem("Pirate")), CMD_LIST_ENTRY);
	EXPECT_FALSE(menu.getMenuItem("Pirate")->selected);
	// Deleting the chosen character leaves nothing to launch.
	menu.deleteCharacter(FACTION_SERVICE, 0);
	EXPECT_EQ(launch->id, CMD_DISABLED);
	// Rebuilt, the page has no choice yet.
	create("Alien", "A0");
	EXPECT_EQ(launch->id, CMD_LAUNCH);
	// A rebuilt page has nothing selected, so Launch is grey.
	build(PAGE_CHARACTER);
	EXPECT_EQ(menu.getMenuItem("Launch")->id, CMD_DISABLED);
}

TEST_F(Roster, CreateNeedsAFactionAndRoom) {
	menu.getMenuItem("Char Name")->setText("Nobody");
	// With no faction selected, addCharacter adds nothing.
	menu.addCharacter();	// nothing selected
	for (int f = 0; f < FACTION_COUNT; f++) EXPECT_EQ(menu.characterCount[f], 0);

	create("Service", "Harlan");
	EXPECT_EQ(menu.characterCount[FACTION_SERVICE], 1);
	EXPECT_STREQ(menu.characters[FACTION_SERVICE][0].name, "Harlan");
	// The Service character gets ship type 2 and a selected entry at y 0.89, labelled with its
	// name and a suffix.
	EXPECT_EQ(menu.characters[FACTION_SERVICE][0].shipType, 2);
	MenuItem* entry = menu.findCharacter(FACTION_SERVICE, 0);
	ASSERT_NE(entry, nullptr);
	EXPECT_STREQ(entry->label, "Harlan - Talvok");
	EXPECT_FLOAT_EQ(entry->targetY, 0.89f);
	EXPECT_TRUE(entry->selected);

	// Alien holds at most 3, so the fourth create adds nothing and no entry appears for it.
	for (int i = 0; i < 4; i++) create("Alien", i == 3 ? "Fourth" : "Xy");
	EXPECT_EQ(menu.characterCount[FACTION_ALIEN], 3);
	EXPECT_EQ(menu.characters[FACTION_ALIEN][0].shipType, 10);
	EXPECT_EQ(menu.getMenuItem("Fourth"), nullptr);
	EXPECT_EQ(menu.findCharacter(FACTION_ALIEN, 3), nullptr);
}

TEST_F(Roster, ThirdPirateSharesTheFactionRow) {
	create("Pirate", "P0");
	create("Pirate", "P1");
	create("Pirate", "P2");
	EXPECT_EQ(menu.characters[FACTION_PIRATE][2].shipType, 4);
	MenuItem* third = menu.findCharacter(FACTION_PIRATE, 2);
	ASSERT_NE(third, nullptr);
	// The third pirate's row falls at 0.5, the row of the faction buttons, so selecting it clears
	// Service and Pirate by the row rule.
	EXPECT_EQ(third->targetY, 0.5f);	// exactly the row of the faction buttons
	MenuItem* service = menu.getMenuItem("Service");
	service->selected = true;
	third->selected = false;
	menu.selectButton(third);
	EXPECT_FALSE(service->selected);
	EXPECT_FALSE(menu.getMenuItem("Pirate")->selected);
}

TEST_F(Roster, FindSelectedAndDeleteClosesTheList) {
	create("Service", "S0");
	create("Pirate", "P0");
	create("Pirate", "P1");
	create("Pirate", "P2");
	create("Alien", "A0");
	menu.characters[FACTION_PIRATE][1].ownsEris = 1;

	int faction = -1, index = -1;
	// Alien A0 was created last, so it is the character selected.
	MenuItem* sel = menu.findSelectedCharacter(&faction, &index);
	ASSERT_NE(sel, nullptr);
	EXPECT_EQ(faction, FACTION_ALIEN);
	EXPECT_EQ(index, 0);

	MenuItem* p0 = menu.findCharacter(FACTION_PIRATE, 0);
	for (MenuItem* it = menu.items; it; it = it->next) it->selected = false;
	// With every selection cleared, selecting p0 makes findSelectedCharacter report pirate 0.
	menu.selectButton(p0);
	ASSERT_EQ(menu.findSelectedCharacter(&faction, &index), p0);
	EXPECT_EQ(faction, FACTION_PIRATE);
	EXPECT_EQ(index, 0);

	MenuItem* p1 = menu.findCharacter(FACTION_PIRATE, 1);
	MenuItem* p2 = menu.findCharacter(FACTION_PIRATE, 2);
	float y0 = p0->posY, y1 = p1->posY;
	// Deleting pirate 0 moves the rest up. P1 becomes index 0 and keeps its ownsEris flag, and
	// each entry moves to the target of the entry above it.
	menu.deleteCharacter(FACTION_PIRATE, 0);
	EXPECT_EQ(menu.characterCount[FACTION_PIRATE], 2);
	EXPECT_FLOAT_EQ(p1->targetY, y0);
	EXPECT_FLOAT_EQ(p2->targetY, y1);
	EXPECT_STREQ(menu.characters[FACTION_PIRATE][0].name, "P1");
	EXPECT_EQ(menu.characters[FACTION_PIRATE][0].ownsEris, 1);
	EXPECT_STREQ(menu.characters[FACTION_PIRATE][1].name, "P2");
	EXPECT_EQ(menu.getMenuItem("P0"), nullptr);
	settle();
	EXPECT_EQ(menu.findCharacter(FACTION_PIRATE, 0), p1);
	EXPECT_EQ(menu.findCharacter(FACTION_PIRATE, 1), p2);
	EXPECT_EQ(menu.findCharacter(FACTION_ALIEN, 0), menu.getMenuItem("A0"));
	EXPECT_EQ(menu.findCharacter(FACTION_SERVICE, 0), menu.getMenuItem("S0 - Talvok"));

	// Nothing selected: nothing found, outputs untouched.
	for (MenuItem* it = menu.items; it; it = it->next) it->selected = false;
	// The outputs are set to 42 first, to show they are written only when something is found.
	faction = index = 42;
	EXPECT_EQ(menu.findSelectedCharacter(&faction, &index), nullptr);
	EXPECT_EQ(faction, 42);
	EXPECT_EQ(index, 42);
}

TEST_F(Roster, DeleteWorksWithoutTheCharacterPage) {
	create("Alien", "A0");
	create("Alien", "A1");
	create("Alien", "A2");
	// Deleting on the main page still edits the character arrays and leaves the page alone.
	build(PAGE_MAIN);	// the roster is not on screen
	menu.deleteCharacter(FACTION_ALIEN, 1);
	EXPECT_EQ(menu.characterCount[FACTION_ALIEN], 2);
	EXPECT_STREQ(menu.characters[FACTION_ALIEN][0].name, "A0");
	EXPECT_STREQ(menu.characters[FACTION_ALIEN][1].name, "A2");
	EXPECT_NE(menu.getMenuItem("Quit Game"), nullptr);	// the page is untouched
	// Out-of-range requests change nothing.
	const int bad[][2] = {{-1, 0}, {3, 0}, {FACTION_ALIEN, 2}, {FACTION_ALIEN, -1}, {FACTION_SERVICE, 0}};
	for (const auto& b : bad) menu.deleteCharacter(b[0], b[1]);
	EXPECT_EQ(menu.characterCount[FACTION_ALIEN], 2);
	EXPECT_EQ(menu.characterCount[FACTION_SERVICE], 0);
	EXPECT_EQ(menu.findCharacter(FACTION_ALIEN, 0), nullptr);	// no headers on this page
}

TEST_F(Roster, LongTypedNamesAreBoundedInTheRoster) {
	select("Service");
	std::string longName(200, 'q');
	menu.getMenuItem("Char Name")->setText(longName.c_str());
	menu.addCharacter();
	// The stored name is cut to CHARACTER_NAME_LENGTH - 1 characters, and the entry label adds the
	// nine-character suffix.
	EXPECT_EQ(strlen(menu.characters[FACTION_SERVICE][0].name), (size_t)CHARACTER_NAME_LENGTH - 1);
	MenuItem* entry = menu.findCharacter(FACTION_SERVICE, 0);
	ASSERT_NE(entry, nullptr);
	EXPECT_EQ(strlen(entry->label), (size_t)CHARACTER_NAME_LENGTH - 1 + strlen(" - Talvok"));
}

// Every label of every page, drawn in the menu's own font, stays inside its
// item's frame at three window sizes: the faction score lines and roster
// rows of the character page are half as high as a button, where a label
// hung from the usual height runs over the frame's top edge. Button labels
// stay inside across too (names as a player gives them; the scores at their
// widest).
TEST_F(MenuPages, LabelsStayInsideTheirFrames) {
	// Reads the menu's font file from the data directory and parses it, with the pixel sheet kept
	// in a separate vector.
	std::ifstream in(std::string(TALVOK_DATA_DIR) + "/Textures/whiterabbit", std::ios::binary);
	std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	GLFONT font;
	std::vector<unsigned char> sheet;
	ASSERT_TRUE(glfParse(bytes.data(), bytes.size(), &font, &sheet));
	connected = true;
	const char* names[FACTION_COUNT][MAX_CHARACTERS] = {
		{"Dovran", "Corwin", "Mirelle"}, {"Kestrel", "Brannoch", "Vex"}, {"Ysolde", "Tarquin", "Oda"}};
	for (int f = 0; f < FACTION_COUNT; f++) {
		// The scores at their widest and a full roster make the character page's labels as long as
		// they can get.
		menu.factionScore[f] = f == 0 ? 99999999 : -9999999;
		menu.characterCount[f] = MAX_CHARACTERS;
		for (int n = 0; n < MAX_CHARACTERS; n++) snprintf(menu.characters[f][n].name, CHARACTER_NAME_LENGTH, "%s", names[f][n]);
	}
	const int pages[] = {PAGE_MAIN, PAGE_SINGLE_PLAYER, PAGE_MULTI_PLAYER, PAGE_CHARACTER, PAGE_OPTIONS,
	                     PAGE_CONTROLS, PAGE_SAVE, PAGE_LOAD};
	const int sizes[][2] = {{950, 650}, {640, 400}, {1920, 1080}, {620, 460}};
	for (int page : pages) {
		build(page);
		place();
		for (const auto& size : sizes) {
			int w = size[0], h = size[1];
			for (MenuItem* it = menu.items; it; it = it->next) {
				if (!it->label[0]) continue;
				// The bottom of the text is its top minus the tallest glyph in the label, scaled
				// for this window height.
				float scale = menuLabelScale(h), tallest = 0.0f;
				for (const char* c = it->label; *c; c++) {
					int index = glfGlyphIndex(&font, *c);
					if (index >= 0 && font.glyphs[index].height > tallest) tallest = font.glyphs[index].height;
				}
				float top = it->labelTop(h, &font), bottom = top - tallest * scale;
				float frameTop = (it->posY + it->halfHeight) * h, frameBottom = (it->posY - it->halfHeight) * h;
				std::string where = std::string(it->label) + " on page " + std::to_string(page) + " at " +
				                    std::to_string(w) + "x" + std::to_string(h);
				// Each label must sit at least one pixel inside its frame at the top and at the
				// bottom.
				EXPECT_LT(top, frameTop - 1.0f) << where;
				EXPECT_GT(bottom, frameBottom + 1.0f) << where;
				// Only ITEM_BUTTON items are also checked across their width.
				if (it->type != ITEM_BUTTON) continue;
				float left = it->labelLeft(w, h, &font), right = left + glfTextWidth(&font, it->label) * scale;
				EXPECT_GT(left, (it->posX - it->halfWidth) * w) << where;
				EXPECT_LT(right, (it->posX + it->halfWidth) * w) << where;
			}
		}
	}
	// Destroys the parsed font.
	glFontDestroy(&font);
}

}  // namespace
