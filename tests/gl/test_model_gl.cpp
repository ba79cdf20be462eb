// Models, collision meshes and debris in a real GL context.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CollisionStructure.h"
#include "EditorLevel.h"
#include "GameBase.h"
#include "Model.h"
#include "Platform.h"
#include "RenderGlobals.h"

namespace {

const std::string MODEL_FIXTURES = std::string(TALVOK_SOURCE_DIR) + "/tests/fixtures/models/";
const std::string MODEL_DATA = std::string(TALVOK_DATA_DIR) + "/";

bool finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(ModelGL, BuildDrawAndRebuildReplacesTheList) {
	Model m;
	m.Load((MODEL_DATA + "Models/door.obj").c_str());
	ASSERT_GT(m.numFaces, 0);
	ASSERT_EQ(1, m.numMaterials);
	EXPECT_TRUE(m.materials[0].hasTexture);	// the real image loader found door.png
	ASSERT_NE(0u, m.displayList);
	EXPECT_TRUE(glIsList(m.displayList));
	unsigned int old = m.displayList;
	m.Build();
	EXPECT_TRUE(glIsList(m.displayList));
	if (m.displayList != old) EXPECT_FALSE(glIsList(old));

	// Draw it in front of the camera and look for lit pixels.
	glViewport(0, 0, 320, 240);
	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glFrustum(-1, 1, -0.75, 0.75, 1, 100);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glTranslatef(0, 0, -10);
	glDisable(GL_LIGHTING);
	glEnable(GL_TEXTURE_2D);
	glColor3f(1, 1, 1);
	m.Draw();
	glDisable(GL_TEXTURE_2D);
	unsigned char px[4] = {0, 0, 0, 0};
	glReadPixels(160, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
	EXPECT_GT(px[0] + px[1] + px[2], 0);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

// Corners that faces share (position, texture coordinate and normal) are
// one vertex of the static buffers; a corner with another texture
// coordinate is a vertex of its own. The buffers draw what the list draws.
TEST(ModelGL, BuffersShareCornersAndDrawWhatTheListDraws) {
	const char* obj =
	    "mtllib m.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
	    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0.5 0.5\nvn 0 0 1\nusemtl a\n"
	    "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\nf 1/5/1 3/3/1 4/4/1\n";
	const char* mtl = "newmtl a\nKa 1 1 1\nKd 1 1 1\n";
	Model m;
	m.LoadFromText(obj, strlen(obj), mtl, strlen(mtl), "", nullptr, nullptr, nullptr, nullptr);
	m.Build();
	ASSERT_NE(0u, m.buffers.vertexBuffer);
	EXPECT_EQ(5, m.buffers.corners);
	ASSERT_EQ(1u, m.buffers.runs.size());
	EXPECT_EQ(9, m.buffers.runs[0].count);

	glViewport(0, 0, 64, 64);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glFrustum(-1, 1, -1, 1, 1, 100);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glTranslatef(0.2f, 0.1f, -3);
	glRotatef(30, 1, 1, 0);
	glEnable(GL_LIGHTING);
	glDisable(GL_TEXTURE_2D);
	auto picture = [](const std::function<void()>& draw) {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		draw();
		std::vector<unsigned char> px(64 * 64 * 4);
		glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
		return px;
	};
	std::vector<unsigned char> fromList = picture([&] { glCallList(m.displayList); });
	std::vector<unsigned char> fromBuffers = picture([&] { m.Draw(); });
	int lit = 0;
	for (size_t i = 0; i < fromList.size(); i += 4) lit += fromList[i] > 0;
	EXPECT_GT(lit, 64 * 64 / 16);
	EXPECT_TRUE(fromList == fromBuffers);
	glDisable(GL_LIGHTING);
	glLoadIdentity();
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glMatrixMode(GL_MODELVIEW);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST(ModelGL, EveryShippedModelBuildsAndDraws) {
	const char* names[] = {"unitSphere", "exhaust", "door", "FireBall", "marker_disk", "missile", "planet", "planetRing"};
	for (const char* n : names) {
		SCOPED_TRACE(n);
		Model m;
		m.Load((MODEL_DATA + "Models/" + n + ".obj").c_str());
		EXPECT_GT(m.numFaces, 0);
		EXPECT_TRUE(glIsList(m.displayList));
		for (int i = 0; i < m.numMaterials; i++) EXPECT_TRUE(m.materials[i].hasTexture);
		glPushMatrix();
		m.Draw();
		m.Draw();
		glPopMatrix();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	}
}

TEST(ModelGL, AnimatedMaterialStepsOncePerDelay) {
	const char* obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nusemtl lava\nf 1/1/1 2/1/1 3/1/1\n";
	const char* mtl = "newmtl lava\ntextureTranslateDelay: 5\ntextureTranslate_S: 0.01\ntextureRotate: -2\n";
	Model m;
	m.LoadFromText(obj, strlen(obj), mtl, strlen(mtl), "", nullptr, nullptr, nullptr, nullptr);
	m.Build();
	for (int i = 0; i < 10; i++) m.Draw();
	EXPECT_NEAR(0.02f, m.materials[0].scrollOffsetS, 1e-6);	// frames 1 and 6
	EXPECT_NEAR(-4.0f, m.materials[0].rotateAngle, 1e-6);
	GLint mode = 0;
	glGetIntegerv(GL_MATRIX_MODE, &mode);
	EXPECT_EQ(GL_MODELVIEW, mode);
}

TEST(ModelGL, PanelMaterialWithoutHandleBuildsSafely) {
	const char* obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nusemtl screen\nf 1/1/1 2/1/1 3/1/1\n";
	const char* mtl = "newmtl screen\nmap_Kd panelScreen3\n";
	Model m;
	m.LoadFromText(obj, strlen(obj), mtl, strlen(mtl), "", nullptr, nullptr, nullptr, nullptr);
	ASSERT_TRUE(m.materials[0].panelScreen);
	EXPECT_EQ(nullptr, m.materials[0].texture);
	m.Build();	// must skip the bind instead of reading through null
	m.Draw();
	EXPECT_TRUE(glIsList(m.displayList));
}

TEST(GeometryGL, PlacementMatrixIsRzRyRxS) {
	Matrix t = placementMatrix(Vector(2, 1, 1), Vector(0, 90, 0));
	Vector p = t * Vector(1, 0, 0);
	EXPECT_NEAR(0.0f, p.x, 1e-5);
	EXPECT_NEAR(0.0f, p.y, 1e-5);
	EXPECT_NEAR(-2.0f, p.z, 1e-5);
	// Order: z first (outermost), then y, then x, then the scale.
	Matrix u = placementMatrix(Vector(1, 1, 1), Vector(90, 0, 90));
	Vector q = u * Vector(0, 1, 0);	// x turns y to z, then z stays under the z turn
	EXPECT_NEAR(0.0f, q.x, 1e-5);
	EXPECT_NEAR(0.0f, q.y, 1e-5);
	EXPECT_NEAR(1.0f, q.z, 1e-5);
}

// The draw placement of platforms and pickups: translate, then the same
// Rz Ry Rx S as their collision copies.
TEST(GeometryGL, ApplyPlacementTranslatesThenRotatesAndScales) {
	GameBase b;
	b.pos = Vector(1, 2, 3);
	b.rotation = Vector(90, 90, 0);
	b.scale = Vector(2, 3, 1);
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();
	glLoadIdentity();
	b.applyPlacement();
	float m[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, m);
	glPopMatrix();
	Matrix r;
	r.convertFloatArray(m);
	Matrix expected = placementMatrix(b.scale, b.rotation);
	for (int i = 0; i < 3; i++)
		for (int j = 0; j < 3; j++) EXPECT_NEAR(expected(i, j), r(i, j), 1e-5) << i << "," << j;
	EXPECT_FLOAT_EQ(1.0f, r(0, 3));
	EXPECT_FLOAT_EQ(2.0f, r(1, 3));
	EXPECT_FLOAT_EQ(3.0f, r(2, 3));
	Vector p = r * Vector(1, 0, 0);	// x scaled by 2, x turn leaves it, y turn takes it to -z
	EXPECT_NEAR(0.0f, p.x, 1e-5);
	EXPECT_NEAR(0.0f, p.y, 1e-5);
	EXPECT_NEAR(-2.0f, p.z, 1e-5);
}

class CubeMesh : public ::testing::Test {
protected:
	CollisionStructure cube;
	void SetUp() override { cube.Load((MODEL_FIXTURES + "cube.obj").c_str()); }
};

struct HitCase {
	const char* what;
	Vector start, delta;
	int hits;
	Vector point;
};

class CubeQueries : public CubeMesh, public ::testing::WithParamInterface<HitCase> {};

TEST_P(CubeQueries, NearestHit) {
	const HitCase& c = GetParam();
	ASSERT_EQ(12, cube.model.numFaces);
	EXPECT_EQ(c.hits, cube.longCollision_test(c.start, c.delta)) << c.what;
	if (c.hits) {
		EXPECT_NEAR(c.point.x, cube.collisionPoint.x, 1e-4) << c.what;
		EXPECT_NEAR(c.point.y, cube.collisionPoint.y, 1e-4) << c.what;
		EXPECT_NEAR(c.point.z, cube.collisionPoint.z, 1e-4) << c.what;
	}
}

INSTANTIATE_TEST_SUITE_P(Table, CubeQueries, ::testing::Values(
	HitCase{"through along +x: the near face", Vector(-5, 0.3f, 0.2f), Vector(10, 0, 0), 1, Vector(-1, 0.3f, 0.2f)},
	HitCase{"through along -x: the near face", Vector(5, 0.3f, 0.2f), Vector(-10, 0, 0), 1, Vector(1, 0.3f, 0.2f)},
	HitCase{"down onto the top", Vector(0.4f, 5, -0.3f), Vector(0, -4.5f, 0), 1, Vector(0.4f, 1, -0.3f)},
	HitCase{"stops short", Vector(-5, 0.3f, 0.2f), Vector(3, 0, 0), 0, Vector()},
	HitCase{"ends exactly on the face plane", Vector(-5, 0.3f, 0.2f), Vector(4, 0, 0), 0, Vector()},
	HitCase{"passes beside", Vector(-5, 2, 0), Vector(10, 0, 0), 0, Vector()},
	// In the top face's plane the segment meets the side face exactly on its
	// edge, which the angle-sum test counts as inside.
	HitCase{"grazes along the top face plane", Vector(-5, 1, 0.2f), Vector(10, 0, 0), 1, Vector(-1, 1, 0.2f)},
	HitCase{"passes just above the top", Vector(-5, 1.1f, 0.2f), Vector(10, 0, 0), 0, Vector()}));

TEST_F(CubeMesh, FirstHitFollowsFaceOrderAndMissKeepsThePoint) {
	// Along -z the first faces in the array are the z = -1 ones, behind the
	// z = +1 face the segment meets first.
	Vector start(0.3f, 0.2f, 5), delta(0, 0, -10);
	ASSERT_EQ(1, cube.collision_test(start, delta));
	EXPECT_NEAR(-1.0f, cube.collisionPoint.z, 1e-4);
	ASSERT_EQ(1, cube.longCollision_test(start, delta));
	EXPECT_NEAR(1.0f, cube.collisionPoint.z, 1e-4);
	EXPECT_NEAR(1.0f, std::fabs(cube.collisionNormal.z), 1e-4);
	Vector kept = cube.collisionPoint;
	EXPECT_EQ(0, cube.collision_test(Vector(9, 9, 9), Vector(1, 0, 0)));
	EXPECT_EQ(kept.z, cube.collisionPoint.z);
	// The face-list form skips indices that name no face.
	int list[] = {-3, 99, 2};
	EXPECT_EQ(1, cube.collision_test(start, delta, list, 3));
	EXPECT_NEAR(1.0f, cube.collisionPoint.z, 1e-4);	// face 2 is on z = +1
}

TEST_F(CubeMesh, TransformedQueries) {
	// Planes of the cube scaled by (2, 1, 1) and turned 90 degrees about y:
	// modifyVertices + calculate_data moves the mesh itself.
	cube.modifyVertices(Vector(0, 0, 5), Vector(2, 2, 2));
	EXPECT_FLOAT_EQ(2.0f, cube.model.vertices[6].x);
	EXPECT_FLOAT_EQ(7.0f, cube.model.vertices[6].z);
	cube.Rebuild();
	ASSERT_EQ(1, cube.longCollision_test(Vector(0.5f, 0.3f, -5), Vector(0, 0, 10)));
	EXPECT_NEAR(3.0f, cube.collisionPoint.z, 1e-4);

	Model box;
	box.Load((MODEL_FIXTURES + "cube.obj").c_str());
	BoundaryCollision b;
	b.Load(&box, Vector(2, 1, 1), Vector(0, 90, 0));
	EXPECT_NEAR(-2.0f, b.vertices[1].z, 1e-5);	// (1, -1, -1) -> (-1, -1, -2)
	// After the turn the long side lies along z.
	ASSERT_EQ(1, b.longCollision_test(Vector(0.3f, 0.2f, -5), Vector(0, 0, 10)));
	EXPECT_NEAR(-2.0f, b.collisionPoint.z, 1e-4);
	EXPECT_EQ(0, b.longCollision_test(Vector(1.5f, 0.2f, -5), Vector(0, 0, 10)));
	// The thread-safe form writes nothing.
	Vector before = b.collisionPoint, lastBefore = b.vectorMath.lastIntersection;
	EXPECT_EQ(1, b.threadSafe_collision_test(Vector(0.3f, 0.2f, 5), Vector(0, 0, -10)));
	EXPECT_EQ(before.z, b.collisionPoint.z);
	EXPECT_EQ(lastBefore.z, b.vectorMath.lastIntersection.z);
	// Recalculating leaves one copy made from the current transform.
	b.recalculate(&box, Vector(1, 1, 1), Vector(0, 0, 0));
	EXPECT_EQ(12, b.numFaces);
	EXPECT_EQ(8u, b.vertices.size());
	ASSERT_EQ(1, b.longCollision_test(Vector(0.3f, 0.2f, -5), Vector(0, 0, 10)));
	EXPECT_NEAR(-1.0f, b.collisionPoint.z, 1e-4);
}

// The full-detail draw sends every face of every material as one triangle
// (counted by a primitives-generated query, so nothing depends on what
// reaches the screen).
TEST_F(CubeMesh, DrawFullSendsEveryFace) {
	if (!glBeginQuery || !glGenQueries) GTEST_SKIP() << "no primitive queries";
	GLuint query = 0;
	glGenQueries(1, &query);
	glBeginQuery(GL_PRIMITIVES_GENERATED, query);
	cube.DrawFull();
	glEndQuery(GL_PRIMITIVES_GENERATED);
	GLuint triangles = 0;
	glGetQueryObjectuiv(query, GL_QUERY_RESULT, &triangles);
	glDeleteQueries(1, &query);
	EXPECT_EQ((GLuint)cube.model.numFaces, triangles);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST_F(CubeMesh, DebrisPiecesCoverEveryFaceOnceAndRebuildFreesLists) {
	ASSERT_FALSE(cube.pieces.notBuilt);
	int total = 0;
	for (int p = 0; p < 8; p++) {
		total += cube.pieces.pieceFaceCount[p];
		EXPECT_TRUE(finite(cube.pieces.pieceDirection[p])) << p;
		EXPECT_NEAR(1.0f, cube.pieces.pieceDirection[p].magnitude(), 1e-4) << p;
		EXPECT_TRUE(glIsList(cube.pieces.pieceList[p]));
		for (int a = 0; a < 3; a++) {
			EXPECT_GE(cube.pieces.pieceSpin[p][a], -2.5f);
			EXPECT_LE(cube.pieces.pieceSpin[p][a], 2.45f + 1e-5f);
		}
	}
	EXPECT_EQ(cube.model.numFaces, total);
	unsigned int old[8];
	for (int p = 0; p < 8; p++) old[p] = cube.pieces.pieceList[p];
	cube.calculate_data();
	for (int p = 0; p < 8; p++) {
		bool reused = false;
		for (int q = 0; q < 8; q++) reused = reused || cube.pieces.pieceList[q] == old[p];
		if (!reused) EXPECT_FALSE(glIsList(old[p])) << "list of piece " << p << " leaked";
	}
	EXPECT_FALSE(shipPieces::isIntInList(nullptr, 0, 1));
	int l[] = {-1, 3};
	EXPECT_FALSE(shipPieces::isIntInList(l, 2, -1));
	EXPECT_TRUE(shipPieces::isIntInList(l, 2, 3));
}

TEST(DebrisGL, ModelWithoutMaterialsGivesEightEmptyFinitePieces) {
	CollisionStructure s;
	s.Load((MODEL_FIXTURES + "nomtl.obj").c_str());
	for (int p = 0; p < 8; p++) {
		EXPECT_EQ(0, s.pieces.pieceFaceCount[p]);
		EXPECT_TRUE(finite(s.pieces.pieceDirection[p]));
	}
	// Debris lists built with normal mapping on but no shader program must
	// not emit tangent attributes at location 0 (they would add vertices).
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST(LevelCacheGL, WholePathsAndOneLoadPerPath) {
	EditorLevel level;
	std::string path = MODEL_FIXTURES + "cube.obj";
	CollisionStructure* a = level.loadCollisionModel(path.c_str());
	CollisionStructure* b = level.loadCollisionModel(path.c_str());
	EXPECT_EQ(a, b);
	EXPECT_EQ(12, a->model.numFaces);
	// "cube.obj" must not answer "xcube.obj" or "cube.obj.old".
	std::string longer = MODEL_FIXTURES + "cube.obj.old";
	CollisionStructure* c = level.loadCollisionModel(longer.c_str());
	EXPECT_NE(a, c);
	EXPECT_EQ(0, c->model.numFaces);
	// A path too long for the node is loaded each time, never mixed up.
	std::string huge = MODEL_FIXTURES + std::string(150, 'd') + "/cube.obj";
	CollisionStructure* d = level.loadCollisionModel(huge.c_str());
	ASSERT_NE(nullptr, d);
	EXPECT_NE(d, level.loadCollisionModel(huge.c_str()));
	level.Destroy();
	EXPECT_EQ(nullptr, level.collisionModels);
}

TEST(PickupGL, BombSiteDrawRestoresColourMaterialAndBlend) {
	Model m;
	m.Load((MODEL_FIXTURES + "cube.obj").c_str());
	pickUp bomb;
	bomb.pickupKind = PICKUP_BOMB_SITE;
	bomb.init("Models/bomb.obj", &m);
	EXPECT_FLOAT_EQ(1.0f, bomb.bbMax.x);
	bomb.draw();
	EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
	EXPECT_FALSE(glIsEnabled(GL_BLEND));
	bomb.taken = true;
	bomb.draw();
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

TEST(PlatformGL, OcclusionQueriesNeverStallAndSeeAVisiblePlatform) {
	if (!useOcclusionQuery || !glGenQueriesARB) GTEST_SKIP() << "no occlusion queries";
	Model m;
	m.Load((MODEL_FIXTURES + "cube.obj").c_str());
	Platform p;
	occlusionQueryCreate(&p.queryId, &p.visibleLastFrame, &p.queryCounted);
	p.setModel(&m);
	p.setPos(Vector(0, 0, -10));
	p.bbMin = Vector(-1, -1, -1);
	p.bbMax = Vector(1, 1, 1);
	p.recalculate();
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glFrustum(-1, 1, -0.75, 0.75, 1, 100);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	// The empty query issued at creation is finished before the first
	// frame, as a busy load leaves it: it counted nothing of the platform,
	// which is drawn all the same.
	glFinish();
	GLint view[4];
	glGetIntegerv(GL_VIEWPORT, view);
	glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
	glEnable(GL_DEPTH_TEST);
	glDepthMask(GL_TRUE);
	for (int frame = 0; frame < 5; frame++) {
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		p.Draw();
		float depth = 1.0f;
		glReadPixels(view[0] + view[2] / 2, view[1] + view[3] / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
		EXPECT_LT(depth, 1.0f) << "frame " << frame;
		p.occlusionQuery();
		glFinish();
	}
	glPopAttrib();
	EXPECT_GT(p.visibleLastFrame, 0u);
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
}

}  // namespace
