// The short cuts of the battle's hot path answer exactly as the long way
// round: the level's grid of ships finds every ship a distance test could
// pass, in list order, and the mesh test with its box and corner-box
// rejections reports the hits (and the first hit's point and normal) that
// testing every face with the plain triangle test reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "CollisionStructure.h"
#include "ShipGrid.h"
#include "VectorMath.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

float frand(float lo, float hi) { return lo + (hi - lo) * (float)(rand() % 100000) / 100000.0f; }

Vector randomPoint(float spread) { return Vector(frand(-spread, spread), frand(-spread, spread), frand(-spread, spread)); }

// Every ship the distance tests of the level could pass must be found. A
// query too wide for the grid may send the caller to walk the list; bolts
// and fighters never ask that wide.
void expectSuperset(ShipGrid& grid, const std::vector<Ship*>& ships, Vector p, float reach, int current) {
	if (!grid.gather(p, reach)) {
		EXPECT_GT(reach, 60.0f);
		return;
	}
	std::vector<int> found;
	for (int k = 0; grid.found(k); k++) {
		Ship* s = grid.found(k);
		int i = (int)(std::find(ships.begin(), ships.end(), s) - ships.begin());
		ASSERT_LT(i, (int)ships.size());
		if (!found.empty()) ASSERT_LT(found.back(), i) << "not in list order, or twice";
		found.push_back(i);
	}
	for (size_t i = 0; i < ships.size(); i++) {
		Ship* s = ships[i];
		bool needed = (p - s->pos).magnitude() < reach + 2.0f * s->shipRadius || (int)i == current;
		if (needed) EXPECT_TRUE(std::find(found.begin(), found.end(), (int)i) != found.end()) << "ship " << i;
	}
}

// A point the grid calls clear lies beyond the distance test of every ship
// but the two left out, by where each ship is now.
void expectClear(const ShipGrid& grid, const std::vector<Ship*>& ships, Vector p, float reach, const Ship* skipA,
                 const Ship* skipB, int* clear) {
	if (!grid.clearOf(p, reach, skipA, skipB)) return;
	(*clear)++;
	for (size_t i = 0; i < ships.size(); i++) {
		const Ship* s = ships[i];
		if (s != skipA && s != skipB)
			EXPECT_FALSE((p - s->pos).magnitude() < reach + 2.0f * s->shipRadius) << "ship " << i;
	}
}

}  // namespace

TEST(ShipGridTest, FindsEveryShipInReachInListOrderAsShipsMove) {
	srand(3);
	const int N = 120;
	std::vector<Ship*> ships;
	Ship* list = nullptr;
	Ship** link = &list;
	for (int i = 0; i < N; i++) {
		Ship* s = new Ship();
		// Fighters, turrets, a capital ship reaching far, one far out, one
		// lost to a NaN; most packed close together.
		s->shipRadius = i == 7 ? 250.0f : frand(2.0f, 30.0f);
		s->pos = i < 80 ? randomPoint(300.0f) : randomPoint(5000.0f);
		if (i == 11) s->pos = Vector(3e9f, 0, 0);
		if (i == 12) s->pos = Vector(NAN, 0, 0);
		*link = s;
		link = &s->nextShip;
		ships.push_back(s);
	}
	ShipGrid grid;
	EXPECT_FALSE(grid.gather(Vector(), 10.0f)) << "answers before it is started";
	grid.start(list);
	ASSERT_TRUE(grid.active());
	int clear = 0;
	for (int round = 0; round < 3; round++) {
		for (int q = 0; q < 3000; q++) {
			float reach = rand() % 5 == 0 ? frand(20.0f, 120.0f) : frand(0.0f, 16.0f);
			Vector p = q % 2 ? ships[(size_t)(rand() % N)]->pos + randomPoint(40.0f) : randomPoint(400.0f);
			if (q % 4 == 1) {
				// Just inside a ship's reach, along an axis or any way:
				// the edge of the filing.
				const Ship* s = ships[(size_t)(rand() % N)];
				Vector d = q % 8 == 1 ? Vector(0, 0, 0) : randomPoint(1.0f);
				if (q % 8 == 1) d[rand() % 3] = rand() % 2 ? 1.0f : -1.0f;
				float m = d.magnitude();
				if (m > 0.01f) p = s->pos + d * ((reach + 2.0f * s->shipRadius) * 0.9995f / m);
			}
			if (!(fabsf(p.x) < 1e8f && fabsf(p.y) < 1e8f && fabsf(p.z) < 1e8f)) continue;
			int current = q % 3 == 0 ? rand() % N : -1;
			grid.updating(current);
			// The ship being updated moves before its filing follows.
			Ship* moving = current >= 0 ? ships[(size_t)current] : nullptr;
			bool toMoving = false;
			if (moving && fabsf(moving->pos.x) < 1e7f && fabsf(moving->pos.y) < 1e7f && fabsf(moving->pos.z) < 1e7f) {
				moving->pos += randomPoint(60.0f);
				// A query where it went: its filing is no guide.
				toMoving = q % 2 == 0;
				if (toMoving) p = moving->pos + randomPoint(1.0f);
			}
			expectSuperset(grid, ships, p, reach, current);
			// A shooter and its carrier are left out; the ship lost to
			// a NaN is never clear of anything.
			const Ship* skipA = rand() % 2 || toMoving ? ships[(size_t)(rand() % N)] : moving;
			expectClear(grid, ships, p, reach, skipA, q % 2 ? ships[12] : nullptr, &clear);
			if (moving) grid.moved(current, moving);
		}
		// The walk moves each ship and files it again; one comes back
		// from far away, one leaves.
		for (int i = 0; i < N; i++) {
			grid.updating(i);
			Ship* s = ships[(size_t)i];
			if (i == 11 && round == 0) s->pos = Vector(10, 10, 10);
			else if (i == 20 && round == 1) s->pos = Vector(0, -2e9f, 0);
			else if (std::isfinite(s->pos.x)) s->pos += randomPoint(round == 2 ? 200.0f : 8.0f);
			grid.moved(i, s);
		}
	}
	EXPECT_GT(clear, 100) << "the grid cleared hardly a point";
	// Too wide a query, or a point that makes no cell: walk the list.
	EXPECT_FALSE(grid.gather(Vector(), 5000.0f));
	EXPECT_FALSE(grid.clearOf(Vector(), 5000.0f, nullptr, ships[12]));
	EXPECT_FALSE(grid.clearOf(Vector(NAN, 0, 0), 1.0f, nullptr, ships[12]));
	EXPECT_FALSE(grid.gather(Vector(NAN, 0, 0), 1.0f));
	EXPECT_FALSE(grid.gather(Vector(), INFINITY));
	grid.stop();
	EXPECT_FALSE(grid.gather(Vector(), 1.0f));
	EXPECT_FALSE(grid.clearOf(Vector(1e7f, 0, 0), 1.0f, nullptr, ships[12])) << "answers once stopped";
	// Started again, nothing of the old filing is left over.
	for (Ship* s : ships)
		if (std::isfinite(s->pos.x)) s->pos = s->pos + Vector(1000, 0, 0);
	grid.start(list);
	grid.updating(-1);
	for (int q = 0; q < 200; q++)
		if (q % 60 != 12 && q % 60 != 20) expectSuperset(grid, ships, ships[(size_t)(q % 60)]->pos, 9.0f, -1);
	grid.stop();
	for (Ship* s : ships) delete s;
}

TEST(ShipGridTest, SmallLevelsWalkTheList) {
	Ship ships[ShipGrid::MIN_SHIPS - 1];
	for (int i = 0; i + 1 < ShipGrid::MIN_SHIPS - 1; i++) ships[i].nextShip = &ships[i + 1];
	ShipGrid grid;
	grid.start(&ships[0]);
	EXPECT_FALSE(grid.active());
	EXPECT_FALSE(grid.gather(Vector(), 1.0f));
}

// ----------------------------------------------------------- mesh tests

namespace {

struct Reference {
	int hit;
	Vector point, normal;
};

// Every face in file order with the plain triangle test.
Reference referenceTest(const CollisionStructure& cs, Vector start, Vector delta, bool nearest) {
	VectorMath vm;
	Reference r = {0, Vector(), Vector()};
	Vector end = start + delta;
	const Model& m = cs.model;
	for (int i = 0; i < m.numFaces; i++) {
		const Face& f = m.faces[(size_t)i];
		size_t a = (size_t)(f.vertexIndex[0] - 1), b = (size_t)(f.vertexIndex[1] - 1), c = (size_t)(f.vertexIndex[2] - 1);
		if (a >= m.vertices.size() || b >= m.vertices.size() || c >= m.vertices.size()) continue;
		if (!vm.intersect_polygon(m.vertices[a], m.vertices[b], m.vertices[c], start, end, f.normal, f.planeDistance))
			continue;
		if (!nearest) return {1, vm.lastIntersection, f.normal};
		if (!r.hit || (r.point - start).magnitude() > (vm.lastIntersection - start).magnitude())
			r = {1, vm.lastIntersection, f.normal};
	}
	return r;
}

void compareOn(CollisionStructure& cs, float spread, int segments, int* hits) {
	Vector lo, hi;
	ASSERT_TRUE(cs.model.vertexBounds(lo, hi));
	Vector mid = (lo + hi) * 0.5f;
	const Model& m = cs.model;
	for (int n = 0; n < segments; n++) {
		Vector start, delta;
		switch (n % 4) {
		case 0:	// a bolt step anywhere near the model
			start = mid + randomPoint(spread);
			delta = randomPoint(9.0f);
			break;
		case 1: {	// aimed through a random corner
			const Vector& v = m.vertices[(size_t)(rand() % m.numVerts)];
			start = v + randomPoint(6.0f);
			delta = (v - start) * frand(0.5f, 2.5f);
			break;
		}
		case 2: {	// skimming a face in its plane
			const Face& f = m.faces[(size_t)(rand() % m.numFaces)];
			const Vector& v = m.vertices[(size_t)(f.vertexIndex[0] - 1)];
			Vector along = Vector().cross(f.normal, randomPoint(1.0f));
			start = v - along * 5.0f;
			delta = along * 10.0f;
			break;
		}
		default:	// long rays from far outside
			start = mid + randomPoint(spread * 4.0f);
			delta = (mid + randomPoint(spread) - start) * 2.0f;
			break;
		}
		Reference first = referenceTest(cs, start, delta, false);
		int got = cs.collision_test(start, delta);
		ASSERT_EQ(first.hit, got) << "segment " << n;
		if (got) {
			(*hits)++;
			EXPECT_EQ(first.point.x, cs.collisionPoint.x);
			EXPECT_EQ(first.point.y, cs.collisionPoint.y);
			EXPECT_EQ(first.point.z, cs.collisionPoint.z);
			EXPECT_EQ(first.normal.x, cs.collisionNormal.x);
		}
		Reference nearest = referenceTest(cs, start, delta, true);
		ASSERT_EQ(nearest.hit, cs.longCollision_test(start, delta)) << "segment " << n;
		if (nearest.hit) EXPECT_EQ(nearest.point.z, cs.collisionPoint.z);
	}
}

}  // namespace

unsigned int* noTexture(const char*, int) { return nullptr; }

TEST(MeshShortCuts, SameHitsAsEveryFaceOnTheGamesModels) {
	srand(17);
	ModelTextureLoader saved = modelTextureLoader;
	modelTextureLoader = noTexture;
	for (const char* file : {"Models/aphex.obj", "Models/eris_pirate.obj", "Models/turret.obj", "Models/missile.obj"}) {
		SCOPED_TRACE(file);
		CollisionStructure cs;
		cs.model.LoadData((std::string(TALVOK_DATA_DIR) + "/" + file).c_str());
		ASSERT_GT(cs.model.numFaces, 0);
		cs.calculatePlanes();
		int hits = 0;
		compareOn(cs, 20.0f, 1200, &hits);
		EXPECT_GT(hits, 100);
	}
	modelTextureLoader = saved;
}

TEST(MeshShortCuts, SameHitsAfterTheVerticesChange) {
	srand(23);
	CollisionStructure cs;
	meshFromText(&cs, boxObj(Vector(-5, -2, -8), Vector(5, 2, 8)));
	int hits = 0;
	compareOn(cs, 15.0f, 1000, &hits);
	// Grown five times: the box the tests skip by must grow with it.
	cs.modifyVertices(Vector(3, 0, 0), Vector(5, 5, 5));
	cs.calculatePlanes();
	compareOn(cs, 60.0f, 1000, &hits);
	EXPECT_GT(hits, 200);
	// A segment through the grown part that the old box would have skipped.
	EXPECT_EQ(1, cs.collision_test(Vector(25, 0, -100), Vector(0, 0, 200)));
	// Loaded anew in the same object.
	meshFromText(&cs, boxObj(Vector(100, 100, 100), Vector(110, 110, 110)));
	EXPECT_EQ(1, cs.collision_test(Vector(105, 105, 0), Vector(0, 0, 200)));
	EXPECT_EQ(0, cs.collision_test(Vector(25, 0, -100), Vector(0, 0, 200)));
}
