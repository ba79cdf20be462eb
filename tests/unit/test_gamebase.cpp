// Placeable objects: ray against box, markers, lights, nodes and triggers,
// the level base's light choice and selection lists, platform collision.
#include <gtest/gtest.h>
#include <ostream>

#include <cmath>
#include <cstring>
#include <string>

#include "CollisionStructure.h"
#include "EditorLevel.h"
#include "GameBase.h"
#include "LevelMarker.h"
#include "Light.h"
#include "MissionNode.h"
#include "Platform.h"

namespace {

// One row of the ray table: the segment runs from start to end, and expected is the distance from
// start to the first box face the segment meets ahead of it, or 0 when nothing counts as a hit.
// For example, (-10,0,0) toward +x meets the face at x = -1 after 9 units.
struct RayCase {
	const char* what;
	Vector start, end;
	float expected;
};

// Test names show the case, not the struct's raw bytes.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.what; }

// Each RayCase becomes its own test instance, and the PrintTo overload above supplies its readable
// name.
class RayBox : public ::testing::TestWithParam<RayCase> {};

TEST_P(RayBox, NearestFaceAheadOfTheStart) {
	const RayCase& c = GetParam();
	GameBase box;	// (-1, -1, -1) .. (1, 1, 1) at the origin
	EXPECT_NEAR(c.expected, box.checkForRayCollision(c.start, c.end), 1e-5) << c.what;
}

// A start inside the box gives the distance to the exit face (1 from the centre). A ray lying in a
// face plane, or parallel to faces and passing beside them, gives 0 like a clean miss.
INSTANTIATE_TEST_SUITE_P(Table, RayBox, ::testing::Values(
	RayCase{"+x through the box meets x = -1 first", Vector(-10, 0, 0), Vector(10, 0, 0), 9},
	RayCase{"-x through the box meets x = +1 first (not the exit face)", Vector(10, 0, 0), Vector(-10, 0, 0), 9},
	RayCase{"-y from above meets the top", Vector(0, 10, 0), Vector(0, -10, 0), 9},
	RayCase{"+z from behind", Vector(0.5f, 0.5f, -5), Vector(0.5f, 0.5f, 5), 4},
	RayCase{"ends before the box", Vector(-10, 0, 0), Vector(-5, 0, 0), 0},
	RayCase{"box behind the start", Vector(5, 0, 0), Vector(10, 0, 0), 0},
	RayCase{"start inside: distance to the exit face", Vector(0, 0, 0), Vector(10, 0, 0), 1},
	RayCase{"grazing along the top face", Vector(-10, 1, 0), Vector(10, 1, 0), 0},
	RayCase{"parallel to the x faces, passing beside", Vector(0, 5, -10), Vector(0, 5, 10), 0},
	RayCase{"diagonal miss", Vector(-10, 5, 0), Vector(10, 6, 0), 0}));

TEST(GameBase, MovedBoxAndDefaults) {
	GameBase b;
	b.setPos(Vector(100, 0, 0));
	EXPECT_FLOAT_EQ(100.0f, b.homePos.x);
	// The expression evaluates to 99. The box moved to x = 100 spans 99..101, so from the origin
	// the near face is 99 units away, which shows the ray test uses the new position.
	EXPECT_NEAR(99.0f - 10.0f + 10.0f - 0.0f, b.checkForRayCollision(Vector(0, 0, 0), Vector(200, 0, 0)), 1e-4);
	playerBase p;
	// A default playerBase reports no hit for a ray through the origin, and its three hit flags
	// start at 0.
	EXPECT_EQ(0.0f, p.checkForRayCollision(Vector(-10, 0, 0), Vector(10, 0, 0)));
	EXPECT_EQ(0, p.hitX);
	EXPECT_EQ(0, p.hitY);
	EXPECT_EQ(0, p.hitZ);
	GameModel g;
	EXPECT_EQ(nullptr, g.mesh);
	EXPECT_FALSE(g.collision_test(Vector(), Vector(1, 0, 0)));
	// Loading with a null mesh is accepted. The 300-character name is cut to its first 99
	// characters rather than rejected.
	std::string longName(300, 'x');
	g.Load(longName.c_str(), nullptr);
	EXPECT_EQ(99u, strlen(g.modelName));
}

// A placed model's box is its mesh's vertex range, whatever the order of
// the vertices; an empty mesh leaves the previous box.
TEST(GameModel, BoundsFollowTheMeshVertices) {
	// Each row holds OBJ text plus the expected bounds. The last row has no vertices, so the
	// expected box is the GameModel default of -1..1.
	const struct {
		const char* obj;
		Vector lo, hi;
	} cases[] = {
		{"v 1 2 3\n", Vector(1, 2, 3), Vector(1, 2, 3)},
		{"v 4 -1 0\nv -2 5 7\nv 0 0 -9\n", Vector(-2, -1, -9), Vector(4, 5, 7)},
		{"v -3 -3 -3\nv -1 -2 -1\n", Vector(-3, -3, -3), Vector(-1, -2, -1)},
		{"# no vertices\n", Vector(-1, -1, -1), Vector(1, 1, 1)},
	};
	for (const auto& c : cases) {
		CollisionStructure mesh;
		// Only the vertex text matters here, so every optional LoadFromText argument is null or 0.
		mesh.model.LoadFromText(c.obj, strlen(c.obj), nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
		GameModel g;
		g.Load("m.obj", &mesh);
		for (int a = 0; a < 3; a++) {
			EXPECT_FLOAT_EQ(c.lo[a], g.bbMin[a]) << c.obj << " axis " << a;
			EXPECT_FLOAT_EQ(c.hi[a], g.bbMax[a]) << c.obj << " axis " << a;
		}
		// pickUp::init multiplies the box by scale. With scale 2 the second row's lo (-2,-1,-9)
		// becomes (-4,-2,-18). With no vertices the pickup falls back to ±10, scaled to ±20, which
		// differs from GameModel's ±1.
		pickUp item;
		item.scale = Vector(2, 2, 2);
		item.init("m.obj", &mesh.model);
		Vector lo = mesh.model.numVerts ? c.lo * 2.0f : Vector(-10, -10, -10) * 2.0f;
		Vector hi = mesh.model.numVerts ? c.hi * 2.0f : Vector(10, 10, 10) * 2.0f;
		for (int a = 0; a < 3; a++) {
			EXPECT_FLOAT_EQ(lo[a], item.bbMin[a]) << c.obj << " axis " << a;
			EXPECT_FLOAT_EQ(hi[a], item.bbMax[a]) << c.obj << " axis " << a;
		}
	}
}

TEST(GameBase, DeletingThroughTheBaseRunsTheDerivedDestructor) {
	// A local class cannot use the test's automatic variables, so the counter is static to be
	// visible inside ~Probe.
	static int destroyed = 0;
	struct Probe : public GameBase {
		~Probe() override { destroyed++; }
	};
	// Deleting through a GameBase pointer reaches ~Probe only if GameBase's destructor is virtual,
	// and that is what the count of 1 checks.
	GameBase* b = new Probe();
	delete b;
	EXPECT_EQ(1, destroyed);
}

TEST(LevelMarker, AttachedMovesOffsetDetachedMovesPosition) {
	// An attached marker (the default) turns setPos into an offset from pos: pos (10,0,0) and
	// target (12,1,0) give offset (2,1,0), and pos stays put. Once detached, pos and homePos
	// follow the target.
	LevelMarker m;
	m.pos = Vector(10, 0, 0);
	m.setPos(Vector(12, 1, 0));
	EXPECT_FLOAT_EQ(2.0f, m.offset.x);
	EXPECT_FLOAT_EQ(1.0f, m.offset.y);
	EXPECT_FLOAT_EQ(10.0f, m.pos.x);
	m.attached = false;
	m.setPos(Vector(3, 4, 5));
	EXPECT_FLOAT_EQ(3.0f, m.pos.x);
	EXPECT_FLOAT_EQ(5.0f, m.homePos.z);
	// The float constructor makes a cube of that half-size, so 2.5 puts bbMin.y at -2.5.
	LevelMarker s(2.5f);
	EXPECT_FLOAT_EQ(-2.5f, s.bbMin.y);
	EXPECT_TRUE(s.attached);
	EXPECT_STREQ("Textures/laser.png", m.laserColor);
	// An 80-character colour is rejected outright, and the old path stays. The name setters tested
	// below instead keep a truncated copy.
	EXPECT_FALSE(m.setLaserColor(std::string(80, 'a').c_str()));
	EXPECT_STREQ("Textures/laser.png", m.laserColor);
	EXPECT_TRUE(m.setLaserColor("Textures/laserRed.png"));
	EXPECT_STREQ("Textures/laserRed.png", m.laserColor);
}

// A light counts as attached only when attachOffset reaches 0.01 in size. Light c ends with offset
// (3,1,0) and pos 0, which matches offset + (target − homePos) = 1 + (7 − 5) in x.
TEST(Light, SetPosMovesAttachOffsetAboveTheThreshold) {
	Light a;
	a.setPos(Vector(1, 2, 3));
	EXPECT_FLOAT_EQ(2.0f, a.pos.y);
	Light b;
	b.attachOffset = Vector(0.005f, 0, 0);	// below 0.01: not attached
	b.setPos(Vector(1, 2, 3));
	EXPECT_FLOAT_EQ(1.0f, b.pos.x);
	Light c;
	c.attachOffset = Vector(1, 0, 0);
	c.homePos = Vector(5, 0, 0);
	c.setPos(Vector(7, 1, 0));
	EXPECT_FLOAT_EQ(3.0f, c.attachOffset.x);
	EXPECT_FLOAT_EQ(1.0f, c.attachOffset.y);
	EXPECT_FLOAT_EQ(0.0f, c.pos.x);
}

TEST(Light, FlickerAndEase) {
	Light steady;
	// The default light has no flicker, so ten updates leave attenuation at 0.1.
	for (int i = 0; i < 10; i++) steady.update();
	EXPECT_FLOAT_EQ(0.1f, steady.attenuation);
	EXPECT_FLOAT_EQ(1.0f, steady.easedAttenuation);	// target -1: no easing

	Light f;
	f.flickerRange = 20;
	f.flickerPeriod = 20;
	f.flickerMin = 0.1f;
	f.flickerMax = 0.5f;
	// With range and period both 20, the first update sets frameCount to 1. The weight is then
	// sinf(0.05), and attenuation mixes flickerMin and flickerMax by that weight.
	f.update();
	EXPECT_EQ(1, f.frameCount);
	float a = sinf(0.05f);
	EXPECT_NEAR((1 - a) * 0.1f + a * 0.5f, f.attenuation, 1e-6);

	Light e;
	// Eased attenuation starts at 1 and closes the gap to the target by a factor of 1.1 per
	// update: 0.2 + 0.8/1.1 after one step. After 301 steps the gap is 0.8/1.1^301, far below
	// 1e-4.
	e.targetAttenuation = 0.2f;
	e.update();
	EXPECT_NEAR(0.2f + 0.8f / 1.1f, e.easedAttenuation, 1e-5);
	for (int i = 0; i < 300; i++) e.update();
	EXPECT_NEAR(0.2f, e.easedAttenuation, 1e-4);
}

// Fields map onto the Light's flicker settings. Going by the row names, type 1 selects random
// flicker.
struct FlickerGuardCase {
	const char* what;
	float range, period, minA, maxA;
	int type;
};

void PrintTo(const FlickerGuardCase& c, std::ostream* os) { *os << c.what; }

class LightGuards : public ::testing::TestWithParam<FlickerGuardCase> {};

// Inputs the level files can hold that used to give NaN, a division by
// zero or a negative attenuation.
TEST_P(LightGuards, AttenuationStaysFiniteAndNonNegative) {
	const FlickerGuardCase& c = GetParam();
	Light l;
	l.flickerRange = c.range;
	l.flickerPeriod = c.period;
	l.flickerMin = c.minA;
	l.flickerMax = c.maxA;
	l.lightType = c.type;
	l.targetAttenuation = 0.5f;
	// The loop runs 500 frames so that repeated updates, not just the first, stay finite. It also
	// requires a period of 0 to be replaced by a positive one.
	for (int i = 0; i < 500; i++) {
		l.update();
		ASSERT_TRUE(std::isfinite(l.attenuation)) << c.what << " frame " << i;
		ASSERT_GE(l.attenuation, 0.0f) << c.what << " frame " << i;
		ASSERT_TRUE(std::isfinite(l.flickerPeriod)) << c.what;
		ASSERT_GT(l.flickerPeriod, 0.0f) << c.what;
		ASSERT_TRUE(std::isfinite(l.easedAttenuation)) << c.what;
	}
}

INSTANTIATE_TEST_SUITE_P(Table, LightGuards, ::testing::Values(
	FlickerGuardCase{"random mode with a range below 1", 0.5f, 0.5f, 0.1f, 0.2f, 1},
	FlickerGuardCase{"period 0", 10.0f, 0.0f, 0.1f, 0.2f, 0},
	FlickerGuardCase{"period 0 in random mode", 3.0f, 0.0f, 0.1f, 0.2f, 1},
	FlickerGuardCase{"overshoot below zero", 5.0f, 1.0f, 0.0f, 1.0f, 0},
	FlickerGuardCase{"random mode, range 1", 1.0f, 1.0f, 0.1f, 0.9f, 1}));

// isConnected looks only at the first connectionCount slots. With a count of 0 it matches nothing,
// null included.
TEST(MissionNodeTrigger, DefaultsAndConnections) {
	MissionNode a, b, c, n;
	EXPECT_FALSE(n.isConnected(&a));
	EXPECT_FALSE(n.isConnected(nullptr));
	n.connections[0] = &a;
	n.connections[1] = &b;
	n.connectionCount = 2;
	EXPECT_TRUE(n.isConnected(&a));
	EXPECT_TRUE(n.isConnected(&b));
	EXPECT_FALSE(n.isConnected(&c));
	// The setter returns false for the 150-character name but still stores its first 99
	// characters.
	EXPECT_FALSE(n.setMissionName(std::string(150, 'n').c_str()));
	EXPECT_EQ(99u, strlen(n.missionName));
	EXPECT_TRUE(n.setMissionFile("Levels/m1.txt"));
	EXPECT_STREQ("Levels/m1.txt", n.missionFile);

	Trigger t;
	// A fresh Trigger has a box reaching 20 in x, and its voice, condition and action indices
	// default to -1.
	EXPECT_FLOAT_EQ(20.0f, t.bbMax.x);
	EXPECT_EQ(-1, t.voiceIndex);
	EXPECT_EQ(-1, t.condition);
	EXPECT_EQ(-1, t.action);
	EXPECT_EQ(0, t.fired);
	EXPECT_FALSE(t.setVoiceFile(std::string(400, 'v').c_str()));
	EXPECT_EQ(255u, strlen(t.voiceFile));
}

// ----------------------------------------------------------- level base

class LevelLights : public ::testing::Test {
protected:
	EditorLevel level;
	// The helper appends to the tail of the level's singly linked light list, so list order equals
	// call order, which the tie test relies on. It also bumps lightCount, and the lights are freed
	// by Destroy.
	Light* add(Vector p, float attenuation = 0.1f) {
		Light* l = new Light();
		l->setPos(p);
		l->attenuation = attenuation;
		if (!level.lights) level.lights = l;
		else {
			Light* t = level.lights;
			while (t->next) t = t->next;
			t->next = l;
		}
		level.lightCount++;
		return l;
	}
};

// Sorted distances 1,2,3,4,4,6,7 select indices 1,3,5,7,8,6,4. Attenuation 0.001 puts all nine
// lights in reach. lightDistance is recorded even for lights not chosen, such as l[0] at 9.
TEST_F(LevelLights, SevenNearestInAscendingOrderTiesKeepListOrder) {
	Light* l[9];
	// Distances 9, 1, 8, 2, 7, 3, 6, 4, 4 (the last two tie), all in reach.
	float d[9] = {9, 1, 8, 2, 7, 3, 6, 4, 4};
	for (int i = 0; i < 9; i++) l[i] = add(Vector(d[i], 0, 0), 0.001f);
	level.getNearestLights(Vector(0, 0, 0), Vector(0, 0, 1));
	Light* expected[7] = {l[1], l[3], l[5], l[7], l[8], l[6], l[4]};
	for (int i = 0; i < 7; i++) EXPECT_EQ(expected[i], level.nearestLights[i]) << "slot " << i;
	// Chosen lights target their own attenuation, the others 1.
	EXPECT_FLOAT_EQ(0.001f, l[1]->targetAttenuation);
	EXPECT_FLOAT_EQ(1.0f, l[0]->targetAttenuation);
	EXPECT_FLOAT_EQ(1.0f, l[2]->targetAttenuation);
	EXPECT_FLOAT_EQ(9.0f, l[0]->lightDistance);
}

TEST_F(LevelLights, ReachAndViewDirectionDecideEligibility) {
	// Attenuation 0.1: in reach below sqrt(390) = 19.748 units.
	Light* inReach = add(Vector(-19.7f, 0, 0));
	// At -19.8 the light is beyond reach and also behind the view direction (0,0,1), so it is not
	// chosen. The light 50 units ahead is still chosen even though it is out of reach.
	Light* outBehind = add(Vector(-19.8f, 0, 0));
	Light* outAhead = add(Vector(0, 0, 50));
	level.getNearestLights(Vector(0, 0, 0), Vector(0, 0, 1));
	EXPECT_EQ(inReach, level.nearestLights[0]);
	EXPECT_EQ(outAhead, level.nearestLights[1]);
	// With only two eligible lights, the remaining slots stay null.
	EXPECT_EQ(nullptr, level.nearestLights[2]);
	EXPECT_FLOAT_EQ(1.0f, outBehind->targetAttenuation);
}

TEST_F(LevelLights, DestroyFreesLightsAndClearsTheCursor) {
	add(Vector(1, 0, 0));
	level.lightCursor = add(Vector(2, 0, 0));
	// Filling nearestLights first lets the test check that Destroy clears those slots too.
	level.getNearestLights(Vector(), Vector(0, 0, 1));
	level.Destroy();
	EXPECT_EQ(nullptr, level.lights);
	EXPECT_EQ(0, level.lightCount);
	EXPECT_EQ(nullptr, level.lightCursor);
	for (int i = 0; i < NEAREST_LIGHT_COUNT; i++) EXPECT_EQ(nullptr, level.nearestLights[i]);
}

// The editor may have a light selected, picked or in the multi-selection
// when the level goes: none of those may keep pointing at the freed light,
// while other selected objects stay selected.
TEST_F(LevelLights, DestroyLeavesNoSelectionOnAFreedLight) {
	// The stack GameBase must stay selected, because Destroy drops only the selection entries that
	// point at lights. It keeps the order of the rest.
	GameBase platform;
	Light* a = add(Vector(1, 0, 0));
	Light* b = add(Vector(2, 0, 0));
	level.selected = a;
	level.picked = b;
	level.lastPicked = a;
	level.addToObjectList(&level.selection, a);
	level.addToObjectList(&level.selection, &platform);
	level.addToObjectList(&level.selection, b);
	level.Destroy();
	EXPECT_EQ(nullptr, level.selected);
	EXPECT_EQ(nullptr, level.picked);
	EXPECT_EQ(nullptr, level.lastPicked);
	ASSERT_EQ(1, level.countObjectsInList(level.selection));
	EXPECT_EQ(&platform, level.selection->object);

	level.selected = &platform;
	level.Destroy();	// no lights left: other selections are kept
	EXPECT_EQ(&platform, level.selected);
	EXPECT_EQ(1, level.countObjectsInList(level.selection));
}

TEST(EditorLevel, SelectionLists) {
	EditorLevel level;
	GameBase a, b, c;
	a.homePos = Vector(0, 0, 0);
	a.pos = Vector(50, 50, 50);
	b.homePos = Vector(2, 4, 6);
	objectList* list = nullptr;
	EXPECT_EQ(0, level.countObjectsInList(list));
	level.deleteFromObjectList(&list, &a);	// empty: nothing happens
	// addToObjectList appends at the tail and allows duplicates, so b is counted twice and a stays
	// at the head.
	level.addToObjectList(&list, &a);
	level.addToObjectList(&list, &b);
	level.addToObjectList(&list, &b);
	level.addToObjectList(&list, &c);
	EXPECT_EQ(4, level.countObjectsInList(list));
	EXPECT_TRUE(level.objectInList(list, &c));
	EXPECT_EQ(&a, list->object);
	EXPECT_EQ(nullptr, level.findObjectInList(&list, nullptr));
	// Both b nodes go, the order of the rest is kept.
	level.deleteFromObjectList(&list, &b);
	ASSERT_EQ(2, level.countObjectsInList(list));
	EXPECT_EQ(&a, list->object);
	EXPECT_EQ(&c, list->next->object);
	level.deleteObjectList(&list);
	EXPECT_EQ(nullptr, list);

	level.addToObjectList(&level.selection, &a);
	level.addToObjectList(&level.selection, &b);
	// The tool position averages homePos, not pos. (0,0,0) and (2,4,6) give (1,2,3), while a.pos
	// at 50 is ignored. An empty selection gives 0.
	level.calculateToolPosition();
	EXPECT_FLOAT_EQ(1.0f, level.toolPos.x);
	EXPECT_FLOAT_EQ(2.0f, level.toolPos.y);
	EXPECT_FLOAT_EQ(3.0f, level.toolPos.z);
	level.deleteObjectList(&level.selection);
	level.calculateToolPosition();
	EXPECT_FLOAT_EQ(0.0f, level.toolPos.x);

	level.toolUpdatePending = true;
	// pullToolUpdate returns the pending flag and clears it, so a second call sees false.
	EXPECT_TRUE(level.pullToolUpdate());
	EXPECT_FALSE(level.pullToolUpdate());
}

// ------------------------------------------------------ platform collision

// A box model lo..hi, two triangles per side.
void makeBox(Model& m, Vector lo, Vector hi) {
	// Vertices 1-4 form the z = lo face and 5-8 the z = hi face. Vertex 1 is lo and vertex 7 is
	// hi, which placePlatform reads back as vertices[0] and [6]. All faces share one texture
	// coordinate and one normal.
	const char* obj_fmt =
		"v %f %f %f\nv %f %f %f\nv %f %f %f\nv %f %f %f\n"
		"v %f %f %f\nv %f %f %f\nv %f %f %f\nv %f %f %f\n"
		"vt 0 0\nvn 0 1 0\n"
		"f 1/1/1 4/1/1 3/1/1\nf 1/1/1 3/1/1 2/1/1\nf 5/1/1 6/1/1 7/1/1\nf 5/1/1 7/1/1 8/1/1\n"
		"f 1/1/1 5/1/1 8/1/1\nf 1/1/1 8/1/1 4/1/1\nf 2/1/1 3/1/1 7/1/1\nf 2/1/1 7/1/1 6/1/1\n"
		"f 1/1/1 2/1/1 6/1/1\nf 1/1/1 6/1/1 5/1/1\nf 4/1/1 8/1/1 7/1/1\nf 4/1/1 7/1/1 3/1/1\n";
	char buf[2048];
	snprintf(buf, sizeof(buf), obj_fmt,
	         lo.x, lo.y, lo.z, hi.x, lo.y, lo.z, hi.x, hi.y, lo.z, lo.x, hi.y, lo.z,
	         lo.x, lo.y, hi.z, hi.x, lo.y, hi.z, hi.x, hi.y, hi.z, lo.x, hi.y, hi.z);
	m.LoadFromText(buf, strlen(buf), nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void placePlatform(Platform& p, Model& m, Vector pos) {
	p.model = &m;
	// The boundary is built with an identity matrix. setPos runs before the world box is filled,
	// since worldMin and worldMax are pos plus the local box.
	p.boundary.recalculate(&m, Matrix());
	p.setPos(pos);
	p.bbMin = m.vertices[0];
	p.bbMax = m.vertices[6];
	p.worldMin = p.pos + p.bbMin;
	p.worldMax = p.pos + p.bbMax;
}

playerBase fallingBody(Vector at, Vector velocity) {
	// The body is a 1×3×1 box. prevPos is where it starts and pos is one velocity step later, so
	// the collision check sees a move from prevPos to pos.
	playerBase b;
	b.bbMin = Vector(-0.5f, -1.5f, -0.5f);
	b.bbMax = Vector(0.5f, 1.5f, 0.5f);
	b.prevPos = at;
	b.velocity = velocity;
	b.pos = at + velocity;
	b.worldBoxMin = b.pos + b.bbMin;
	b.worldBoxMax = b.pos + b.bbMax;
	return b;
}

TEST(Platform, FallingBodyRestsOnTheHighestFloor) {
	Model slab, slab2;
	makeBox(slab, Vector(-5, -0.5f, -5), Vector(5, 0.5f, 5));
	makeBox(slab2, Vector(-5, -0.5f, -5), Vector(5, 0.5f, 5));
	Platform low, high;
	// The body's foot starts at 3.6 − 1.5 = 2.1 and moves down to 1.6, crossing both tops. Either
	// check order must leave limitY at the higher top plus the half-height: 2 + 1.5 = 3.5.
	placePlatform(low, slab, Vector(0, 1.3f, 0));	// top at y = 1.8
	placePlatform(high, slab2, Vector(0, 1.5f, 0));	// top at y = 2
	for (int order = 0; order < 2; order++) {
		// Off the quads' diagonals: a point exactly on a shared edge can
		// round out of both triangles of the angle-sum test.
		playerBase b = fallingBody(Vector(0.3f, 3.6f, -0.7f), Vector(0, -0.5f, 0));
		Platform* first = order ? &high : &low;
		Platform* second = order ? &low : &high;
		first->collisionCheck(&b);
		second->collisionCheck(&b);
		EXPECT_EQ(1, b.hitY) << order;
		EXPECT_NEAR(3.5f, b.limitY, 1e-4) << order;
		EXPECT_EQ(0, b.hitX);
		EXPECT_EQ(0, b.onLadder);
	}
}

TEST(Platform, WallsAndLadders) {
	Model wall;
	makeBox(wall, Vector(-0.5f, -5, -5), Vector(0.5f, 5, 5));
	Platform p;
	placePlatform(p, wall, Vector(2, 0, 0));	// wall face at x = 1.5
	p.isLadder = 1;
	// The body's right face moves from 1.3 to 1.6, crossing the wall face at 1.5. The centre is
	// limited to 1.5 − 0.5 = 1.0, and the ladder flag marks a side hit.
	playerBase b = fallingBody(Vector(0.8f, 0.3f, -0.7f), Vector(0.3f, 0, 0));
	p.collisionCheck(&b);
	EXPECT_EQ(1, b.hitX);
	EXPECT_NEAR(1.5f - 0.5f, b.limitX, 1e-4);
	EXPECT_EQ(1, b.onLadder);
	// Far away: the box pre-test stops it.
	playerBase far = fallingBody(Vector(-20, 0, 0), Vector(0.3f, 0, 0));
	p.collisionCheck(&far);
	EXPECT_EQ(0, far.hitX);
	// Landing on the ladder from above does not set onLadder.
	Model floorModel;
	makeBox(floorModel, Vector(-5, -0.5f, -5), Vector(5, 0.5f, 5));
	Platform ladderFloor;
	placePlatform(ladderFloor, floorModel, Vector(0, 0.5f, 0));
	ladderFloor.isLadder = 1;
	// The foot goes from 2.6 − 1.5 = 1.1 down to 0.9, through the ladder top at y = 1.
	playerBase land = fallingBody(Vector(0.3f, 2.6f, -0.7f), Vector(0, -0.2f, 0));
	ladderFloor.collisionCheck(&land);
	EXPECT_EQ(1, land.hitY);
	EXPECT_EQ(0, land.onLadder);
}

TEST(Platform, PickupProximityCountsTouchingBoxes) {
	pickUp item;
	// The boxes touch at x = 1, and touching counts. A 0.01 gap does not count.
	item.worldMin = Vector(1, 0, 0);
	item.worldMax = Vector(2, 1, 1);
	playerBase b;
	b.worldBoxMin = Vector(0, 0, 0);
	b.worldBoxMax = Vector(1, 1, 1);
	EXPECT_TRUE(item.inProximity(&b));
	b.worldBoxMax = Vector(0.99f, 1, 1);
	EXPECT_FALSE(item.inProximity(&b));
	// The 200-character name is refused, but its first 102 characters are kept.
	EXPECT_FALSE(item.setItemName(std::string(200, 'i').c_str()));
	EXPECT_EQ(102u, strlen(item.itemName));
}

}  // namespace

// A ramp rising along +x through the body's path, optionally with a roof
// over the body's old position: a steep ramp is a wall; a gentle one is a
// wall only when the probe 5 units up from the old position meets the same
// platform (the roof), otherwise the body walks up it.
TEST(Platform, SlopesCountAsWallsBySteepnessOrUpwardProbe) {
	struct Case {
		const char* what;
		float slope;	// rise per unit of x
		bool roof;
		int hitX;
	} cases[] = {
		{"45-degree ramp", 1.0f, false, 1},
		{"gentle slope in the open", 0.3f, false, 0},
		{"gentle slope under a roof", 0.3f, true, 1},
	};
	for (const Case& c : cases) {
		float s = c.slope;
		char obj[1024];
		// The ramp runs from x = -1 at height -1.5s to x = 3 at height 2.5s, so it rises s per
		// unit of x and crosses height 0 at x = 0.5. Vertices 5-8 form the roof square at y = 3,
		// and they get faces only in the roof row.
		snprintf(obj, sizeof(obj),
		         "v -1 %f -5\nv 3 %f -5\nv 3 %f 5\nv -1 %f 5\n"
		         "v -2 3 -2\nv 2 3 -2\nv 2 3 2\nv -2 3 2\n"
		         "vt 0 0\nvn 0 1 0\n"
		         "f 1/1/1 2/1/1 3/1/1\nf 1/1/1 3/1/1 4/1/1\n%s",
		         s * -1.5f, s * 2.5f, s * 2.5f, s * -1.5f,
		         c.roof ? "f 5/1/1 6/1/1 7/1/1\nf 5/1/1 7/1/1 8/1/1\n" : "");
		Model ramp;
		ramp.LoadFromText(obj, strlen(obj), nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
		Platform p;
		p.model = &ramp;
		p.boundary.recalculate(&ramp, Matrix());
		p.setPos(Vector(0, 0, 0));
		// The box is set by hand because vertices[0] and [6] here are not the extremes. It spans
		// from the ramp's lowest point up to the roof height, even when no roof faces are loaded.
		p.bbMin = Vector(-2, s * -1.5f, -5);
		p.bbMax = Vector(3, 3, 5);
		p.worldMin = p.pos + p.bbMin;
		p.worldMax = p.pos + p.bbMax;
		// Walking +x at the height where the ramp crosses x = 0.5.
		playerBase b = fallingBody(Vector(0, 0, 0.3f), Vector(0.3f, 0, 0));
		p.collisionCheck(&b);
		EXPECT_EQ(c.hitX, b.hitX) << c.what;
		// limitX is compared only when a hit is expected.
		if (c.hitX) EXPECT_NEAR(0.5f - 0.5f, b.limitX, 1e-3) << c.what;
	}
}
