// The property panel without a window: the number rules, which kind claims
// the selection, what each kind shows and what Return writes back, and the
// editor's command ids and marker commands.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "Enemy.h"
#include "GameTemplate.h"
#include "LevelMarker.h"
#include "Light.h"
#include "MissionNode.h"
#include "Nebulae.h"
#include "Planet.h"
#include "PropertyPanel.h"
#include "game_tree.h"

using namespace shiptest;

// Each text is read twice: panelNumber takes the longest leading decimal number after spaces ("
// -1.5e2x" gives -150, "12e" gives 12), while panelInteger stops at the first non-digit ("1e2"
// gives 1). Hex, "inf" and "nan" read as 0, and integers beyond int range clamp to INT_MAX or
// INT_MIN.
TEST(PanelNumbers, NumberAndIntegerRules) {
	struct Case {
		const char* text;
		double number;
		int integer;
	} cases[] = {
		{"2.9", 2.9, 2},        {"  -1.5e2x", -150.0, -1}, {"1e2", 100.0, 1},   {"abc", 0.0, 0},
		{"", 0.0, 0},           {".5", 0.5, 0},           {"+7", 7.0, 7},       {"0x10", 0.0, 0},
		{"inf", 0.0, 0},        {"nan", 0.0, 0},          {"12e", 12.0, 12},    {"-", 0.0, 0},
		{"99999999999", 99999999999.0, INT_MAX}, {"-99999999999", -99999999999.0, INT_MIN},
	};
	for (const Case& c : cases) {
		EXPECT_DOUBLE_EQ(c.number, panelNumber(c.text)) << c.text;
		EXPECT_EQ(c.integer, panelInteger(c.text)) << c.text;
	}
	// A null text reads as zero, like an empty one.
	EXPECT_EQ(0, panelInteger(nullptr));
	EXPECT_EQ(0.0, panelNumber(nullptr));
	// Integer members read as numbers: truncated toward zero, held in range.
	EXPECT_EQ(-2, panelTruncated("-2.9"));
	// Read as a number and then truncated, 1e40 is past int range and stops at INT_MAX.
	EXPECT_EQ(INT_MAX, panelTruncated("1e40"));
	// An out-of-range float stops at the largest finite float, not infinity.
	EXPECT_FLOAT_EQ(3.4028235e38f, panelFloat("1e300"));
	// The signed 8-bit allegiance keeps within its range instead of wrapping.
	EXPECT_EQ(127, panelInt8("300"));
	EXPECT_EQ(-128, panelInt8("-1000"));
	// -1.7 truncates toward zero to -1, not down to -2.
	EXPECT_EQ(-1, panelInt8("-1.7"));
}

// A command id that is not a tool maps to tool 0, one that is not a selection maps to select type
// -1, and one outside the platform range maps to platform 0. Platform slots count from 1, so
// ID_PLATFORM_LAST is slot 18.
TEST(EditorCommands, IdsMapToToolsSelectTypesAndModelSlots) {
	struct Case {
		int id, tool, select, platform;
	} cases[] = {
		{ID_MOVE_TOOL, 1, -1, 0},          {ID_SCALE_TOOL, 2, -1, 0},        {ID_TEXTURE_SCALE_TOOL, 3, -1, 0},
		{ID_ROTATE_TOOL, 4, -1, 0},        {ID_SCALE_LEVEL, 0, -1, 0},       {ID_SELECT_ALL, 0, 0, 0},
		{ID_SELECT_SHIPS, 0, 1, 0},        {ID_SELECT_LIGHTS, 0, 2, 0},      {ID_SELECT_MARKERS, 0, 4, 0},
		{ID_SELECT_ENEMIES, 0, 6, 0},      {ID_ADD_PICKUP, 0, -1, 0},        {ID_ADD_PLATFORM, 0, -1, 0},
		{ID_PLATFORM_FIRST, 0, -1, 1},     {ID_PLATFORM_LAST, 0, -1, 18},    {ID_PLATFORM_LAST + 1, 0, -1, 0},
		{ID_SAVE_LEVEL, 0, -1, 0},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(c.tool, editorToolType(c.id)) << c.id;
		EXPECT_EQ(c.select, editorSelectType(c.id)) << c.id;
		EXPECT_EQ(c.platform, editorPlatformIndex(c.id)) << c.id;
	}
	char name[64];
	// The name is whatever follows the last slash or backslash, whichever comes later. Dots stay,
	// and a trailing separator leaves an empty name.
	const char* paths[][2] = {{"Models/crate.obj", "crate.obj"},
	                          {"Models\\sub\\door.obj", "door.obj"},
	                          {"/home/a/b\\c/d.e.obj", "d.e.obj"},
	                          {"plain", "plain"},
	                          {"dir/", ""}};
	for (auto& p : paths) {
		editorFileName(p[0], name, sizeof(name));
		EXPECT_STREQ(p[1], name) << p[0];
	}
}

namespace {

// Map mode with no ship keeps the game in the space view, so the panel reads and writes the solar
// system's selection.
class Panel : public GameTree {
protected:
	void SetUp() override {
		GameTree::SetUp();
		game.player.mode = PLAYER_MAP;	// no ship: the mission-map view edits the space level
		game.player.ship = nullptr;
	}
	void TearDown() override {
		game.solarSystem.Destroy();
		GameTree::TearDown();
	}
	// Fills the captions and values for whatever the game currently has selected.
	PanelTexts read() {
		PanelTexts t;
		panelRead(panelSelection(game), &t);
		return t;
	}
	void write(std::initializer_list<std::pair<int, const char*> > places) {
		const char* texts[PANEL_PLACES];
		// Places a test does not name get an empty text, so each call lists only the places it
		// means to set.
		for (int i = 0; i < PANEL_PLACES; i++) texts[i] = "";
		for (auto& p : places) texts[p.first] = p.second;
		panelWrite(panelSelection(game), texts, game);
	}
};

}  // namespace

// The first kind that claims the selection wins; interior kinds are never
// asked in the space views.
TEST_F(Panel, KindPrecedence) {
	SolarSystem& l = game.solarSystem;
	ASSERT_TRUE(game.spaceView());
	EXPECT_EQ(PANEL_NONE, panelSelection(game).kind);
	Ship* s = l.AddShip("Fighter1.ship", Vector());
	ASSERT_NE(nullptr, s);
	l.selected = s;
	EXPECT_EQ(PANEL_SHIP, panelSelection(game).kind);
	l.selected = l.AddLight(Vector());
	EXPECT_EQ(PANEL_LIGHT, panelSelection(game).kind);
	l.selected = l.addMissionNode(Vector(), "", "");
	EXPECT_EQ(PANEL_NODE, panelSelection(game).kind);
	l.selected = l.AddTrigger(Vector());
	EXPECT_EQ(PANEL_TRIGGER, panelSelection(game).kind);
	l.selected = l.AddNebulae(Vector(), 5, 1, 1, 1);
	EXPECT_EQ(PANEL_NEBULA, panelSelection(game).kind);
	// Guarded because the ship file may define no gun or exhaust positions, and these checks are
	// skipped then.
	if (s->gunCount > 0) {
		l.selected = &s->gunPositions[0];
		EXPECT_EQ(PANEL_MARKER, panelSelection(game).kind);
	}
	if (s->exhaustCount > 0) {
		l.selected = &s->exhaustPositions[0];
		EXPECT_EQ(PANEL_OTHER, panelSelection(game).kind) << "exhaust ports fall to the generic row";
	}
	l.selected = &l.sun;
	EXPECT_EQ(PANEL_OTHER, panelSelection(game).kind);
	// The interior view sees none of the space level's selection.
	Ship* own = l.AddShip("Fighter1.ship", Vector(50, 0, 0));
	game.player.ship = own;
	game.player.mode = PLAYER_WALKING;
	EXPECT_EQ(VIEW_INTERIOR, game.getMode());
	l.selected = s;
	EXPECT_EQ(PANEL_NONE, panelSelection(game).kind);
	// Restores the map state that SetUp established.
	game.player.ship = nullptr;
	game.player.mode = PLAYER_MAP;
}

TEST_F(Panel, ShipShowsItsValuesAndTakesThemBack) {
	SolarSystem& l = game.solarSystem;
	Ship* s = l.AddShip("Fighter1.ship", Vector());
	ASSERT_NE(nullptr, s);
	// The percent sign and non-ASCII letter show the name is copied as text.
	snprintf(s->shipName, sizeof(s->shipName), "%s", "Növa 100%");
	l.selected = s;
	PanelTexts t = read();
	EXPECT_STREQ("allegiance", t.caption[PANEL_P1]);
	EXPECT_STREQ("Ship Name", t.caption[PANEL_N]);
	EXPECT_STREQ("Növa 100%", t.value[PANEL_N]) << "names stand as they are";
	// "300" clamps the 8-bit allegiance to 127, "250.7" truncates to 250 for maxHull, and "2.9"
	// truncates to 2 for aiControlled.
	write({{PANEL_P1, "300"}, {PANEL_P2, "250.7"}, {PANEL_S2, "2.9"}, {PANEL_R2, "0.5"}, {PANEL_N, "Kestrel"},
	       {PANEL_F, "Levels/FighterInterior.txt"}});
	EXPECT_EQ(127, s->allegiance);
	EXPECT_EQ(250, s->maxHull);
	EXPECT_EQ(2, s->aiControlled);
	EXPECT_FLOAT_EQ(0.5f, s->rotForce.y);
	EXPECT_STREQ("Kestrel", s->shipName);
	EXPECT_STREQ("Levels/FighterInterior.txt", s->interiorLevel);
}

TEST_F(Panel, LightPlanetAndGenericRows) {
	SolarSystem& l = game.solarSystem;
	Light* light = l.AddLight(Vector());
	l.selected = light;
	PanelTexts t = read();
	// The light's second row has no caption, yet its value is set to empty so the field is
	// cleared. The file field is left untouched.
	EXPECT_STREQ("timer", t.caption[PANEL_R1]);
	EXPECT_STREQ("", t.caption[PANEL_R2]);
	EXPECT_TRUE(t.valueSet[PANEL_R2]);
	EXPECT_STREQ("", t.value[PANEL_R2]);
	EXPECT_STREQ("lightType", t.caption[PANEL_R3]);
	EXPECT_FALSE(t.valueSet[PANEL_F]) << "the file field keeps its text";
	// The single timer row writes both flickerRange and flickerPeriod.
	write({{PANEL_P1, "1"}, {PANEL_R1, "5"}, {PANEL_R3, "1"}});
	EXPECT_FLOAT_EQ(5.0f, light->flickerRange);
	EXPECT_FLOAT_EQ(5.0f, light->flickerPeriod);
	EXPECT_EQ(1, light->lightType);
	EXPECT_FLOAT_EQ(1.0f, light->colour.x);

	Planet* p = l.AddPlanet("nothing", Vector(), Vector(), Vector(1, 1, 1), 0);
	l.selected = p;
	// S1 alone sets the planet's scale on every axis checked, and a typed position moves both pos
	// and homePos.
	write({{PANEL_P1, "10"}, {PANEL_P2, "20"}, {PANEL_P3, "30"}, {PANEL_S1, "2"}});
	EXPECT_FLOAT_EQ(2.0f, p->scale.y);
	EXPECT_FLOAT_EQ(2.0f, p->scale.z);
	EXPECT_FLOAT_EQ(20.0f, p->pos.y);
	EXPECT_FLOAT_EQ(20.0f, p->homePos.y) << "the editor draws planets at their home position";

	// A generic object goes through setPos: the home position follows, and
	// the tool with it.
	l.deleteObjectList(&l.selection);
	// The sun goes into the selection list so that the tool position follows the typed position.
	l.addToObjectList(&l.selection, &l.sun);
	l.selected = &l.sun;
	t = read();
	EXPECT_STREQ("x Position", t.caption[PANEL_P1]);
	write({{PANEL_P1, "1.25"}, {PANEL_P2, "-3"}, {PANEL_P3, "7"}, {PANEL_S1, "1"}, {PANEL_S2, "1"}, {PANEL_S3, "1"}});
	EXPECT_FLOAT_EQ(-3.0f, l.sun.homePos.y);
	EXPECT_FLOAT_EQ(1.25f, l.toolPos.x);
	l.deleteObjectList(&l.selection);

	// A marker attached to its ship moves its offset by the typed change.
	LevelMarker port;
	// The marker sits at x 10 with offset x 1. Typing 12 moves it by 2, so offset.x becomes 3, and
	// z typed as 0.5 from 0 gives offset.z 1.5.
	port.pos = Vector(10, 0, 0);
	port.offset = Vector(1, 1, 1);
	l.selected = &port;
	write({{PANEL_P1, "12"}, {PANEL_P2, "0"}, {PANEL_P3, "0.5"}, {PANEL_S1, "1"}, {PANEL_S2, "1"}, {PANEL_S3, "1"}});
	EXPECT_FLOAT_EQ(3.0f, port.offset.x);
	EXPECT_FLOAT_EQ(1.5f, port.offset.z);
	// Cleared because port is a local that goes out of scope at the end of the test.
	l.selected = nullptr;
}

TEST_F(Panel, TextMembersAreCutToTheirWidth) {
	SolarSystem& l = game.solarSystem;
	MissionNode* n = l.addMissionNode(Vector(), "", "");
	l.selected = n;
	l.addToObjectList(&l.selection, n);
	// The 400 characters exceed missionFile and voiceFile, so each is cut to its width minus one
	// and stays terminated.
	std::string longText(400, 'q');
	// S1 "1" sets the node's locked flag.
	write({{PANEL_F, longText.c_str()}, {PANEL_N, "Mission 1"}, {PANEL_S1, "1"}, {PANEL_P3, "-12.5"}});
	EXPECT_FLOAT_EQ(-12.5f, n->pos.z);
	EXPECT_FLOAT_EQ(-12.5f, l.toolPos.z) << "the tool follows a typed node position";
	l.deleteObjectList(&l.selection);
	EXPECT_EQ(sizeof(n->missionFile) - 1, strlen(n->missionFile));
	EXPECT_STREQ("Mission 1", n->missionName);
	EXPECT_EQ(1, n->locked);
	Trigger* tr = l.AddTrigger(Vector());
	l.selected = tr;
	// For a trigger, S3 is the voice file, S1 sets bbMax.x and P2 sets homePos.y.
	write({{PANEL_S3, longText.c_str()}, {PANEL_S1, "40"}, {PANEL_P2, "9"}});
	EXPECT_EQ(sizeof(tr->voiceFile) - 1, strlen(tr->voiceFile));
	EXPECT_FLOAT_EQ(40.0f, tr->bbMax.x);
	EXPECT_FLOAT_EQ(9.0f, tr->homePos.y);
}

// In the interior view Add Gun Marker and Add Exhaust Marker reach the
// selected spawn's enemy (and nothing without one); a gun marker's typed
// position moves it in the enemy's frame. The space view leaves the
// interior alone.
TEST_F(Panel, InteriorMarkerCommandsAndTypedMarkerPosition) {
	mkdir("Enemies", 0777);
	// The enemy definition starts with one gun position and no exhaust.
	writeFile("Enemies/w.enemy", "enemyModel: Models/boarder_walker.obj\ngunPosition: 0.5\t0\t1\t1\t1\t1\tpod\n");
	ShipInterior& in = game.interior;
	InteriorEnemySpawn* s = in.AddEnemy("Enemies/w.enemy");
	s->setPos(Vector(2, 0, 3));
	in.selected = s;
	in.addToObjectList(&in.selection, s);
	// Still in the space view, so AddGun leaves the interior enemy unchanged.
	game.AddGun(0);
	EXPECT_EQ(1, in.enemyDefinition(s)->gunCount) << "the space view";

	Ship* own = game.solarSystem.AddShip("Fighter1.ship", Vector(50, 0, 0));
	ASSERT_NE(nullptr, own);
	game.player.ship = own;
	game.player.mode = PLAYER_WALKING;
	ASSERT_EQ(VIEW_INTERIOR, game.getMode());
	// AddGun(0) adds a gun marker and AddGun(1) adds an exhaust marker, taking the counts to 2 and
	// 1.
	game.AddGun(0);
	game.AddGun(1);
	Enemy* e = in.enemyDefinition(s);
	EXPECT_EQ(2, e->gunCount);
	EXPECT_EQ(1, e->exhaustCount);
	in.selected = nullptr;
	game.AddGun(0);
	EXPECT_EQ(2, e->gunCount) << "nothing selected";

	in.deleteObjectList(&in.selection);
	// Selecting the gun marker itself makes it fall to the generic row.
	in.selected = &e->gunMarkers[0];
	in.addToObjectList(&in.selection, in.selected);
	EXPECT_EQ(PANEL_OTHER, panelSelection(game).kind);
	PanelTexts t = read();
	// Spawn x 2 plus marker offset 0.5 shows as 2.5.
	EXPECT_STREQ("2.500000", t.value[PANEL_P1]) << "its place in the interior";
	// Typed (3, 1, 4) less the spawn's (2, 0, 3) leaves the marker offset at (1, 1, 1).
	write({{PANEL_P1, "3"}, {PANEL_P2, "1"}, {PANEL_P3, "4"}, {PANEL_S1, "1"}, {PANEL_S2, "1"}, {PANEL_S3, "1"}});
	EXPECT_FLOAT_EQ(1.0f, e->gunMarkers[0].offset.x);
	EXPECT_FLOAT_EQ(1.0f, e->gunMarkers[0].offset.y);
	EXPECT_FLOAT_EQ(1.0f, e->gunMarkers[0].offset.z);
	EXPECT_FLOAT_EQ(4.0f, in.toolPos.z) << "the tool follows";
	// Clears the interior and returns to the map state that SetUp expects.
	in.Destroy();
	game.player.ship = nullptr;
	game.player.mode = PLAYER_MAP;
}
