// The space editor headless: click picking and its toggles, the rubber
// band, delete, paste, the docked-ship drag, neutral ships and the docking
// bounds fitted inside a closed hull, with and without the ship's grid.
#include <gtest/gtest.h>

#include "LevelMarker.h"
#include "Light.h"
#include "MissionNode.h"
#include "Nebulae.h"
#include "Planet.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

int heldKey = 0;
bool fakeKey(int code) { return heldKey != 0 && code == heldKey; }

enum { SEL_ALL = 0, SEL_SHIPS = 1, SEL_TRIGGERS = 2, SEL_MARKERS = 4 };

class SpaceEditor : public ShipTree {
protected:
	SolarSystem level;
	void SetUp() override {
		ShipTree::SetUp();
		mkdir("Levels", 0777);
		writeFile("Models/fighter.obj", boxObj(Vector(-2, -1, -3), Vector(2, 1, 3)));
		writeFile("Models/carrier.obj", boxObj(Vector(-40, -15, -80), Vector(40, 15, 80)));
		writeFile("Models/turret.obj", boxObj(Vector(-1, -1, -1), Vector(1, 1, 1)));
		writeFile("Models/hangar.obj", boxObj(Vector(-10, -10, -10), Vector(10, 10, 10)));
		writeFile("Ships/fighter.ship", fixture("fighter.ship"));
		writeFile("Ships/turret.ship", fixture("turret.ship"));
		writeFile("Ships/carrier.ship", fixture("carrier.ship"));
		writeFile("Ships/rock.ship", "shipModel: Models/fighter.obj\n");
		writeFile("Ships/hangar.ship", "shipModel: Models/hangar.obj\ndockingStation: 0\t0\t0\t1\t1\t1\n");
		writeFile("Ships/gunship.ship",
		          "shipModel: Models/fighter.obj\ngunPosition: 1\t0\t0\t1\t1\t1\tTextures/laser.png\t10\t10\t50\n"
		          "gunPosition: -1\t0\t0\t1\t1\t1\tTextures/laser.png\t10\t10\t50\n");
		heldKey = 0;
		editorKeyHeld = fakeKey;
		level.sun.setPos(Vector(0, 5000, 0));
	}
	void TearDown() override {
		editorKeyHeld = nullptr;
		level.Destroy();
		ShipTree::TearDown();
	}
	Ship* ship(const char* file, Vector at) {
		Ship* s = level.AddShip(file, at);
		EXPECT_NE(nullptr, s);
		return s;
	}
	// A click along the line x = a, y = b from z = -100 towards +z.
	void click(float a, float b, int key = 0) {
		heldKey = key;
		level.pickRay(Vector(a, b, -100), Vector(a, b, 5000));
		heldKey = 0;
	}
	int selectionSize() { return level.countObjectsInList(level.selection); }
	int shipCount() {
		int n = 0;
		for (Ship* s = level.shipList; s; s = s->nextShip) n++;
		return n;
	}
};

}  // namespace

TEST_F(SpaceEditor, ClickSelectsTogglesAndShiftAddsOrRemoves) {
	Ship* a = ship("fighter.ship", Vector(0, 0, 20));
	Ship* b = ship("fighter.ship", Vector(20, 0, 40));
	Ship* hidden = ship("fighter.ship", Vector(0, 0, 60));
	level.selected = nullptr;
	level.selectType = SEL_SHIPS;
	click(0, 0);
	EXPECT_EQ(a, level.selected) << "the nearest ship on the ray";
	EXPECT_NE(hidden, level.selected);
	EXPECT_EQ(1, selectionSize());
	EXPECT_TRUE(level.pullToolUpdate());
	click(0, 0);	// the same object again: deselected
	EXPECT_EQ(nullptr, level.selected);
	EXPECT_EQ(0, selectionSize());
	click(0, 0);	// and selected again
	EXPECT_EQ(a, level.selected);
	click(500, 500);	// empty space clears the selection
	EXPECT_EQ(nullptr, level.selected);
	EXPECT_EQ(0, selectionSize());

	click(0, 0);
	click(20, 0, EDITOR_KEY_SHIFT);
	EXPECT_EQ(b, level.selected);
	EXPECT_EQ(2, selectionSize());
	EXPECT_NEAR(10.0f, level.toolPos.x, 1e-4) << "the tool sits at the mean home position";
	click(0, 0, EDITOR_KEY_SHIFT);	// Shift on a selected object takes it out
	EXPECT_EQ(1, selectionSize());
	EXPECT_EQ(b, level.selected);
	click(500, 500, EDITOR_KEY_SHIFT);	// Shift on empty space keeps the list
	EXPECT_EQ(1, selectionSize());
	EXPECT_EQ(nullptr, level.selected);

	// A grabbed handle has priority over picking.
	level.hoverX = true;
	click(0, 0);
	EXPECT_EQ(1, selectionSize());
	EXPECT_EQ(nullptr, level.selected);

	// A handle lit over a level that is then emptied (a load) must not
	// swallow the first click on the new level.
	level.Destroy();
	Ship* fresh = ship("fighter.ship", Vector(0, 0, 20));
	level.selected = nullptr;	// an added ship comes selected
	click(0, 0);
	EXPECT_EQ(fresh, level.selected);
}

TEST_F(SpaceEditor, NodesWinWhateverLiesNearerAndShiftMakesTheSecondEnd) {
	ship("rock.ship", Vector(0, 0, 0));
	MissionNode* far = level.addMissionNode(Vector(0, 0, 300), "", "");
	MissionNode* other = level.addMissionNode(Vector(100, 0, 300), "", "");
	click(0, 0);
	EXPECT_EQ(far, level.selected);
	EXPECT_EQ(far, level.edgeNodeB);
	EXPECT_EQ(nullptr, level.edgeNodeA);
	click(100, 0, EDITOR_KEY_SHIFT);
	EXPECT_EQ(other, level.edgeNodeA);
	EXPECT_EQ(far, level.edgeNodeB);
	level.connectNodes();
	EXPECT_TRUE(far->isConnected(other));
	// A light tested after the node and nearer than it replaces it.
	Light* l = level.AddLight(Vector(0, 0, 100));
	click(0, 0);
	EXPECT_EQ(l, level.selected);
}

TEST_F(SpaceEditor, SelectTypeFiltersWhatAClickCanPick) {
	Ship* gunship = ship("gunship.ship", Vector(0, 0, 50));
	Trigger* t = level.AddTrigger(Vector(0, 0, 200));
	// Gun mounts are picked where the ship holds them in the world.
	LevelMarker* gun = &gunship->gunPositions[0];
	Vector at = gunship->getRotationMatrix() * gun->offset + gunship->pos;
	level.selectType = SEL_TRIGGERS;
	click(0, 0);
	EXPECT_EQ(t, level.selected);
	level.selectType = SEL_MARKERS;
	click(at.x, at.y);
	EXPECT_EQ(gun, level.selected);
	EXPECT_FLOAT_EQ(at.z, gun->homePos.z);
	EXPECT_EQ(gun, level.getSelectedMarker());
	EXPECT_EQ(gunship, level.markerOwner);
	EXPECT_EQ(nullptr, level.getSelectedExhaust());
	click(0, 0);
	EXPECT_NE(gunship, level.selected) << "ships are not pickable with markers only";
	level.selectType = SEL_SHIPS;
	click(0, 0);
	EXPECT_EQ(gunship, level.selected);
}

TEST_F(SpaceEditor, RubberBandTakesShipsButNoTurrets) {
	Ship* carrier = ship("carrier.ship", Vector(0, 0, -400));
	Ship* f = ship("fighter.ship", Vector(0, 0, -100));
	ASSERT_GE(shipCount(), 4);
	EditorView view;
	view.viewport[2] = 800;
	view.viewport[3] = 600;
	view.setPerspective(45, 800.0 / 600.0, 1, 5000);
	view.setLookAt(Vector(0, 0, 0), Vector(0, 0, -1), Vector(0, 1, 0));
	level.boxStart = Vector(10, 10, 0);
	level.boxEnd = Vector(790, 590, 0);
	level.boxSelect(view);
	EXPECT_TRUE(level.objectInList(level.selection, carrier));
	EXPECT_TRUE(level.objectInList(level.selection, f));
	for (Ship* s = level.shipList; s; s = s->nextShip)
		if (s->isTurret) EXPECT_FALSE(level.objectInList(level.selection, s));
	EXPECT_NE(nullptr, level.selected);
	// A small band keeps what is selected.
	level.boxEnd = Vector(15, 300, 0);
	int before = selectionSize();
	level.boxSelect(view);
	EXPECT_EQ(before, selectionSize());
	// With triggers only the band just empties the selection.
	level.selectType = SEL_TRIGGERS;
	level.boxEnd = Vector(790, 590, 0);
	level.boxSelect(view);
	EXPECT_EQ(0, selectionSize());
	EXPECT_EQ(nullptr, level.selected);
}

// Deleting leaves nothing freed in the selection: neither the ship nor its
// markers; nodes stay, nebulae go.
TEST_F(SpaceEditor, DeleteDropsTheShipAndItsMarkersFromTheSelection) {
	Ship* gunship = ship("gunship.ship", Vector(0, 0, 50));
	Ship* other = ship("fighter.ship", Vector(0, 0, 80));
	level.addToObjectList(&level.selection, &gunship->gunPositions[1]);
	level.addToObjectList(&level.selection, other);
	level.addToObjectList(&level.selection, gunship);
	level.selected = gunship;
	level.lastPicked = &gunship->gunPositions[0];
	level.markedShip = gunship;
	level.Delete();
	EXPECT_EQ(1, shipCount());
	EXPECT_EQ(nullptr, level.selected);
	EXPECT_EQ(nullptr, level.lastPicked);
	EXPECT_EQ(nullptr, level.markedShip);
	ASSERT_EQ(1, selectionSize());
	EXPECT_EQ(other, level.selection->object);

	MissionNode* node = level.addMissionNode(Vector(), "", "");
	level.selected = node;
	level.Delete();
	EXPECT_EQ(node, level.selected) << "nodes are not deleted";
	Nebulae* n = level.AddNebulae(Vector(), 10, 5, 10, 10);
	level.selected = n;
	level.addToObjectList(&level.selection, n);
	level.Delete();
	EXPECT_EQ(nullptr, level.nebulaList);
	EXPECT_FALSE(level.objectInList(level.selection, n));
	Planet* p = level.AddPlanet("nothing", Vector(), Vector(), Vector(1, 1, 1), 0);
	level.selected = p;
	level.Delete();
	EXPECT_EQ(p, level.selected) << "planets stay";
}

TEST_F(SpaceEditor, PasteDuplicatesEverySelectedShipOnItsPlace) {
	Ship* a = ship("fighter.ship", Vector(0, 0, 20));
	Ship* b = ship("fighter.ship", Vector(30, 5, 40));
	a->allegiance = 3;
	a->maxHull = 777;
	level.deleteObjectList(&level.selection);
	level.addToObjectList(&level.selection, a);
	level.addToObjectList(&level.selection, b);
	level.Paste();
	EXPECT_EQ(4, shipCount());
	EXPECT_EQ(2, selectionSize());
	EXPECT_EQ(a, level.selection->object);
	Ship* last = level.getSelectedShip();
	ASSERT_NE(nullptr, last);
	EXPECT_NE(a, last);
	EXPECT_NE(b, last);
	EXPECT_FLOAT_EQ(30.0f, last->pos.x);
	int copiesOfA = 0;
	for (Ship* s = level.shipList; s; s = s->nextShip)
		if (s != a && s->pos.z == 20.0f && s->allegiance == 3 && s->maxHull == 777) copiesOfA++;
	EXPECT_EQ(1, copiesOfA);
	// Copy adds no buffer: pasting again duplicates the selection again.
	level.Copy();
	level.Paste();
	EXPECT_EQ(6, shipCount());
}

// Pasting gun mounts reallocates the ship's array under the selection; the
// walk and the selection go on with live markers.
TEST_F(SpaceEditor, PastedGunMountsGetNoCannonAndBecomeTheSelection) {
	Ship* s = ship("gunship.ship", Vector());
	ASSERT_EQ(2, s->gunCount);
	int lasers = s->laserCount;
	s->gunPositions[1].setLaserColor("Textures/laser_red.png");
	s->gunPositions[1].scale = Vector(2, 3, 4);
	level.deleteObjectList(&level.selection);
	level.addToObjectList(&level.selection, &s->gunPositions[0]);
	level.addToObjectList(&level.selection, &s->gunPositions[1]);
	level.Paste();
	EXPECT_EQ(4, s->gunCount);
	EXPECT_EQ(lasers, s->laserCount);
	ASSERT_EQ(1, selectionSize());
	EXPECT_EQ(&s->gunPositions[3], level.selected);
	EXPECT_EQ(&s->gunPositions[3], level.selection->object);
	EXPECT_STREQ("Textures/laser_red.png", s->gunPositions[3].laserColor);
	EXPECT_FLOAT_EQ(3.0f, s->gunPositions[3].scale.y);
	EXPECT_FLOAT_EQ(-1.0f, s->gunPositions[3].offset.x);
}

TEST_F(SpaceEditor, DockedShipMovesItsDockOffsetWithTheMoveToolOnly) {
	ship("carrier.ship", Vector(0, 0, 0));
	Ship* docked = nullptr;
	for (Ship* s = level.shipList; s; s = s->nextShip)
		if (!s->isTurret && s->shipState == SHIP_DOCKED) docked = s;
	ASSERT_NE(nullptr, docked);
	Vector offset = docked->dockOffset, pos = docked->pos;
	level.deleteObjectList(&level.selection);
	level.addToObjectList(&level.selection, docked);
	level.toolType = TOOL_MOVE;
	level.moveToolOnList(1, 20, 0);	// halved to 10: 0.2 units
	EXPECT_NEAR(offset.x + 0.2f, docked->dockOffset.x, 1e-5);
	EXPECT_FLOAT_EQ(pos.x, docked->pos.x);
	level.toolType = TOOL_SCALE;
	level.moveToolOnList(2, 0, 20);
	EXPECT_NEAR(1.1f, docked->scale.y, 1e-5);
}

TEST_F(SpaceEditor, MoveToolDrivesEverySelectedObjectWithItsDivisor) {
	Ship* a = ship("fighter.ship", Vector(0, 0, 0));
	Ship* b = ship("fighter.ship", Vector(10, 0, 0));
	level.deleteObjectList(&level.selection);
	level.addToObjectList(&level.selection, a);
	level.addToObjectList(&level.selection, b);
	level.toolType = TOOL_MOVE;
	level.moveToolOnList(2, 0, 100);	// 50 units of 0.02
	EXPECT_FLOAT_EQ(1.0f, a->pos.y);
	EXPECT_FLOAT_EQ(1.0f, b->pos.y);
	EXPECT_EQ(b, level.selected);
	EXPECT_FLOAT_EQ(1.0f, level.toolPos.y);
	heldKey = EDITOR_KEY_SHIFT;
	level.moveToolOnList(2, 0, 100);	// doubled: 4 units
	EXPECT_FLOAT_EQ(5.0f, a->pos.y);
	heldKey = EDITOR_KEY_SPACE;
	level.moveToolOnList(2, 0, 100);	// /8 = 12, then halved by the tool: 6 x 0.02
	EXPECT_NEAR(5.12f, a->pos.y, 1e-5);
	heldKey = 0;
}

TEST_F(SpaceEditor, NeutralShipsMarkedShipAndDockingStation) {
	Ship* rock = ship("rock.ship", Vector());
	Ship* armed = ship("gunship.ship", Vector(50, 0, 0));
	rock->allegiance = 1;
	armed->allegiance = 1;
	level.removeAllegiance();
	EXPECT_EQ(-1, rock->allegiance);
	EXPECT_EQ(1, armed->allegiance);
	level.selected = armed;
	level.markShip();
	EXPECT_EQ(armed, level.markedShip);
	EXPECT_EQ(nullptr, armed->dockingStations);
	level.AddDockingStation();
	ASSERT_NE(nullptr, armed->dockingStations);
	level.selected = nullptr;
	level.markShip();
	EXPECT_EQ(nullptr, level.markedShip);
}

// The fitted box fills the closed hull around the marker, the same through
// the ship's grid as against every face.
TEST_F(SpaceEditor, DockingBoundsFillTheClosedHull) {
	for (int grid = 1; grid >= 0; grid--) {
		SCOPED_TRACE(grid ? "grid" : "every face");
		level.Destroy();
		Ship* hangar = ship("hangar.ship", Vector(100, 0, 0));
		ASSERT_NE(nullptr, hangar->dockingStations);
		if (!hangar->hasSegments) {
			hangar->calculateSegments();
			hangar->hasSegments = 1;
		}
		LevelMarker* m = hangar->dockingStations;
		m->offset = Vector(5, 2, 0);
		level.selected = m;
		level.boundsUseGrid = grid != 0;
		level.calculateDockingBounds();
		EXPECT_NEAR(0.0f, m->offset.x, 0.02);
		EXPECT_NEAR(0.0f, m->offset.y, 0.02);
		EXPECT_NEAR(0.0f, m->offset.z, 0.02);
		EXPECT_NEAR(10.01f, m->scale.x, 0.02);
		EXPECT_NEAR(10.1f, m->scale.y, 0.02);
		EXPECT_NEAR(10.1f, m->scale.z, 0.02);
		// One axis directly: the far walls on both sides.
		Vector lo, hi;
		level.boundsShip = hangar;
		level.findMinMaxBounds(0, Vector(5, 2, 0), &lo, &hi);
		EXPECT_NEAR(-15.0f, lo.x, 1e-3);
		EXPECT_NEAR(5.0f, hi.x, 1e-3);
		level.boundsShip = nullptr;
	}
}

// Loading another level frees every object: the selection lets go first.
TEST_F(SpaceEditor, LoadingALevelLeavesNoSelectionBehind) {
	Ship* s = ship("gunship.ship", Vector());
	level.addToObjectList(&level.selection, s);
	level.addToObjectList(&level.selection, &s->gunPositions[0]);
	level.selected = &s->gunPositions[0];
	level.lastPicked = s;
	level.Load("Levels/missing.txt");
	EXPECT_EQ(nullptr, level.selection);
	EXPECT_EQ(nullptr, level.selected);
	EXPECT_EQ(nullptr, level.lastPicked);
	EXPECT_EQ(nullptr, level.getSelectedMarker());
}
