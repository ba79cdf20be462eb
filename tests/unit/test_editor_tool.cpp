// The editor tool of the level base headless: the hover test against the
// projected handles, the drag arithmetic of every tool and handle, the pick
// step, the rubber-band test through a real projection, and the editor's
// references following a reallocated marker array.
#include <gtest/gtest.h>

#include <cstring>

#include "EditorLevel.h"
#include "GameBase.h"
#include "LevelMarker.h"
#include "SolarSystem.h"

namespace {

int heldKey = 0;
bool fakeKey(int code) { return heldKey != 0 && code == heldKey; }

class EditorTool : public ::testing::Test {
protected:
	EditorLevel level;
	GameBase object;
	void SetUp() override {
		heldKey = 0;
		editorKeyHeld = fakeKey;
	}
	void TearDown() override {
		editorKeyHeld = nullptr;
		level.selected = nullptr;
	}
	// Centre (100, 100); x end (140, 95); y end (102, 150); z end (80, 70).
	void placeTool() {
		const int screen[12] = {100, 100, 0, 140, 95, 0, 102, 150, 0, 80, 70, 0};
		memcpy(level.toolScreen, screen, sizeof(screen));
		level.selected = &object;
	}
	char hovered() const {
		if (level.hoverCentre) return 'c';
		if (level.hoverX) return 'x';
		if (level.hoverY) return 'y';
		if (level.hoverZ) return 'z';
		return '-';
	}
};

}  // namespace

TEST_F(EditorTool, HoverTestOrderAndBounds) {
	placeTool();
	struct Case {
		int x, y;
		char expect;
	} cases[] = {
		{104, 104, 'c'},	// 4 pixels off: the centre, though also on the y strip
		{105, 100, 'x'},	// exactly 5 on x is not the centre (strict), the x box takes it
		{109, 120, 'y'},	// y strip: within 9 of the y end's x, between the heights
		{112, 120, '-'},	// 10 pixels beside the strip
		{102, 151, '-'},	// above the y end
		{130, 97, 'x'},		// inside the centre..x end box
		{144, 99, 'x'},		// grown by less than 5
		{145, 99, '-'},		// grown by 5: outside (strict)
		{85, 80, 'z'},		// centre..z end box
		{60, 60, '-'},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
		level.hoverTest(c.x, c.y);
		EXPECT_EQ(c.expect, hovered());
	}
	// A y end below the centre gives no y strip at all.
	level.toolScreen[7] = 60;
	level.hoverTest(102, 80);
	EXPECT_FALSE(level.hoverY);
}

TEST_F(EditorTool, NothingSelectedClearsEveryHoverFlag) {
	placeTool();
	level.hoverTest(100, 100);
	ASSERT_TRUE(level.hoverCentre);
	level.selected = nullptr;
	EXPECT_FALSE(level.hoverTest(100, 100));
	EXPECT_EQ('-', hovered());
}

// One step of each tool on each handle: what changes and by how much.
TEST_F(EditorTool, DragArithmeticOfEveryTool) {
	struct Case {
		int tool, handle, dx, dy;
		Vector pos, scale, rotation;
		float s, t;
	} cases[] = {
		{TOOL_MOVE, 1, 10, 7, Vector(0.2f, 0, 0), Vector(1, 1, 1), Vector(), 1, 1},
		{TOOL_MOVE, 2, 10, 7, Vector(0, 0.14f, 0), Vector(1, 1, 1), Vector(), 1, 1},
		{TOOL_MOVE, 3, 10, 7, Vector(0, 0, 0.2f), Vector(1, 1, 1), Vector(), 1, 1},
		{TOOL_MOVE, 4, 10, 7, Vector(), Vector(1, 1, 1), Vector(), 1, 1},
		{TOOL_SCALE, 1, 10, 7, Vector(), Vector(1.1f, 1, 1), Vector(), 1, 1},
		{TOOL_SCALE, 2, 10, 7, Vector(), Vector(1, 1.07f, 1), Vector(), 1, 1},
		{TOOL_SCALE, 3, 10, 7, Vector(), Vector(1, 1, 1.1f), Vector(), 1, 1},
		{TOOL_TEXTURE_SCALE, 1, 10, 7, Vector(), Vector(1, 1, 1), Vector(), 1.1f, 1},
		{TOOL_TEXTURE_SCALE, 2, 10, 7, Vector(), Vector(1, 1, 1), Vector(), 1, 1.07f},
		{TOOL_TEXTURE_SCALE, 3, 10, 7, Vector(), Vector(1, 1, 1), Vector(), 1, 1},
		{TOOL_ROTATE, 1, 10, 7, Vector(), Vector(1, 1, 1), Vector(0, 0, 0.7f), 1, 1},
		{TOOL_ROTATE, 2, 10, 7, Vector(), Vector(1, 1, 1), Vector(0, 1, 0), 1, 1},
		{TOOL_ROTATE, 3, 10, 7, Vector(), Vector(1, 1, 1), Vector(-0.7f, 0, 0), 1, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << "tool " << c.tool << " handle " << c.handle);
		GameBase o;
		level.selected = &o;
		level.toolType = c.tool;
		level.MovePlatform(c.handle, c.dx, c.dy);
		for (int a = 0; a < 3; a++) {
			EXPECT_NEAR(c.pos[a], o.pos[a], 1e-5);
			EXPECT_NEAR(c.pos[a], o.homePos[a], 1e-5);
			EXPECT_NEAR(c.scale[a], o.scale[a], 1e-5);
			EXPECT_NEAR(c.rotation[a], o.rotation[a], 1e-5);
		}
		EXPECT_NEAR(c.s, o.texScaleS, 1e-5);
		EXPECT_NEAR(c.t, o.texScaleT, 1e-5);
	}
}

TEST_F(EditorTool, SpaceHalvesTheStepTowardZero) {
	level.toolType = TOOL_MOVE;
	level.selected = &object;
	heldKey = EDITOR_KEY_SPACE;
	level.MovePlatform(1, 3, 0);
	EXPECT_NEAR(0.02f, object.pos.x, 1e-6);
	level.MovePlatform(1, -3, 0);
	EXPECT_NEAR(0.0f, object.pos.x, 1e-6);
	EXPECT_NEAR(0.0f, level.toolPos.x, 1e-6);
	// Nothing selected: nothing moves and nothing crashes.
	level.selected = nullptr;
	level.MovePlatform(1, 100, 100);
	EXPECT_NEAR(0.0f, object.pos.x, 1e-6);
}

// An attached marker moves its offset; its pos stays; the tool follows the
// stepped position.
TEST_F(EditorTool, MoveStepOnAnAttachedMarkerMovesItsOffset) {
	LevelMarker m;
	m.pos = Vector(5, 5, 5);
	m.offset = Vector(1, 2, 3);
	level.selected = &m;
	level.toolType = TOOL_MOVE;
	level.MovePlatform(2, 0, 50);
	EXPECT_FLOAT_EQ(5.0f, m.pos.y);
	EXPECT_FLOAT_EQ(3.0f, m.offset.y);
	EXPECT_FLOAT_EQ(6.0f, level.toolPos.y);
}

TEST_F(EditorTool, PickStepKeepsTheNearestAndTheFirstOfATie) {
	GameBase a, b, c, behind;
	a.setPos(Vector(0, 0, 10));
	b.setPos(Vector(0, 0, 5));
	c.setPos(Vector(0, 0, 5));
	behind.setPos(Vector(0, 0, -10));
	float distance = 9999.0f;
	level.picked = nullptr;
	for (GameBase* o : {&behind, &a, &b, &c}) level.checkGameBaseClick(o, Vector(), Vector(0, 0, 100), &distance);
	EXPECT_EQ(&b, level.picked);
	EXPECT_FLOAT_EQ(4.0f, distance);
}

// The band test projects the box corners through the given matrices; an
// object behind the camera is never in the band.
TEST_F(EditorTool, BandTakesObjectsWithACornerInside) {
	EditorView view;
	view.viewport[2] = 800;
	view.viewport[3] = 600;
	view.setPerspective(45, 800.0 / 600.0, 1, 5000);
	view.setLookAt(Vector(0, 0, 0), Vector(0, 0, -1), Vector(0, 1, 0));
	GameBase ahead, aside, behind;
	ahead.setPos(Vector(0, 0, -50));
	aside.setPos(Vector(40, 0, -50));
	behind.setPos(Vector(0, 0, 50));
	level.boxStart = Vector(350, 250, 0);
	level.boxEnd = Vector(450, 350, 0);
	EXPECT_TRUE(level.bandIsLarge());
	EXPECT_TRUE(level.inBand(view, &ahead));
	EXPECT_FALSE(level.inBand(view, &aside));
	EXPECT_FALSE(level.inBand(view, &behind));
	// Corners in either order.
	std::swap(level.boxStart, level.boxEnd);
	EXPECT_TRUE(level.inBand(view, &ahead));
	// 5 pixels in one direction is a click, not a band.
	level.boxEnd = Vector(level.boxStart.x + 5, level.boxStart.y + 40, 0);
	EXPECT_FALSE(level.bandIsLarge());
	level.boxEnd = Vector(level.boxStart.x + 6, level.boxStart.y - 6, 0);
	EXPECT_TRUE(level.bandIsLarge());
}

// The pick ray through the window centre runs along the view direction.
TEST_F(EditorTool, PickRayUnderTheCentreRunsAlongTheView) {
	EditorView view;
	view.viewport[2] = 800;
	view.viewport[3] = 600;
	view.setPerspective(45, 800.0 / 600.0, 1, 5000);
	view.setLookAt(Vector(10, 0, 0), Vector(20, 0, 0), Vector(0, 1, 0));
	Vector a, b;
	ASSERT_TRUE(view.ray(400, 300, &a, &b));
	EXPECT_NEAR(11.0f, a.x, 1e-3);
	EXPECT_NEAR(5010.0f, b.x, 0.5);
	EXPECT_NEAR(0.0f, b.y, 0.5);
	// The projected tool: the x end lies right of the centre on screen.
	level.toolSize = 1.0f;
	view.setLookAt(Vector(0, 0, 10), Vector(0, 0, 0), Vector(0, 1, 0));
	level.projectTool(view, Vector());
	EXPECT_NEAR(400, level.toolScreen[0], 1);
	EXPECT_NEAR(300, level.toolScreen[1], 1);
	EXPECT_GT(level.toolScreen[3], 400);
	EXPECT_GT(level.toolScreen[7], 300);
}

// A selection behind the camera leaves the whole window to picking.
TEST_F(EditorTool, AToolBehindTheEyeLightsNoHandle) {
	EditorView view;
	view.viewport[2] = 800;
	view.viewport[3] = 600;
	view.setPerspective(45, 800.0 / 600.0, 1, 5000);
	view.setLookAt(Vector(0, 0, 10), Vector(0, 0, 0), Vector(0, 1, 0));
	level.selected = &object;
	level.toolSize = 3.0f;
	level.projectTool(view, Vector(1, 1, 40));
	for (int x = 0; x <= 800; x += 10)
		for (int y = 0; y <= 600; y += 10) ASSERT_FALSE(level.hoverTest(x, y)) << x << "," << y;
	level.projectTool(view, Vector(1, 1, -40));
	int lit = 0;
	for (int x = 0; x <= 800; x += 2)
		for (int y = 0; y <= 600; y += 2) lit += level.hoverTest(x, y);
	EXPECT_GT(lit, 0) << "the same tool in front of the eye has handles";
}

// A gun mount added to a ship reallocates its array: the selection, the
// selected object and a caller's list move to the new array.
TEST_F(EditorTool, ReferencesFollowAReallocatedMarkerArray) {
	LevelMarker* old = new LevelMarker[3];
	LevelMarker* grown = new LevelMarker[4];
	level.selected = &old[2];
	level.lastPicked = &old[0];
	level.addToObjectList(&level.selection, &object);
	level.addToObjectList(&level.selection, &old[1]);
	objectList* work = nullptr;
	level.addToObjectList(&work, &old[2]);
	level.remapMarkers(old, 3, grown, work);
	delete[] old;
	EXPECT_EQ(&grown[2], level.selected);
	EXPECT_EQ(&grown[0], level.lastPicked);
	EXPECT_EQ(&object, level.selection->object);
	EXPECT_EQ(&grown[1], level.selection->next->object);
	EXPECT_EQ(&grown[2], work->object);
	level.deleteObjectList(&work);
	level.deleteObjectList(&level.selection);
	level.selected = level.lastPicked = nullptr;
	delete[] grown;
}

TEST(EditorDragStep, ShiftDoublesSpaceDividesByEightOtherwiseHalved) {
	struct Case {
		int v;
		bool shift, space;
		int expect;
	} cases[] = {{20, false, false, 10}, {-20, false, false, -10}, {3, false, false, 1}, {-3, false, false, -1},
	             {20, false, true, 2},   {-20, false, true, -2},   {7, false, true, 0},  {20, true, false, 40},
	             {20, true, true, 40},   {100, false, false, 50},  {100, false, true, 12}};
	for (const Case& c : cases) EXPECT_EQ(c.expect, SolarSystem::dragStep(c.v, c.shift, c.space)) << c.v;
}
