// The MD2 reader on files built here and on the shipped crew model:
// animations from frame names, blending, normals, the weapon triangle, and
// files whose header lies about their contents.
#include "MD2_Model.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "../md2_builder.h"
#include "../test_files.h"

namespace {

using md2test::Spec;
using md2test::Frame;

const std::string DATA = std::string(TALVOK_DATA_DIR) + "/";

std::vector<std::string> numbered(const char* stem, int first, int last, bool twoDigits) {
	std::vector<std::string> out;
	char buf[32];
	for (int i = first; i <= last; i++) {
		snprintf(buf, sizeof buf, twoDigits ? "%s%02d" : "%s%d", stem, i);
		out.push_back(buf);
	}
	return out;
}

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
	a.insert(a.end(), b.begin(), b.end());
	return a;
}

bool load(MD2Model& m, const std::vector<unsigned char>& bytes, int mode = 2) {
	return m.LoadFromBytes(bytes.data(), bytes.size(), "test.md2", mode) == 1;
}

Vector vertex(const MD2Model& m, int i) {
	return Vector(m.vertices[3 * i], m.vertices[3 * i + 1], m.vertices[3 * i + 2]);
}

TEST(MD2Model, AnimationsFromFrameNames) {
	struct Case {
		const char* what;
		std::vector<std::string> names;
		std::vector<std::pair<int, int> > anims;
	};
	const Case cases[] = {
		{"two-digit then one-digit numbers", join(numbered("stand", 1, 40, true), numbered("run", 1, 6, false)),
		 {{0, 40}, {40, 6}}},
		{"a digit before the number splits", join(numbered("death1", 1, 6, true), numbered("death2", 1, 6, true)),
		 {{0, 6}, {6, 6}}},
		{"one frame", {"idle"}, {{0, 1}}},
		{"runs in file order", {"walk01", "walk02", "jump1", "walk03"}, {{0, 2}, {2, 1}, {3, 1}}},
		{"full 16-byte names", {"abcdefghijklmnop", "abcdefghijklmnoq", "abcdefghijklmnor"}, {{0, 3}}},
		{"empty names start a run each", {"", ""}, {{0, 1}, {1, 1}}},
		{"a one-letter name", {"a", "a", "b"}, {{0, 1}, {1, 1}, {2, 1}}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		MD2Model m;
		ASSERT_TRUE(load(m, md2test::build(md2test::namedFrames(c.names))));
		ASSERT_EQ((int)c.anims.size(), m.GetNumAnims());
		for (size_t i = 0; i < c.anims.size(); i++) {
			EXPECT_EQ(c.anims[i].first, m.anims[i].firstFrame) << i;
			EXPECT_EQ(c.anims[i].second, m.anims[i].frameCount) << i;
		}
	}
}

TEST(MD2Model, BlendsBetweenFramesAndLoops) {
	// Six frames; vertex 0 of frame k at packed x = 10 k.
	MD2Model m;
	ASSERT_TRUE(load(m, md2test::build(md2test::namedFrames(numbered("walk", 1, 6, true)))));
	ASSERT_EQ(1, m.GetNumAnims());
	EXPECT_FLOAT_EQ(0.0f, vertex(m, 0).x);	// loaded at the first frame
	struct Case {
		float time;
		float x;
	};
	const Case cases[] = {
		{0.0f, 0.0f},	// frame 0, fraction 0
		{0.1f, 5.0f},	// fraction 0.5 toward frame 1
		{0.2f, 10.0f},	// fraction 1: frame 1 itself
		{0.5f, 25.0f},	// frame 2, fraction 0.5
		{1.15f, 12.5f},	// last frame blending toward the first
		{1.2f, 0.0f},	// the end of the loop is its start
		{1.3f, 5.0f},	// wraps to 0.1
		{-0.1f, 25.0f},	// a negative time is taken from the loop's end
		{1.0e9f, -1.0f},	// huge: only needs to end inside the loop
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.time);
		m.SetTime(c.time);
		float x = vertex(m, 0).x;
		if (c.x >= 0) {
			EXPECT_NEAR(c.x, x, 1e-3);
		}
		EXPECT_TRUE(x >= 0.0f && x <= 50.0f);
		EXPECT_GE(m.time, 0.0f);
		EXPECT_LE(m.time, 1.2f + 1e-5f);
	}
	// Update adds to the time.
	m.SetTime(0.0f);
	m.Update(0.1f);
	m.Update(0.2f);
	EXPECT_NEAR(15.0f, vertex(m, 0).x, 1e-3);	// 0.3: frame 1 half way to frame 2
}

TEST(MD2Model, FramePositionsTurnIntoYUpAxesAndBlendScaleAndTranslate) {
	Spec s = md2test::namedFrames({"a01", "a02"});
	s.frames[0].verts[0] = {10, 20, 30};
	s.frames[1].verts[0] = {10, 20, 30};
	Frame& f0 = s.frames[0];
	Frame& f1 = s.frames[1];
	f0.scale[0] = 1; f0.scale[1] = 2; f0.scale[2] = 3;
	f0.translate[0] = 1; f0.translate[1] = 2; f0.translate[2] = 3;
	f1.scale[0] = 3; f1.scale[1] = 4; f1.scale[2] = 5;
	f1.translate[0] = 3; f1.translate[1] = 4; f1.translate[2] = 5;
	MD2Model m;
	ASSERT_TRUE(load(m, md2test::build(s)));
	// File (X, Y, Z) -> (X, Z, -Y).
	m.SetTime(0.0f);
	Vector p = vertex(m, 0);
	EXPECT_FLOAT_EQ(1 * 10 + 1, p.x);
	EXPECT_FLOAT_EQ(3 * 30 + 3, p.y);
	EXPECT_FLOAT_EQ(-(2 * 20 + 2), p.z);
	m.SetTime(0.1f);	// half way: scale (2, 3, 4), translate (2, 3, 4)
	p = vertex(m, 0);
	EXPECT_NEAR(2 * 10 + 2, p.x, 1e-3);
	EXPECT_NEAR(4 * 30 + 4, p.y, 1e-3);
	EXPECT_NEAR(-(3 * 20 + 3), p.z, 1e-3);
}

TEST(MD2Model, SetAnimOnlyForExistingAnimations) {
	MD2Model one;
	ASSERT_TRUE(load(one, md2test::build(md2test::namedFrames(numbered("walk", 1, 6, true)))));
	one.SetTime(0.3f);
	one.SetAnim(1);
	EXPECT_EQ(0, one.currentAnim);
	EXPECT_FLOAT_EQ(0.3f, one.time);

	MD2Model two;
	ASSERT_TRUE(load(two, md2test::build(md2test::namedFrames(join(numbered("walk", 1, 2, true),
	                                                                  numbered("run", 1, 4, false))))));
	ASSERT_EQ(2, two.GetNumAnims());
	float before = vertex(two, 0).x;
	two.SetAnim(1);
	EXPECT_EQ(1, two.currentAnim);
	EXPECT_FLOAT_EQ(1.5f, two.time);
	EXPECT_FLOAT_EQ(before, vertex(two, 0).x);	// the vertices follow at the next SetTime
	two.SetTime(0.0f);
	EXPECT_FLOAT_EQ(20.0f, vertex(two, 0).x);	// frame 2, the first of "run"
	two.SetTime(0.9f);	// 0.9 - 0.8 = 0.1: frame 2 half way to frame 3
	EXPECT_NEAR(25.0f, vertex(two, 0).x, 1e-3);
}

// A square in the file's XZ plane (the system's XY plane), two triangles.
Spec square() {
	Spec s;
	s.coords = {{0, 0}, {63, 0}, {63, 31}, {0, 31}};
	// Wound so that (c2 - c0) x (c1 - c0) points to -Y in the file, +z in the system.
	s.tris = {{0, 2, 1, 0, 2, 1}, {0, 3, 2, 0, 3, 2}};
	Frame f{"sq01", {1, 1, 1}, {0, 0, 0}, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}};
	s.frames.push_back(f);
	return s;
}

TEST(MD2Model, NormalsFlatPerTriangleAndSmoothPerVertex) {
	MD2Model flat;
	ASSERT_TRUE(load(flat, md2test::build(square()), 1));
	for (int i = 0; i < 2; i++) {
		EXPECT_NEAR(0.0f, flat.normals[i].x, 1e-6);
		EXPECT_NEAR(0.0f, flat.normals[i].y, 1e-6);
		EXPECT_NEAR(1.0f, flat.normals[i].z, 1e-6);
	}
	// Fold the square along its diagonal: the shared corners average the two.
	Spec s = square();
	s.frames[0].verts[3] = {0, 10, 10};
	MD2Model smooth;
	ASSERT_TRUE(load(smooth, md2test::build(s), 2));
	Vector a = smooth.normals[1];	// vertex 1: first triangle only
	Vector shared = smooth.normals[0];	// vertex 0: both triangles
	EXPECT_NEAR(1.0f, a.magnitude(), 1e-5);
	EXPECT_NEAR(1.0f, shared.magnitude(), 1e-5);
	EXPECT_NEAR(1.0f, a.z, 1e-5);
	EXPECT_LT(shared.x, -0.1f);	// tilted toward the folded half's normal (-1, 1, 1)
	EXPECT_GT(shared.y, 0.1f);
	EXPECT_LT(shared.z, 0.99f);
}

TEST(MD2Model, WeaponTriangleIsTheFrontmostAboveAQuarterOfTheHeight) {
	// A pole 100 high (system y), a "foot" far in front at the bottom and a
	// "hand" less far in front at mid height, then a triangle at the top.
	Spec s;
	s.coords = {{0, 0}};
	Frame f{"pose01", {1, 1, 1}, {0, 0, 0}, {}};
	f.verts = {{0, 0, 0}, {0, 10, 0}, {0, 0, 100},	// pole
	           {200, 0, 5}, {190, 10, 5},	// foot (low)
	           {60, 0, 50}, {60, 10, 50},	// hand
	           {30, 0, 90}};	// head
	s.frames.push_back(f);
	s.tris = {{0, 1, 2, 0, 0, 0}, {3, 4, 0, 0, 0, 0}, {0, 5, 6, 0, 0, 0}, {5, 6, 7, 0, 0, 0}};
	MD2Model m;
	ASSERT_TRUE(load(m, md2test::build(s)));
	EXPECT_EQ(2, m.findFrontVertex());	// the first triangle that reaches x 60
	Vector p = m.getTriangle(2);
	EXPECT_FLOAT_EQ(0.0f, p.x);	// first corner of triangle 2 is vertex 0
	p = m.getTriangle(3);
	EXPECT_FLOAT_EQ(60.0f, p.x);
	EXPECT_FLOAT_EQ(50.0f, p.y);
	EXPECT_FLOAT_EQ(0.0f, p.z);
	for (int bad : {-1, 4, 1000000}) {
		Vector q = m.getTriangle(bad);
		EXPECT_EQ(0.0f, q.x);
		EXPECT_EQ(0.0f, q.y);
		EXPECT_EQ(0.0f, q.z);
	}
	// Nothing in front of the origin above the quarter: triangle 0.
	Spec back = s;
	back.frames[0].translate[0] = -300;
	MD2Model behind;
	ASSERT_TRUE(load(behind, md2test::build(back)));
	EXPECT_EQ(0, behind.findFrontVertex());
}

// A sound file: three frames, two triangles.
std::vector<unsigned char> soundFile() {
	Spec s = square();
	s.frames.push_back(s.frames[0]);
	s.frames.push_back(s.frames[0]);
	s.frames[1].name = "sq02";
	s.frames[2].name = "sq03";
	return md2test::build(s);
}

TEST(MD2Model, FilesThatLieAreRefusedWithAReason) {
	using namespace md2test;
	std::vector<unsigned char> good = soundFile();
	ASSERT_EQ(nullptr, md2Check(good.data(), good.size(), nullptr));
	int size = (int)good.size();
	int ofsFrames = getInt(good, OFS_OFS_FRAMES);
	struct Case {
		const char* what;
		int offset;	// header field to change, or -1
		int value;
		int truncate;	// new length, or -1
		const char* reason;
	};
	const float nan = std::nanf("");
	int nanBits;
	memcpy(&nanBits, &nan, 4);
	const Case cases[] = {
		{"empty", -1, 0, 0, "is too short to be an MD2 file"},
		{"seven bytes", -1, 0, 7, "is too short to be an MD2 file"},
		{"cut inside the header", -1, 0, 67, "is too short for its header"},
		{"cut inside the frames", -1, 0, size - 1, "has frames past the end of the file"},
		{"IDP3", OFS_MAGIC, 0x33504449, -1, "does not contain IDP2' flag"},
		{"version 7", OFS_VERSION, 7, -1, "does not contain IDP2' flag"},
		{"no vertices", OFS_NUM_VERTS, 0, -1, "has a vertex count out of range"},
		{"negative vertices", OFS_NUM_VERTS, -4, -1, "has a vertex count out of range"},
		{"too many vertices", OFS_NUM_VERTS, 70000, -1, "has a vertex count out of range"},
		{"more vertices than the frames hold", OFS_NUM_VERTS, 5, -1, "has frames too small for its vertices"},
		{"no frames", OFS_NUM_FRAMES, 0, -1, "has a frame count out of range"},
		{"negative frames", OFS_NUM_FRAMES, -1, -1, "has a frame count out of range"},
		{"frames past the end", OFS_NUM_FRAMES, 4, -1, "has frames past the end of the file"},
		{"a huge frame count", OFS_NUM_FRAMES, 65535, -1, "has frames past the end of the file"},
		{"frame size too small", OFS_FRAME_SIZE, 40, -1, "has frames too small for its vertices"},
		{"huge frame size", OFS_FRAME_SIZE, 0x7fffffff, -1, "has frames past the end of the file"},
		{"negative frame offset", OFS_OFS_FRAMES, -8, -1, "has frames past the end of the file"},
		{"frame offset past the end", OFS_OFS_FRAMES, size, -1, "has frames past the end of the file"},
		{"frame offset one too far", OFS_OFS_FRAMES, ofsFrames + 1, -1, "has frames past the end of the file"},
		{"no triangles", OFS_NUM_TRIS, 0, -1, "has no triangles"},
		{"negative triangles", OFS_NUM_TRIS, -3, -1, "has no triangles"},
		{"huge triangle count", OFS_NUM_TRIS, 0x7fffffff, -1, "has triangles past the end of the file"},
		{"triangle offset past the end", OFS_OFS_TRIS, size - 11, -1, "has triangles past the end of the file"},
		{"negative triangle offset", OFS_OFS_TRIS, -12, -1, "has triangles past the end of the file"},
		{"negative texture coordinates", OFS_NUM_ST, -1, -1, "has a negative texture-coordinate count"},
		{"huge texture coordinates", OFS_NUM_ST, 0x40000000, -1, "has texture coordinates past the end of the file"},
		{"texture coordinates past the end", OFS_OFS_ST, size - 2, -1,
		 "has texture coordinates past the end of the file"},
		{"fewer texture coordinates than named", OFS_NUM_ST, 2, -1,
		 "has a triangle naming a missing texture coordinate"},
		{"fewer vertices than named", OFS_NUM_VERTS, 3, -1, "has a triangle naming a missing vertex"},
		{"triangles read from the frames", OFS_OFS_TRIS, ofsFrames, -1,
		 "has a triangle naming a missing texture coordinate"},
		{"no skin width", OFS_SKIN_W, 0, -1, "has no skin size"},
		{"a broken scale", ofsFrames + 4, nanBits, -1, "has a frame whose scale or position is not a number"},
		{"a broken position", ofsFrames + 40 * 0 + 20, nanBits, -1,
		 "has a frame whose scale or position is not a number"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		std::vector<unsigned char> bad = good;
		if (c.offset >= 0) setInt(bad, (size_t)c.offset, c.value);
		if (c.truncate >= 0) bad.resize((size_t)c.truncate);
		const char* why = md2Check(bad.data(), bad.size(), nullptr);
		ASSERT_NE(nullptr, why);
		EXPECT_STREQ(c.reason, why);
		MD2Model m;
		testing::internal::CaptureStderr();
		EXPECT_EQ(0, m.LoadFromBytes(bad.data(), bad.size(), "Models/bad.md2", 2));
		std::string err = testing::internal::GetCapturedStderr();
		EXPECT_EQ(std::string("[ERROR] \"Models/bad.md2\" ") + c.reason + "\n", err);
		// An empty model ignores everything and draws nothing.
		EXPECT_EQ(0, m.GetNumAnims());
		EXPECT_EQ(nullptr, m.file.header());
		m.SetTime(0.5f);
		m.Update(0.1f);
		m.SetAnim(0);
		EXPECT_EQ(0, m.findFrontVertex());
		EXPECT_EQ(0.0f, m.getTriangle(0).x);
		EXPECT_TRUE(m.vertices.empty());
	}
}

TEST(MD2Model, LoadReportsMissingAndForeignFilesAndReleasesTheOldModel) {
	MD2Model m;
	std::vector<unsigned char> good = soundFile();
	ASSERT_TRUE(load(m, good));
	ASSERT_EQ(1, m.GetNumAnims());

	testing::internal::CaptureStderr();
	EXPECT_EQ(0, m.Load("/nonexistent/dir/hero.md2", 2));
	EXPECT_EQ("[ERROR] \"/nonexistent/dir/hero.md2\" could not be opened\n", testing::internal::GetCapturedStderr());
	EXPECT_EQ(0, m.GetNumAnims());
	EXPECT_EQ(nullptr, m.file.header());

	char path[] = "/tmp/talvok_md2_XXXXXX";
	int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	close(fd);
	std::vector<unsigned char> idp3 = good;
	md2test::setInt(idp3, md2test::OFS_MAGIC, 0x33504449);
	testfiles::putFile(path, std::string(idp3.begin(), idp3.end()));
	testing::internal::CaptureStderr();
	EXPECT_EQ(0, m.Load(path, 2));
	EXPECT_EQ(std::string("[ERROR] \"") + path + "\" does not contain IDP2' flag\n",
	          testing::internal::GetCapturedStderr());

	testfiles::putFile(path, std::string(good.begin(), good.end()));
	EXPECT_EQ(1, m.Load(path, 2));
	EXPECT_EQ(3, m.anims[0].frameCount);
	m.Release();
	EXPECT_EQ(0, m.GetNumAnims());
	EXPECT_EQ(0.0f, m.time);
	unlink(path);
}

// The shipped crew model: one walk cycle, standing on the floor of the
// body's box, with the weapon triangle at the right fist in every frame.
TEST(MD2Model, ShippedCrewModelWalksWithTheWeaponInItsHand) {
	MD2Model hero;
	ASSERT_EQ(1, hero.Load((DATA + "Models/hero.md2").c_str(), 2));
	ASSERT_EQ(1, hero.GetNumAnims());
	const AnimRef walk = hero.anims[0];
	EXPECT_EQ(0, walk.firstFrame);
	EXPECT_GE(walk.frameCount, 12);
	MD2Frame f;
	ASSERT_TRUE(hero.file.frame(0, f));
	EXPECT_STREQ("walk01", f.name);
	hero.SetAnim(0);
	int hand = hero.findFrontVertex();
	// Drawn at 0.035 with its origin 2 below the body, whose box reaches
	// 2.5 below and 1 above its position.
	const float soles = -0.5f / 0.035f, top = 3.0f / 0.035f;
	float period = MD2_FRAME_TIME * walk.frameCount;
	for (int k = 0; k < 2 * walk.frameCount; k++) {
		float t = period * k / (2 * walk.frameCount);
		SCOPED_TRACE(t);
		hero.SetTime(t);
		float lo = 1e9f, hi = -1e9f, front = -1e9f;
		for (int v = 0; v < hero.getVertexCount(); v++) {
			Vector p = vertex(hero, v);
			lo = std::min(lo, p.y);
			hi = std::max(hi, p.y);
		}
		for (int v = 0; v < hero.getVertexCount(); v++) {
			Vector p = vertex(hero, v);
			if (p.y > lo + 0.25f * (hi - lo)) front = std::max(front, p.x);
		}
		EXPECT_NEAR(soles, lo, 0.5f);
		EXPECT_GT(hi, soles + 0.7f * (top - soles));
		EXPECT_LT(hi, top);
		Vector grip = hero.getTriangle(hand);
		EXPECT_NEAR(front, grip.x, 0.5f);	// the fist leads the figure
		EXPECT_GT(grip.y, lo + 0.5f * (hi - lo));	// at chest height
		EXPECT_LT(grip.y, lo + 0.75f * (hi - lo));
		EXPECT_GT(grip.z, 0.0f);	// in the right hand
	}
}

}  // namespace
