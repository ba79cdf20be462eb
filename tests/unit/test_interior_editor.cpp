// The interior editor headless on a small level: click picking under each
// select type and its toggles, the rubber band, the drag's divisors,
// clipboard, delete (and nothing left pointing at what it freed), flip,
// level scale, the toggles, and an edited level saved and loaded back;
// then the enemies' gun and exhaust markers: added, picked, moved, copied,
// saved with their enemy, and let go of on delete and reload.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>

#include "Body.h"
#include "Enemy.h"
#include "ShipInterior.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

int heldKey = 0;
bool fakeKey(int code) { return heldKey != 0 && code == heldKey; }

// Floor at the origin, a crate at z 20, a light, a bloom, a key, a spawn
// point, the seat and the exit, each alone on its own line along z.
const char* const levelText =
	"pilotMarker: -10\t2\t3\t0.5\t1\t0.5\n"
	"exitMarker: -14\t2\t6\t1\t2\t1\n"
	"Models:\n"
	"Models/floor.obj\n"
	"Models/crate.obj\n"
	"Platforms:\n"
	"0\t0\t0\t0\t0\t0\t0\t1\t1\t1\n"
	"1\t0\t0.5\t20\t0\t0\t0\t1\t1\t1\n"
	"Lights:\n"
	"0\t3\t10\t0.02\t0.1\t0.01\t30\t1\t1\t0.5\t0.25\n"
	"Blooms:\n"
	"6\t3\t10\t2\t0.5\t1\t0.8\t0.6\n"
	"pickUp: Models/key.obj\t-6\t0.5\t10\t0\t0\t4\t0\t0\t0\t1\t1\t1\tkey card\n"
	"Enemy: Enemies/guard.enemy\t10\t0.5\t10\t1\n";

class InteriorEditor : public ShipTree {
protected:
	std::unique_ptr<ShipInterior> level;
	Body body;

	void SetUp() override {
		ShipTree::SetUp();
		mkdir("Levels", 0777);
		writeFile("Models/floor.obj", boxObj(Vector(-5, -0.5f, -5), Vector(5, 0.5f, 5)));
		writeFile("Models/crate.obj", boxObj(Vector(-1, 0, -1), Vector(1, 2, 1)));
		writeFile("Models/key.obj", boxObj(Vector(-0.1f, 0, -0.1f), Vector(0.1f, 0.2f, 0.1f)));
		writeFile("Levels/in.txt", levelText);
		heldKey = 0;
		editorKeyHeld = fakeKey;
		level.reset(new ShipInterior());
		level->Load("Levels/in.txt", &body, "", 0);
		body.editorCamPos = Vector(0, 5, -30);
		body.editorCamYaw = 0;
		body.editorCamPitch = 0;
	}
	void TearDown() override {
		editorKeyHeld = nullptr;
		level.reset();
		ShipTree::TearDown();
	}
	// A click along z through (a, b), from z = -100.
	void click(float a, float b, int key = 0) {
		heldKey = key;
		level->pickRay(Vector(a, b, -100), Vector(a, b, 5000));
		heldKey = 0;
	}
	int selectionSize() { return level->countObjectsInList(level->selection); }
	int count(objectList* l) { return level->countObjectsInList(l); }
	Platform* floor() { return level->platforms; }
	Platform* crate() { return level->platforms->next; }
	int platformCount() {
		int n = 0;
		for (Platform* p = level->platforms; p; p = p->next) n++;
		return n;
	}
	// The camera at editorCamPos looking along +z, 800 x 600.
	EditorView view() {
		EditorView v;
		v.viewport[2] = 800;
		v.viewport[3] = 600;
		v.setPerspective(45, 800.0 / 600.0, 1, 5000);
		v.setLookAt(body.editorCamPos, body.editorCamPos + Vector(0, 0, 1), Vector(0, 1, 0));
		return v;
	}
	void band(float x0, float y0, float x1, float y1, int key = 0) {
		level->boxStart = Vector(x0, y0, 0);
		level->boxEnd = Vector(x1, y1, 0);
		heldKey = key;
		level->boxSelect(view());
		heldKey = 0;
	}
};

}  // namespace

// Each kind under each select type: what a click through it picks.
TEST_F(InteriorEditor, ClickPicksTheKindsItsSelectTypeAllows) {
	struct Target {
		const char* name;
		float x, y;
		GameBase* object;
	} targets[] = {
		{"crate", 0, 1.5f, crate()},
		{"light", 0, 3, level->lights},
		{"bloom", 6, 3, level->blooms},
		{"pickup", -6, 0.6f, level->pickups},
		{"enemy", 10, 2, level->enemySpawns},
		{"pilot", -10, 2, &level->pilotMarker},
		{"exit", -14, 2, &level->exitMarker},
	};
	// Which targets each select type may pick, in the order above.
	const char* const allowed[7] = {"1111111", "1000000", "0100000", "0010000", "0000011", "0001000", "0000100"};
	for (int type = 0; type < 7; type++) {
		level->setSelectType(type);
		for (size_t i = 0; i < sizeof(targets) / sizeof(targets[0]); i++) {
			level->selected = level->lastPicked = nullptr;
			level->deleteObjectList(&level->selection);
			click(targets[i].x, targets[i].y);
			bool picks = allowed[type][i] == '1';
			EXPECT_EQ(picks ? targets[i].object : nullptr, level->selected)
			    << "select type " << type << ", " << targets[i].name;
			EXPECT_EQ(picks ? 1 : 0, selectionSize()) << "select type " << type << ", " << targets[i].name;
		}
	}
}

TEST_F(InteriorEditor, ClickTogglesAndShiftAddsOrRemoves) {
	Light* light = level->lights;
	click(0, 1.5f);
	EXPECT_EQ(crate(), level->selected);
	EXPECT_TRUE(level->pullToolUpdate());
	EXPECT_FLOAT_EQ(level->toolPos.z, 20);
	click(0, 1.5f);
	EXPECT_EQ(nullptr, level->selected) << "a second click takes it out again";
	EXPECT_EQ(0, selectionSize());
	click(0, 1.5f);
	EXPECT_EQ(crate(), level->selected);
	click(0, 3, EDITOR_KEY_SHIFT);
	EXPECT_EQ(light, level->selected);
	EXPECT_EQ(2, selectionSize());
	EXPECT_FLOAT_EQ(level->toolPos.z, 15) << "the tool stands at the mean";
	click(0, 1.5f, EDITOR_KEY_SHIFT);
	EXPECT_EQ(1, selectionSize()) << "Shift takes a selected object out";
	EXPECT_FALSE(level->checkIfSelected(crate()));
	click(50, 50, EDITOR_KEY_SHIFT);
	EXPECT_EQ(nullptr, level->selected) << "Shift on empty space keeps the list, clears selected";
	EXPECT_EQ(1, selectionSize());
	click(50, 50);
	EXPECT_EQ(0, selectionSize());
	// A grabbed handle: the click is the drag's, not a pick.
	click(0, 1.5f);
	level->hoverX = true;
	click(0, 3);
	EXPECT_EQ(crate(), level->selected);
}

TEST_F(InteriorEditor, RubberBandTakesWhatIsInsideAndInFront) {
	click(0, 1.5f);
	level->pullToolUpdate();
	band(100, 100, 105, 500);
	EXPECT_EQ(crate(), level->selected) << "a band 5 pixels wide keeps the selection";
	band(1, 1, 799, 599);
	// Platforms, lights, blooms, pickups, spawn points, seat and exit.
	EXPECT_EQ(8, selectionSize());
	EXPECT_EQ(&level->exitMarker, level->selected) << "the last taken";
	EXPECT_FALSE(level->pullToolUpdate());
	level->setSelectType(ISEL_MARKERS);
	band(1, 1, 799, 599);
	EXPECT_EQ(2, selectionSize()) << "seat and exit, never spawn points";
	// A band just around one corner of the crate: 6 x 6 pixels take it.
	level->setSelectType(ISEL_PLATFORMS);
	double wx, wy, wz;
	ASSERT_TRUE(view().project(crate()->pos + crate()->bbMax, &wx, &wy, &wz));
	band((float)wx - 3, (float)wy - 3, (float)wx + 3, (float)wy + 3);
	ASSERT_EQ(1, selectionSize());
	EXPECT_EQ(crate(), level->selected);
	level->setSelectType(ISEL_ALL);
	// Behind the camera nothing counts, even where it would project.
	body.editorCamPos = Vector(0, 5, 40);
	band(1, 1, 799, 599);
	EXPECT_EQ(0, selectionSize());
}

TEST_F(InteriorEditor, ShiftBandSkipsObjectsHiddenBehindAPlatform) {
	// A wall between the camera and the key.
	writeFile("Models/wall.obj", boxObj(Vector(-3, -3, -0.5f), Vector(3, 3, 0.5f)));
	ASSERT_TRUE(level->LoadPlatform("Models/wall.obj"));
	Platform* wall = crate()->next;
	wall->setPos(Vector(-6, 0.5f, 0));
	wall->recalculate();
	level->setSelectType(ISEL_PICKUPS);
	double wx, wy, wz;
	ASSERT_TRUE(view().project(level->pickups->pos, &wx, &wy, &wz));
	band((float)wx - 10, (float)wy - 10, (float)wx + 10, (float)wy + 10);
	EXPECT_EQ(level->pickups, level->selected);
	band((float)wx - 10, (float)wy - 10, (float)wx + 10, (float)wy + 10, EDITOR_KEY_SHIFT);
	EXPECT_EQ(0, selectionSize());
}

// One pixel of drag reaches the level as 20 units; the interior halves it,
// or divides it by 8 with Space, and the base step halves again with Space.
TEST_F(InteriorEditor, DragDivisorsPerToolAndHandle) {
	struct Case {
		int tool, handle, dx, dy, key;
		float posX, posY, posZ, scaleX;
	} cases[] = {
		{TOOL_MOVE, 1, 20, 0, 0, 0.2f, 0.5f, 20, 1},
		{TOOL_MOVE, 1, 20, 0, EDITOR_KEY_SPACE, 0.02f, 0.5f, 20, 1},
		{TOOL_MOVE, 2, 0, -40, 0, 0, 0.1f, 20, 1},
		{TOOL_MOVE, 3, 20, 0, 0, 0, 0.5f, 20.2f, 1},
		{TOOL_SCALE, 1, 20, 0, 0, 0, 0.5f, 20, 1.1f},
		{TOOL_SCALE, 1, 20, 0, EDITOR_KEY_SHIFT, 0, 0.5f, 20, 1.1f},
	};
	for (const Case& c : cases) {
		Platform* p = crate();
		p->setPos(Vector(0, 0.5f, 20));
		p->scale = Vector(1, 1, 1);
		level->selected = p;
		level->deleteObjectList(&level->selection);
		level->addToObjectList(&level->selection, p);
		level->toolType = c.tool;
		heldKey = c.key;
		level->moveToolOnList(c.handle, c.dx, c.dy);
		heldKey = 0;
		EXPECT_NEAR(p->pos.x, c.posX, 1e-5) << "tool " << c.tool << " handle " << c.handle << " key " << c.key;
		EXPECT_NEAR(p->pos.y, c.posY, 1e-5) << "tool " << c.tool << " handle " << c.handle;
		EXPECT_NEAR(p->pos.z, c.posZ, 1e-5) << "tool " << c.tool << " handle " << c.handle;
		EXPECT_NEAR(p->scale.x, c.scaleX, 1e-5) << "tool " << c.tool << " handle " << c.handle;
		// The box and the world box follow, so bodies collide where it is.
		EXPECT_NEAR(p->bbMax.x, c.scaleX, 1e-5);
		EXPECT_NEAR(p->worldMax.x, p->pos.x + p->bbMax.x, 1e-5);
		EXPECT_NEAR(p->worldMin.z, p->pos.z - 1, 1e-5);
	}
	level->toolType = TOOL_MOVE;
}

TEST_F(InteriorEditor, RotateDragRebuildsThePlatformBox) {
	Platform* p = crate();
	level->selected = p;
	level->addToObjectList(&level->selection, p);
	level->toolType = TOOL_ROTATE;
	// Handle 2 turns about y by dx / 2 * 0.1 degrees: 900 units, 45 degrees.
	level->moveToolOnList(2, 900, 0);
	EXPECT_NEAR(p->rotation.y, 45, 1e-3);
	EXPECT_NEAR(p->bbMax.x, sqrtf(2.0f), 1e-3);
	EXPECT_NEAR(p->bbMin.z, -sqrtf(2.0f), 1e-3);
}

TEST_F(InteriorEditor, PasteDuplicatesOnTheSourcesAndKeepsThemSelected) {
	click(0, 1.5f);
	level->pickups->setPos(Vector(-6, 0.5f, 10));
	// Floor and crate and the light.
	level->addToObjectList(&level->selection, floor());
	level->addToObjectList(&level->selection, level->lights);
	level->Copy();
	level->Paste();
	ASSERT_EQ(4, platformCount());
	Platform* crateCopy = crate()->next;
	EXPECT_EQ(1, crateCopy->modelIndex);
	EXPECT_FLOAT_EQ(crateCopy->pos.z, 20) << "on the source, not stacked";
	EXPECT_FLOAT_EQ(crateCopy->pos.y, 0.5f);
	EXPECT_EQ(2, level->lightCount);
	EXPECT_FLOAT_EQ(level->lights->next->colour.z, 0.25f);
	EXPECT_EQ(3, selectionSize());
	EXPECT_EQ(level->lights, level->selected);
	EXPECT_TRUE(level->checkIfSelected(crate()));
	EXPECT_FALSE(level->checkIfSelected(crateCopy));
	level->Paste();
	EXPECT_EQ(6, platformCount()) << "the clipboard stays";
	EXPECT_EQ(3, level->lightCount);

	// Blooms, pickups and spawn points; the seat is one of a kind.
	level->deleteObjectList(&level->selection);
	for (GameBase* o : {(GameBase*)level->blooms, (GameBase*)level->pickups, (GameBase*)level->enemySpawns,
	                    (GameBase*)&level->pilotMarker})
		level->addToObjectList(&level->selection, o);
	level->Copy();
	level->Paste();
	EXPECT_EQ(2, level->bloomCount);
	ASSERT_NE(nullptr, level->pickups->next);
	EXPECT_STREQ("key card", level->pickups->next->itemName);
	EXPECT_FLOAT_EQ(level->pickups->next->worldMin.x, -6.1f);
	ASSERT_NE(nullptr, level->enemySpawns->next);
	EXPECT_STREQ("Enemies/guard.enemy", level->enemySpawns->next->record.enemyFile);
	EXPECT_EQ(1, level->enemySpawns->next->record.turretSide);
	EXPECT_FLOAT_EQ(level->enemySpawns->next->pos.x, 10);
}

// Delete frees only `selected`; nothing of the editor points at it after.
TEST_F(InteriorEditor, DeleteFreesTheSelectedAndForgetsIt) {
	click(0, 1.5f);
	click(0, 3, EDITOR_KEY_SHIFT);
	level->Copy();
	level->nearestLights[0] = level->lights;
	level->Delete();
	EXPECT_EQ(nullptr, level->lights);
	EXPECT_EQ(0, level->lightCount);
	EXPECT_EQ(nullptr, level->nearestLights[0]);
	EXPECT_EQ(1, selectionSize()) << "the crate stays selected";
	EXPECT_EQ(1, count(level->clipboard));
	EXPECT_EQ(nullptr, level->selected);
	// A paste now duplicates the crate only, and a drag reaches live objects.
	level->Paste();
	EXPECT_EQ(3, platformCount());
	level->moveToolOnList(1, 20, 0);

	struct Kind {
		const char* name;
		GameBase* object;
	} kinds[] = {{"platform", floor()}, {"bloom", level->blooms}, {"pickup", level->pickups},
	             {"enemy", level->enemySpawns}};
	for (const Kind& k : kinds) {
		level->selected = k.object;
		level->addToObjectList(&level->selection, k.object);
		level->Copy();
		level->Delete();
		EXPECT_EQ(nullptr, level->selected) << k.name;
		EXPECT_FALSE(level->objectInList(level->selection, k.object)) << k.name;
		EXPECT_FALSE(level->objectInList(level->clipboard, k.object)) << k.name;
	}
	EXPECT_EQ(2, platformCount());
	EXPECT_EQ(nullptr, level->blooms);
	EXPECT_EQ(0, level->bloomCount);
	EXPECT_EQ(nullptr, level->pickups);
	EXPECT_EQ(nullptr, level->enemySpawns);
	// Markers stay.
	level->selected = &level->pilotMarker;
	level->Delete();
	EXPECT_EQ(&level->pilotMarker, level->selected);
	// A load empties selection and clipboard with the level.
	level->addToObjectList(&level->clipboard, crate());
	level->Load("Levels/in.txt", &body, "", 0);
	EXPECT_EQ(nullptr, level->selected);
	EXPECT_EQ(nullptr, level->selection);
	EXPECT_EQ(nullptr, level->clipboard);
}

TEST_F(InteriorEditor, FlipMirrorsPlatformsAndSeatsTwiceRestores) {
	crate()->setPos(Vector(4, 0.5f, 20));
	level->pilotMarker.setPos(Vector(1, 2, 3));
	level->Flip();
	EXPECT_FLOAT_EQ(level->pilotMarker.pos.x, 3);
	EXPECT_FLOAT_EQ(level->pilotMarker.pos.z, 1);
	EXPECT_FLOAT_EQ(level->pilotMarker.homePos.x, 1) << "homePos stays";
	EXPECT_FLOAT_EQ(level->exitMarker.pos.x, 6);
	EXPECT_FLOAT_EQ(crate()->pos.x, 20);
	EXPECT_FLOAT_EQ(crate()->pos.z, 4);
	EXPECT_FLOAT_EQ(crate()->worldMin.x, 19);
	EXPECT_FLOAT_EQ(level->lights->pos.z, 10) << "lights stay";
	Model* m = level->levelModels[1];
	level->Flip();
	EXPECT_FLOAT_EQ(crate()->pos.x, 4);
	EXPECT_FLOAT_EQ(level->pilotMarker.pos.z, 3);
	EXPECT_EQ(m, level->levelModels[1]);
	Vector lo, hi;
	ASSERT_TRUE(m->vertexBounds(lo, hi));
	EXPECT_FLOAT_EQ(hi.y, 2);
}

TEST_F(InteriorEditor, ScaleLevelHideLadderAndParent) {
	level->scaleLevel(2);
	EXPECT_FLOAT_EQ(crate()->pos.z, 40);
	EXPECT_FLOAT_EQ(crate()->scale.y, 2);
	EXPECT_FLOAT_EQ(level->pilotMarker.pos.x, -20);
	EXPECT_FLOAT_EQ(level->lights->pos.z, 10);

	level->hideSelected();
	level->toggleLadder();
	EXPECT_EQ(1, crate()->visible) << "nothing without a selected platform";
	level->selected = crate();
	level->hideSelected();
	EXPECT_EQ(0, crate()->visible);
	level->hideSelected();
	EXPECT_EQ(1, crate()->visible);
	crate()->isLadder = 5;
	level->toggleLadder();
	EXPECT_EQ(0, crate()->isLadder);
	level->toggleLadder();
	EXPECT_EQ(1, crate()->isLadder);

	EXPECT_FALSE(level->drawParent);
	level->toggleDrawParent();
	EXPECT_TRUE(level->drawParent) << "no parent model: only the flag";
	level->toggleDrawParent();
	snprintf(level->parentShipModel, sizeof(level->parentShipModel), "Models/crate.obj");
	level->toggleDrawParent();
	ASSERT_NE(nullptr, level->parentModel);
	EXPECT_FALSE(level->parentModel->notLoaded);
}

// Added while a platform is selected, a platform stands on it.
TEST_F(InteriorEditor, AddedPlatformStandsOnTheSelectedOne) {
	level->selected = floor();
	Platform* p = level->AddPlatform(2, Vector(1, 1, 1), Vector());
	ASSERT_NE(nullptr, p);
	EXPECT_FLOAT_EQ(p->pos.y, 0.5f);
	EXPECT_FLOAT_EQ(p->worldMin.y, 0.5f);
}

// What the editor changed is what a save writes and a load gives back.
TEST_F(InteriorEditor, EditedLevelSavesAndLoadsBack) {
	crate()->setPos(Vector(3, 1, 18));
	crate()->isLadder = 1;
	level->enemySpawns->setPos(Vector(7, 0.5f, 12));
	level->selected = nullptr;
	level->AddLight(2);
	level->bloomCursor->setPos(Vector(1, 2, 3));
	level->AddEnemy("Enemies/drone.enemy")->setPos(Vector(-3, 0, 4));
	ASSERT_TRUE(level->Save("Levels/out.txt"));
	ShipInterior back;
	Body b;
	back.Load("Levels/out.txt", &b, "", 0);
	Platform* c = back.platforms->next;
	EXPECT_FLOAT_EQ(c->pos.z, 18);
	EXPECT_EQ(1, c->isLadder);
	EXPECT_EQ(2, back.bloomCount);
	ASSERT_NE(nullptr, back.enemySpawns);
	EXPECT_FLOAT_EQ(back.enemySpawns->pos.x, 7);
	ASSERT_NE(nullptr, back.enemySpawns->next);
	EXPECT_STREQ("Enemies/drone.enemy", back.enemySpawns->next->record.enemyFile);
	EXPECT_FLOAT_EQ(back.enemySpawns->next->pos.z, 4);
}

// ------------------------------------------------------------ enemy markers

namespace {

// A spawn of a small enemy with two guns and an exhaust, standing clear of
// the level's other objects at (-20, 0, 40); and a turret file.
class EnemyMarkers : public InteriorEditor {
protected:
	InteriorEnemySpawn* spawn = nullptr;

	void SetUp() override {
		InteriorEditor::SetUp();
		mkdir("Enemies", 0777);
		writeFile("Models/drone.obj", boxObj(Vector(-0.5f, 0, -0.5f), Vector(0.5f, 2, 0.5f)));
		writeFile("Models/exhaust.obj", boxObj(Vector(-0.1f, -0.1f, -1), Vector(0.1f, 0.1f, 0)));
		const char* markers =
			"gunPosition: 0.4\t1\t0.5\t1\t1\t1\tleft\n"
			"gunPosition: -0.4\t1\t0.5\t1\t1\t1\tright\n"
			"exhaustPosition: 0\t1\t-0.5\t0.2\t0.2\t0.3\t0\t180\t0\n";
		writeFile("Enemies/drone.enemy",
		          std::string("enemyModel: Models/drone.obj\nmaxHull: 70\nmaxShield: 0\nfloater: 0\n") + markers +
		              "isTurret: 0\n");
		writeFile("Enemies/turret.enemy",
		          std::string("enemyModel: Models/drone.obj\nmaxHull: 120\n") + markers + "isTurret: 1\n");
		spawn = level->AddEnemy("Enemies/drone.enemy");
		spawn->setPos(Vector(-20, 0, 40));
	}
	Enemy* def() { return level->enemyDefinition(spawn); }
	void selectOnly(GameBase* o) {
		level->deleteObjectList(&level->selection);
		level->selected = o;
		if (o) level->addToObjectList(&level->selection, o);
	}
	static void expectNear(Vector want, Vector got, const std::string& what) {
		EXPECT_NEAR(want.x, got.x, 1e-4) << what;
		EXPECT_NEAR(want.y, got.y, 1e-4) << what;
		EXPECT_NEAR(want.z, got.z, 1e-4) << what;
	}
};

}  // namespace

// Tools 5 and 6 add a marker at the enemy's origin to the selected spawn's
// enemy, after the markers it has; anything else selected adds nothing.
TEST_F(EnemyMarkers, MarkerCommandsAddToTheSelectedEnemyOnly) {
	enum { NOTHING, PLATFORM, OWN_GUN_MARKER, ENEMY };
	struct Case {
		const char* name;
		int select;
		bool adds;
	} cases[] = {
		{"nothing", NOTHING, false},
		{"a platform", PLATFORM, false},
		{"one of its gun markers", OWN_GUN_MARKER, false},
		{"the enemy", ENEMY, true},
	};
	for (int exhaust = 0; exhaust < 2; exhaust++)
		for (const Case& c : cases) {
			std::string what = std::string(c.name) + (exhaust ? ", exhaust" : ", gun");
			// Looked up per case: an add moves the marker arrays.
			GameBase* pick[] = {nullptr, crate(), &def()->gunMarkers[0], spawn};
			selectOnly(pick[c.select]);
			int guns = def()->gunCount, exhausts = def()->exhaustCount;
			EXPECT_EQ(c.adds, level->addMarkerToSelectedEnemy(exhaust)) << what;
			Enemy* e = def();
			EXPECT_EQ(guns + (c.adds && !exhaust), e->gunCount) << what;
			EXPECT_EQ(exhausts + (c.adds && exhaust), e->exhaustCount) << what;
			if (!c.adds) continue;
			const LevelMarker& m = exhaust ? e->exhaustMarkers[e->exhaustCount - 1] : e->gunMarkers[e->gunCount - 1];
			expectNear(Vector(), m.offset, what);
			expectNear(Vector(1, 1, 1), m.scale, what);
			expectNear(spawn->pos, m.homePos, what + ": the tool finds it on the enemy");
			if (exhaust) expectNear(Vector(), m.rotation, what);
			else EXPECT_STREQ("Textures/laser.png", m.laserColor) << what;
			// The markers it had are kept, in place.
			expectNear(Vector(0.4f, 1, 0.5f), e->gunMarkers[0].offset, what);
			EXPECT_STREQ("right", e->gunMarkers[1].laserColor) << what;
			expectNear(Vector(0, 180, 0), e->exhaustMarkers[0].rotation, what);
		}
	// The guns made at load stay: a new mount fires once the file is saved
	// and loaded again.
	EXPECT_EQ(2, def()->weaponCount);
}

// Each spawn's enemy stands at the spawn; its markers are picked under
// the select types that allow them, and a move of the tool or a typed
// position moves a marker in the enemy's frame, whichever way it faces.
TEST_F(EnemyMarkers, MarkersArePickedAndMovedInTheEnemysFrame) {
	struct Pick {
		int type;
		int want;	// 0 nothing, 1 the spawn, 2 its exhaust marker
	} picks[] = {{ISEL_ALL, 2}, {ISEL_MARKERS, 2}, {ISEL_ENEMIES, 1}, {ISEL_PLATFORMS, 0}, {ISEL_PICKUPS, 0}};
	for (const Pick& p : picks) {
		level->setSelectType(p.type);
		selectOnly(nullptr);
		level->lastPicked = nullptr;
		// Along z through the enemy: the exhaust's box, around its tail, is
		// met before the enemy's own.
		click(-20, 1.2f);
		GameBase* want[] = {nullptr, spawn, &def()->exhaustMarkers[0]};
		EXPECT_EQ(want[p.want], level->selected) << "select type " << p.type;
	}
	level->setSelectType(ISEL_ALL);

	struct Frame {
		const char* file;
		int side;
	} frames[] = {{"Enemies/drone.enemy", 0}, {"Enemies/turret.enemy", 2}, {"Enemies/turret.enemy", 4}};
	for (const Frame& f : frames) {
		std::string what = std::string(f.file) + " side " + std::to_string(f.side);
		InteriorEnemySpawn* s = level->AddEnemy(f.file);
		s->setPos(Vector(-30, 4, 50));
		s->record.turretSide = f.side;
		Enemy* e = level->enemyDefinition(s);
		LevelMarker* m = &e->gunMarkers[0];
		Vector was = m->homePos;
		expectNear(e->pos + e->getRotationMatrix() * m->offset, was, what);
		selectOnly(m);
		level->toolType = TOOL_MOVE;
		level->moveToolOnList(1, 40, 0);	// 0.4 along world x
		level->enemyDefinition(s);
		expectNear(was + Vector(0.4f, 0, 0), m->homePos, what + ": dragged");
		EXPECT_NEAR(0.4f, (m->offset - Vector(0.4f, 1, 0.5f)).magnitude(), 1e-4) << what;
		// A position typed in the panel (its generic row writes setPos,
		// then asks for the object to be recalculated).
		m->setPos(Vector(-31, 5, 52));
		level->recalculatePlatform();
		level->enemyDefinition(s);
		expectNear(Vector(-31, 5, 52), m->homePos, what + ": typed");
		// The spawn moved: its markers go with it.
		s->setPos(Vector(-30, 6, 50));
		level->enemyDefinition(s);
		expectNear(Vector(-31, 7, 52), m->homePos, what + ": with its spawn");
	}
}

// "Save Enemy" writes the selected spawn's enemy with the markers the
// editor added and moved, in order; loading the file gives an enemy whose
// guns and markers match. The level's enemy line and its file stay, so
// play goes on as before.
TEST_F(EnemyMarkers, SavedEnemyKeepsTheEditorsMarkersInOrder) {
	selectOnly(nullptr);
	EXPECT_FALSE(level->SaveEnemy("Enemies/none.enemy")) << "no spawn selected";
	selectOnly(&def()->gunMarkers[0]);
	EXPECT_FALSE(level->SaveEnemy("Enemies/none.enemy")) << "a marker is not the enemy";
	struct stat st;
	EXPECT_NE(0, stat("Enemies/none.enemy", &st));

	selectOnly(spawn);
	ASSERT_TRUE(level->addMarkerToSelectedEnemy(0));
	ASSERT_TRUE(level->addMarkerToSelectedEnemy(1));
	selectOnly(&def()->gunMarkers[0]);
	level->moveToolOnList(1, 40, 0);
	selectOnly(spawn);
	ASSERT_TRUE(level->SaveEnemy("Enemies/edited.enemy"));

	Enemy back;
	ASSERT_TRUE(back.Load("Enemies/edited.enemy", level.get()));
	EXPECT_STREQ("Models/drone.obj", back.enemyModel);
	EXPECT_EQ(70, back.maxHull);
	ASSERT_EQ(3, back.gunCount);
	EXPECT_EQ(3, back.weaponCount) << "every marker fires once loaded";
	const Vector guns[3] = {Vector(0.8f, 1, 0.5f), Vector(-0.4f, 1, 0.5f), Vector()};
	const char* names[3] = {"left", "right", "Textures/laser.png"};
	for (int i = 0; i < 3; i++) {
		expectNear(guns[i], back.gunMarkers[i].offset, "gun " + std::to_string(i));
		EXPECT_STREQ(names[i], back.gunMarkers[i].laserColor) << i;
	}
	ASSERT_EQ(2, back.exhaustCount);
	expectNear(Vector(0, 1, -0.5f), back.exhaustMarkers[0].offset, "exhaust 0");
	expectNear(Vector(0, 180, 0), back.exhaustMarkers[0].rotation, "exhaust 0");
	expectNear(Vector(1, 1, 1), back.exhaustMarkers[1].scale, "exhaust 1");

	// Play: the level still names the old file, which still has two guns.
	ASSERT_TRUE(level->Save("Levels/after.txt"));
	ShipInterior played;
	Body b;
	played.Load("Levels/after.txt", &b, "", 0);
	Enemy* live = played.enemies;
	while (live && strcmp(live->enemyFile, "Enemies/drone.enemy") != 0) live = live->next;
	ASSERT_NE(nullptr, live);
	EXPECT_EQ(2, live->gunCount);
	EXPECT_EQ(1, live->exhaustCount);
}

// A pasted spawn carries its source's markers; pasted markers land on
// their sources, and the clipboard keeps reaching live markers although
// each paste moves the array they live in.
TEST_F(EnemyMarkers, CopyAndPasteOfEnemiesAndMarkers) {
	selectOnly(spawn);
	ASSERT_TRUE(level->addMarkerToSelectedEnemy(0));
	def()->gunMarkers[2].offset = Vector(0, 2, 0.5f);
	level->Copy();
	level->Paste();
	InteriorEnemySpawn* copy = spawn->next;
	ASSERT_NE(nullptr, copy);
	Enemy* c = level->enemyDefinition(copy);
	ASSERT_EQ(3, c->gunCount);
	for (int i = 0; i < 3; i++) expectNear(def()->gunMarkers[i].offset, c->gunMarkers[i].offset, "gun " + std::to_string(i));
	EXPECT_EQ(1, c->exhaustCount);
	EXPECT_EQ(spawn, level->selected) << "the source stays selected";

	Enemy* e = def();
	selectOnly(&e->gunMarkers[0]);
	level->addToObjectList(&level->selection, &e->gunMarkers[2]);
	level->addToObjectList(&level->selection, &e->exhaustMarkers[0]);
	level->Copy();
	level->Paste();
	ASSERT_EQ(5, e->gunCount);
	ASSERT_EQ(2, e->exhaustCount);
	expectNear(e->gunMarkers[0].offset, e->gunMarkers[3].offset, "pasted gun 0");
	expectNear(e->gunMarkers[2].offset, e->gunMarkers[4].offset, "pasted gun 2");
	EXPECT_STREQ("left", e->gunMarkers[3].laserColor);
	expectNear(e->exhaustMarkers[0].rotation, e->exhaustMarkers[1].rotation, "pasted exhaust");
	EXPECT_EQ(nullptr, level->selected) << "a marker paste leaves nothing selected";
	GameBase* now[3] = {&e->gunMarkers[0], &e->gunMarkers[2], &e->exhaustMarkers[0]};
	int i = 0;
	for (objectList* n = level->clipboard; n; n = n->next, i++) {
		ASSERT_LT(i, 3);
		EXPECT_EQ(now[i], n->object) << "clipboard " << i;
	}
	i = 0;
	for (objectList* n = level->selection; n; n = n->next, i++) {
		ASSERT_LT(i, 3);
		EXPECT_EQ(now[i], n->object) << "selection " << i;
	}
	// Pasting again reads the clipboard through the moved array.
	level->Paste();
	EXPECT_EQ(7, e->gunCount);
	expectNear(e->gunMarkers[0].offset, e->gunMarkers[5].offset, "second paste");
}

// Deleting a spawn frees its enemy and markers: nothing of the editor
// still reaches them; a level load drops every definition with its spawn.
TEST_F(EnemyMarkers, DeleteAndReloadLeaveNothingPointingAtAnEnemy) {
	Enemy* e = def();
	selectOnly(&e->gunMarkers[1]);
	level->addToObjectList(&level->selection, &e->exhaustMarkers[0]);
	level->addToObjectList(&level->selection, spawn);
	level->Copy();
	level->picked = &e->gunMarkers[0];
	level->lastPicked = &e->exhaustMarkers[0];
	level->selected = spawn;
	level->Delete();
	for (InteriorEnemySpawn* s = level->enemySpawns; s; s = s->next) EXPECT_NE(spawn, s);
	EXPECT_EQ(nullptr, level->selection);
	EXPECT_EQ(nullptr, level->clipboard);
	EXPECT_EQ(nullptr, level->picked);
	EXPECT_EQ(nullptr, level->lastPicked);
	EXPECT_EQ(nullptr, level->selected);
	// What the editor does next touches only live objects.
	level->Paste();
	level->moveToolOnList(1, 20, 0);
	EXPECT_FALSE(level->addMarkerToSelectedEnemy(0));

	InteriorEnemySpawn* other = level->AddEnemy("Enemies/drone.enemy");
	selectOnly(&level->enemyDefinition(other)->gunMarkers[0]);
	level->Copy();
	level->picked = level->lastPicked = level->selected;
	level->Load("Levels/in.txt", &body, "", 0);
	EXPECT_EQ(nullptr, level->selected);
	EXPECT_EQ(nullptr, level->picked);
	EXPECT_EQ(nullptr, level->lastPicked);
	EXPECT_EQ(nullptr, level->selection);
	EXPECT_EQ(nullptr, level->clipboard);
	ASSERT_NE(nullptr, level->enemySpawns);
	EXPECT_EQ(nullptr, level->enemySpawns->definition) << "loaded again when the editor needs it";
}
