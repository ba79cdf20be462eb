// The collision grid: cells of small fixtures, the ".seg" file and its
// checks, flat models, and grid queries against the whole mesh.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "test_ship_util.h"

using namespace shiptest;

namespace {

// Vertices of a 0..10 cube that no face uses: they fix the model box, so
// one cell is one unit.
std::vector<Vector> frame() {
	return {Vector(0, 0, 0), Vector(10, 10, 10)};
}

// A ship over one triangle inside the 0..10 box, grid built.
struct OneTriangle {
	CollisionStructure mesh;
	Ship ship;
	OneTriangle(Vector a, Vector b, Vector c) {
		std::vector<Vector> v = frame();
		v.push_back(a);
		v.push_back(b);
		v.push_back(c);
		meshFromText(&mesh, objText(v, {{3, 4, 5}}));
		ship.mesh = &mesh;
		ship.calculateBounds();
		ship.calculateSegments();
	}
	bool listed(int i, int j, int k) const {
		const ShipSegment& s = ship.segments[i][j][k];
		for (int n = 0; n < s.count; n++)
			if (s.indices[n] == 0) return true;
		return false;
	}
	int cellsListing() const {
		int n = 0;
		for (int i = 0; i < SHIP_GRID; i++)
			for (int j = 0; j < SHIP_GRID; j++)
				for (int k = 0; k < SHIP_GRID; k++) n += listed(i, j, k);
		return n;
	}
};

std::vector<unsigned char> ints(const std::vector<int32_t>& v) {
	std::vector<unsigned char> out(v.size() * 4);
	if (!v.empty()) memcpy(out.data(), v.data(), out.size());
	return out;
}

// A grid file of 1000 counts: cell c (file order) lists faces[c].
std::vector<int32_t> gridInts(int cellWithFaces, const std::vector<int32_t>& faces) {
	std::vector<int32_t> v;
	for (int c = 0; c < 1000; c++) {
		if (c == cellWithFaces) {
			v.push_back((int32_t)faces.size());
			v.insert(v.end(), faces.begin(), faces.end());
		} else {
			v.push_back(0);
		}
	}
	return v;
}

// A lumpy closed hull of small triangles around the origin: a sphere of
// radius about r, stacks x slices quads split in two.
std::string lumpyHull(int stacks, int slices, float r) {
	std::vector<Vector> v;
	std::vector<std::array<int, 3> > f;
	for (int i = 0; i <= stacks; i++) {
		float th = (float)M_PI * (float)i / (float)stacks;
		for (int j = 0; j < slices; j++) {
			float ph = 2.0f * (float)M_PI * (float)j / (float)slices;
			float rr = r * (1.0f + 0.15f * sinf(3 * th) * cosf(5 * ph));
			v.push_back(Vector(rr * sinf(th) * cosf(ph), rr * cosf(th) * 0.6f, rr * sinf(th) * sinf(ph) * 1.8f));
		}
	}
	for (int i = 0; i < stacks; i++)
		for (int j = 0; j < slices; j++) {
			int a = i * slices + j + 1, b = i * slices + (j + 1) % slices + 1;
			int c = a + slices, d = b + slices;
			f.push_back({a, c, b});
			f.push_back({b, c, d});
		}
	return objText(v, f);
}

}  // namespace

TEST(ShipGrid, OneTriangleCells) {
	// A corner in a cell lists the face there.
	OneTriangle corner(Vector(2.5f, 3.5f, 4.5f), Vector(2.7f, 3.5f, 4.5f), Vector(2.5f, 3.8f, 4.5f));
	EXPECT_TRUE(corner.listed(2, 3, 4));
	EXPECT_EQ(1, corner.cellsListing());

	// An edge crossing a cell lists it though no corner or sample point is
	// inside: A and B lie in the neighbours, C far above.
	OneTriangle edge(Vector(4.5f, 5.5f, 5.5f), Vector(6.5f, 5.5f, 5.5f), Vector(5.5f, 9.5f, 5.5f));
	EXPECT_TRUE(edge.listed(4, 5, 5));
	EXPECT_TRUE(edge.listed(6, 5, 5));
	EXPECT_TRUE(edge.listed(5, 5, 5));
	EXPECT_TRUE(edge.listed(5, 9, 5));
	EXPECT_FALSE(edge.listed(5, 5, 4));
	EXPECT_FALSE(edge.listed(3, 5, 5));

	// A large triangle: its centroid lists a cell reached by nothing else,
	// and a cell it crosses only with its interior, away from its corners,
	// edges and sample points, is listed as well: no holes in a hull of
	// large faces.
	OneTriangle large(Vector(0.5f, 0.5f, 5.5f), Vector(9.5f, 0.5f, 5.5f), Vector(0.5f, 9.5f, 5.5f));
	EXPECT_TRUE(large.listed(3, 3, 5));	// centroid (3.5, 3.5)
	EXPECT_TRUE(large.listed(4, 4, 5));	// (4.325, 4.325)
	EXPECT_TRUE(large.listed(4, 1, 5));	// (4.325, 1.85)
	EXPECT_TRUE(large.listed(1, 4, 5));	// (1.85, 4.325)
	EXPECT_TRUE(large.listed(1, 6, 5));	// crossed by the interior alone
	EXPECT_TRUE(large.listed(4, 5, 5));	// x + y <= 10: still inside
	EXPECT_FALSE(large.listed(6, 6, 5));	// beyond the long edge
	EXPECT_FALSE(large.listed(3, 3, 4));
	EXPECT_TRUE(large.listed(0, 0, 5));
	EXPECT_TRUE(large.listed(9, 0, 5));

	// A corner exactly on the plane between two cells is inside both.
	OneTriangle boundary(Vector(5.0f, 2.5f, 2.5f), Vector(5.0f, 2.6f, 2.5f), Vector(5.0f, 2.5f, 2.6f));
	EXPECT_TRUE(boundary.listed(4, 2, 2));
	EXPECT_TRUE(boundary.listed(5, 2, 2));
	EXPECT_EQ(2, boundary.cellsListing());
}

TEST(ShipGrid, ClosedHullLeavesTheInnerCellsEmpty) {
	CollisionStructure mesh;
	meshFromText(&mesh, boxObj(Vector(0, 0, 0), Vector(10, 10, 10)));
	Ship s;
	s.mesh = &mesh;
	s.calculateBounds();
	s.calculateSegments();
	int inner = 0, listed = 0;
	for (int i = 0; i < SHIP_GRID; i++)
		for (int j = 0; j < SHIP_GRID; j++)
			for (int k = 0; k < SHIP_GRID; k++) {
				bool border = i == 0 || j == 0 || k == 0 || i == 9 || j == 9 || k == 9;
				const ShipSegment& c = s.segments[i][j][k];
				if (!border) inner += c.count;
				listed += c.count;
				EXPECT_EQ(c.count, c.capacity);	// stored at their exact length
				for (int n = 1; n < c.count; n++) EXPECT_LT(c.indices[n - 1], c.indices[n]);
			}
	EXPECT_EQ(0, inner);
	EXPECT_GT(listed, 0);
	std::vector<unsigned char> file;
	writeSegmentGrid(s.segments, &file);
	EXPECT_EQ(4u * (1000 + (unsigned)listed), file.size());
}

class ShipGridFile : public ShipTree {};

TEST_F(ShipGridFile, RoundTripAndLength) {
	CollisionStructure mesh;
	meshFromText(&mesh, lumpyHull(12, 16, 50));
	Ship a;
	a.mesh = &mesh;
	a.calculateBounds();
	a.calculateSegments();
	ASSERT_TRUE(a.saveSegments("Ships/hull.seg"));
	EXPECT_FALSE(fileExists("Ships/hull.seg.tmp"));
	std::string bytes = readFile("Ships/hull.seg");
	long sum = 0;
	for (int i = 0; i < SHIP_GRID; i++)
		for (int j = 0; j < SHIP_GRID; j++)
			for (int k = 0; k < SHIP_GRID; k++) sum += a.segments[i][j][k].count;
	EXPECT_EQ((size_t)(4 * (1000 + sum)), bytes.size());
	int32_t first;
	memcpy(&first, bytes.data(), 4);
	EXPECT_EQ(a.segments[0][0][0].count, first);

	Ship b;
	b.mesh = &mesh;
	b.calculateBounds();
	ASSERT_TRUE(b.loadSegments("Ships/hull.seg"));
	for (int i = 0; i < SHIP_GRID; i++)
		for (int j = 0; j < SHIP_GRID; j++)
			for (int k = 0; k < SHIP_GRID; k++) {
				const ShipSegment& x = a.segments[i][j][k];
				const ShipSegment& y = b.segments[i][j][k];
				ASSERT_EQ(x.count, y.count);
				for (int n = 0; n < x.count; n++) ASSERT_EQ(x.indices[n], y.indices[n]);
			}
	// Building twice gives the same file.
	a.calculateSegments();
	ASSERT_TRUE(a.saveSegments("Ships/hull2.seg"));
	EXPECT_EQ(bytes, readFile("Ships/hull2.seg"));
}

// Counts and face indices are checked against the file length and the
// mesh; a bad file leaves the grid as it was.
TEST(ShipGridRead, RefusesFilesThatDoNotFit) {
	const int faces = 12;
	std::vector<int32_t> good = gridInts(5, {0, 3, 11});
	struct Case {
		const char* what;
		std::vector<unsigned char> data;
		bool ok;
	} cases[] = {
		{"good", ints(good), true},
		{"all empty", ints(gridInts(-1, {})), true},
		{"empty file", {}, false},
		{"999 counts", ints(std::vector<int32_t>(999, 0)), false},
		{"a trailing int", ints([&] { auto v = good; v.push_back(0); return v; }()), false},
		{"a trailing byte", [&] { auto d = ints(good); d.push_back(0); return d; }(), false},
		{"one index short", [&] { auto d = ints(good); d.resize(d.size() - 4); return d; }(), false},
		{"negative count", ints(gridInts(-1, {})), false},
		{"index = faces", ints(gridInts(7, {0, 12})), false},
		{"negative index", ints(gridInts(7, {-1})), false},
		{"count beyond the faces", ints(gridInts(7, std::vector<int32_t>(13, 1))), false},
		{"count beyond the file", ints([] { auto v = std::vector<int32_t>(1000, 0); v[999] = 1 << 30; return v; }()), false},
	};
	// The negative-count case: the first count is -1.
	memcpy(cases[7].data.data(), "\xff\xff\xff\xff", 4);
	for (Case& c : cases) {
		SCOPED_TRACE(c.what);
		Ship s;
		s.segments[9][9][9].reset(1);
		s.segments[9][9][9].AddIndex(4);
		bool ok = readSegmentGrid(c.data.data(), c.data.size(), faces, s.segments);
		EXPECT_EQ(c.ok, ok);
		if (ok) continue;
		EXPECT_EQ(1, s.segments[9][9][9].count);
		EXPECT_EQ(4, s.segments[9][9][9].indices[0]);
	}
	Ship s;
	ASSERT_TRUE(readSegmentGrid(ints(good).data(), good.size() * 4, faces, s.segments));
	EXPECT_EQ(3, s.segments[0][0][5].count);
	EXPECT_EQ(11, s.segments[0][0][5].indices[2]);
	EXPECT_EQ(0, s.segments[9][9][9].count);
}

// The ship file's grid is used only when it loads and fits the mesh; any
// other grid file gets a grid built in its place, so the hull can be hit.
TEST_F(ShipGridFile, ShipFileGridOrABuiltOne) {
	SolarSystem level;
	cacheModel(level, "Models/block.obj", boxObj(Vector(-10, -10, -10), Vector(10, 10, 10)));
	Ship ref;
	ref.mesh = level.loadCollisionModel("Models/block.obj");
	ref.calculateBounds();
	ref.calculateSegments();
	ASSERT_TRUE(ref.saveSegments("Ships/good.seg"));
	writeFile("Ships/zero.seg", std::string(4000, '\0'));
	writeFile("Ships/short.seg", std::string(3996, '\0'));
	std::string foreign = readFile("Ships/good.seg");
	// Another model's grid: an index beyond this mesh's 12 faces.
	int32_t big = 40;
	size_t at = 4 * (size_t)(1 + ref.segments[0][0][0].count) - 4;
	ASSERT_GT(ref.segments[0][0][0].count, 0);
	memcpy(&foreign[at], &big, 4);
	writeFile("Ships/foreign.seg", foreign);
	struct Case {
		const char* seg;
		int fromFile;
		bool empty;
	} cases[] = {
		{"Ships/good.seg", 1, false},
		{"Ships/zero.seg", 1, true},	// a valid, empty grid
		{"Ships/short.seg", 0, false},
		{"Ships/foreign.seg", 0, false},
		{"Ships/missing.seg", 0, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.seg);
		writeFile("Ships/block.ship", std::string("shipModel: Models/block.obj\nsegmentFile: ") + c.seg + "\n");
		Ship* s = level.AddShip("block.ship", Vector());
		EXPECT_EQ(1, s->hasSegments);
		EXPECT_EQ(c.fromFile, s->segmentsFromFile);
		EXPECT_STREQ(c.seg, s->segmentFile);
		bool same = true;
		int total = 0;
		for (int i = 0; i < SHIP_GRID; i++)
			for (int j = 0; j < SHIP_GRID; j++)
				for (int k = 0; k < SHIP_GRID; k++) {
					total += s->segments[i][j][k].count;
					same = same && s->segments[i][j][k].count == ref.segments[i][j][k].count;
				}
		EXPECT_EQ(c.empty, total == 0);
		if (!c.empty) {
			EXPECT_TRUE(same);
		}
	}
	writeFile("Ships/plain.ship", "shipModel: Models/block.obj\n");
	Ship* p = level.AddShip("plain.ship", Vector());
	EXPECT_EQ(0, p->hasSegments);
}

// A flat model has no extent on one axis: no division by zero, the face is
// in every cell across that axis, and segments through it still hit.
TEST(ShipGrid, FlatModel) {
	CollisionStructure mesh;
	std::vector<Vector> v = {Vector(0, 0, 0), Vector(10, 0, 0), Vector(10, 10, 0), Vector(0, 10, 0)};
	meshFromText(&mesh, objText(v, {{1, 2, 3}, {1, 3, 4}}));
	Ship s;
	s.mesh = &mesh;
	s.calculateBounds();
	ASSERT_EQ(0.0f, s.bbMax.z - s.bbMin.z);
	s.calculateSegments();
	// Cell (5, 4) holds a sample point of the first triangle.
	for (int k = 0; k < SHIP_GRID; k++) EXPECT_GT(s.segments[5][4][k].count, 0);
	int i, j, k;
	s.gridCell(Vector(3.5f, 7.2f, 100.0f), &i, &j, &k);
	EXPECT_EQ(3, i);
	EXPECT_EQ(7, j);
	EXPECT_EQ(0, k);
	s.hasSegments = 1;
	s.hullBoxHit = 1;
	s.queryPoint = Vector(4.3f, 5.4f, 5);
	s.queryDirection = Vector(0.2f, 0.2f, -10);
	EXPECT_TRUE(s.collision_test());
	s.queryPoint = Vector(4, 6, 5);
	s.queryDirection = Vector(0, 0, 4);
	EXPECT_FALSE(s.collision_test());
}

TEST(ShipGrid, CellsOfPointsOutsideTheBoxAreTheBorderCells) {
	Ship s;
	s.bbMin = Vector(-10, 0, 5);
	s.bbMax = Vector(10, 20, 25);
	struct Case {
		Vector p;
		int i, j, k;
	} cases[] = {
		{Vector(-100, -100, -100), 0, 0, 0},
		{Vector(100, 100, 100), 9, 9, 9},
		{Vector(10, 20, 25), 9, 9, 9},
		{Vector(-10, 0, 5), 0, 0, 0},
		{Vector(0, 10, 15), 5, 5, 5},
		{Vector(-9.5f, 1.99f, 24.9f), 0, 0, 9},
		{Vector(NAN, INFINITY, -INFINITY), 0, 9, 0},
	};
	for (const Case& c : cases) {
		int i, j, k;
		s.gridCell(c.p, &i, &j, &k);
		EXPECT_EQ(c.i, i);
		EXPECT_EQ(c.j, j);
		EXPECT_EQ(c.k, k);
	}
}

// Through the grid a hull is hit exactly where the whole-mesh test hits it,
// whichever way the segment runs: toward lower cells too; on a hull of many
// small faces and on a box of twelve large ones.
TEST(ShipGrid, GridQueriesAgreeWithTheWholeMesh) {
	{
		CollisionStructure block;
		meshFromText(&block, boxObj(Vector(-10, -10, -10), Vector(10, 10, 10)));
		Ship s;
		s.mesh = &block;
		s.calculateBounds();
		s.calculateSegments();
		s.hasSegments = 1;
		srand(5);
		int hits = 0;
		for (int n = 0; n < 2000; n++) {
			Vector start((float)(rand() % 4000) / 100 - 20, (float)(rand() % 4000) / 100 - 20,
			             (float)(rand() % 4000) / 100 - 20);
			Vector d((float)(rand() % 200 - 100), (float)(rand() % 200 - 100), (float)(rand() % 200 - 100));
			d.normalize();
			d = d * (float)(rand() % 30 + 1);
			bool whole = block.collision_test(start, d) != 0;
			s.queryPoint = start;
			s.queryDirection = d;
			ASSERT_EQ(whole, s.segmentCollisionTest()) << n;
			hits += whole;
		}
		EXPECT_GT(hits, 300);
	}

	CollisionStructure mesh;
	meshFromText(&mesh, lumpyHull(60, 90, 300));
	Ship s;
	s.mesh = &mesh;
	s.calculateBounds();
	s.calculateSegments();
	s.hasSegments = 1;
	srand(11);
	int hits = 0, downward = 0;
	for (int n = 0; n < 2000; n++) {
		Vector start((float)(rand() % 900 - 450), (float)(rand() % 500 - 250), (float)(rand() % 1300 - 650));
		float len = (n % 3 == 0) ? 800.0f : 60.0f;
		Vector d((float)(rand() % 200 - 100), (float)(rand() % 200 - 100), (float)(rand() % 200 - 100));
		d.normalize();
		d = d * len;
		int i0, j0, k0, i1, j1, k1;
		s.gridCell(start, &i0, &j0, &k0);
		s.gridCell(start + d, &i1, &j1, &k1);
		if (i1 < i0 || j1 < j0 || k1 < k0) downward++;
		bool whole = mesh.collision_test(start, d) != 0;
		s.queryPoint = start;	// pos is the origin
		s.queryDirection = d;
		bool grid = s.segmentCollisionTest();
		ASSERT_EQ(whole, grid) << n;
		hits += whole;
	}
	EXPECT_GT(hits, 100);
	EXPECT_GT(downward, 400);
}
