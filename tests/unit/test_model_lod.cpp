// Levels of detail made by vertex clustering, on a generated sphere and on
// the real capital-ship models: fewer faces at each level, no degenerate or
// repeated faces, every face in its own material's run, corners moved by at
// most one grid cell, and the level chosen by size on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Model.h"

namespace {

const float PI = 3.14159265f;

unsigned int* noTexture(const char*, int) {
	return new unsigned int(1);
}

void releaseTexture(unsigned int* h) {
	delete h;
}

// Texture hooks that touch no GL, as the model reader's own tests do.
class ModelLodTest : public ::testing::Test {
protected:
	ModelTextureLoader savedLoad;
	ModelTextureRelease savedRelease;
	void SetUp() override {
		savedLoad = modelTextureLoader;
		savedRelease = modelTextureRelease;
		modelTextureLoader = noTexture;
		modelTextureRelease = releaseTexture;
	}
	void TearDown() override {
		modelTextureLoader = savedLoad;
		modelTextureRelease = savedRelease;
	}
};

// A UV sphere of radius 10: the northern half in material "north", the
// southern in "south"; the first face is written twice.
std::string sphereObj(int stacks, int slices) {
	std::string s = "mtllib sphere.mtl\n";
	char line[128];
	for (int i = 0; i <= stacks; i++)
		for (int j = 0; j < slices; j++) {
			float a = PI * (float)i / (float)stacks, b = 2.0f * PI * (float)j / (float)slices;
			float x = sinf(a) * cosf(b), y = cosf(a), z = sinf(a) * sinf(b);
			snprintf(line, sizeof(line), "v %f %f %f\nvn %f %f %f\nvt %f %f\n", 10 * x, 10 * y, 10 * z, x, y, z,
			         (float)j / (float)slices, (float)i / (float)stacks);
			s += line;
		}
	auto at = [&](int i, int j) { return i * slices + (j % slices) + 1; };
	for (int half = 0; half < 2; half++) {
		s += half == 0 ? "usemtl north\n" : "usemtl south\n";
		for (int i = half * stacks / 2; i < (half + 1) * stacks / 2; i++)
			for (int j = 0; j < slices; j++) {
				int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
				int tris[2][3] = {{a, b, c}, {a, c, d}};
				for (int t = 0; t < 2; t++) {
					if (i == 0 && j == 0 && t == 0) {
						snprintf(line, sizeof(line), "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c);
						s += line;
					}
					const int* f = tris[t];
					snprintf(line, sizeof(line), "f %d/%d/%d %d/%d/%d %d/%d/%d\n", f[0], f[0], f[0], f[1], f[1],
					         f[1], f[2], f[2], f[2]);
					s += line;
				}
			}
	}
	return s;
}

const char* SPHERE_MTL = "newmtl north\nKd 1 1 1\nnewmtl south\nKd 0.5 0.5 0.5\n";

typedef std::tuple<int, int, int, int, int, int> CornerKey;	// texture and normal indices

CornerKey cornerKey(const Face& f) {
	return CornerKey(f.texCoordIndex[0], f.texCoordIndex[1], f.texCoordIndex[2], f.normalIndex[0], f.normalIndex[1],
	                 f.normalIndex[2]);
}

// Every property a level of detail promises, checked against its model.
void expectSoundLevel(const Model& m, const ModelLod& lod, const std::string& what) {
	ASSERT_GT(lod.divisions, 0) << what;
	ASSERT_EQ((size_t)m.numMaterials, lod.materialRuns.size()) << what;
	Vector lo, hi;
	ASSERT_TRUE(m.vertexBounds(lo, hi));
	float cell = (hi - lo).magnitude() / (float)lod.divisions;
	float slack = 1e-3f * (hi - lo).magnitude();
	for (const Vector& v : lod.vertices)
		for (int a = 0; a < 3; a++) {
			EXPECT_GE(v[a], lo[a] - slack) << what;
			EXPECT_LE(v[a], hi[a] + slack) << what;
		}
	int expectFirst = 0;
	for (int mi = 0; mi < m.numMaterials; mi++) {
		// Runs follow one another and cover the faces.
		int first = lod.materialRuns[(size_t)mi][0], end = lod.materialRuns[(size_t)mi][1];
		EXPECT_EQ(expectFirst, first) << what << " material " << mi;
		EXPECT_LE(first, end) << what;
		expectFirst = end;
		// The originals of this material, by their corners' attributes
		// (which several faces may share).
		std::multimap<CornerKey, const Face*> originals;
		const Material& mat = m.materials[mi];
		for (const auto& r : mat.faceRanges)
			for (int i = r[0]; i < r[1] && i < m.numFaces; i++)
				originals.emplace(cornerKey(m.faces[(size_t)i]), &m.faces[(size_t)i]);
		std::set<std::vector<int> > corners;
		for (int i = first; i < end && i < (int)lod.faces.size(); i++) {
			const Face& g = lod.faces[(size_t)i];
			std::vector<int> c;
			for (int k = 0; k < 3; k++) {
				ASSERT_GE(g.vertexIndex[k], 1) << what;
				ASSERT_LE(g.vertexIndex[k], (int)lod.vertices.size()) << what;
				c.push_back(g.vertexIndex[k]);
			}
			EXPECT_TRUE(c[0] != c[1] && c[1] != c[2] && c[0] != c[2]) << what << ": degenerate face " << i;
			std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
			EXPECT_TRUE(corners.insert(c).second) << what << ": face " << i << " repeated";
			// One of its material's faces with the same attributes had each
			// corner within a grid cell's diagonal of where it is now.
			auto range = originals.equal_range(cornerKey(g));
			bool near = false;
			for (auto o = range.first; o != range.second && !near; ++o) {
				near = true;
				for (int k = 0; k < 3; k++) {
					Vector moved = lod.vertices[(size_t)g.vertexIndex[k] - 1];
					Vector was = m.vertices[(size_t)o->second->vertexIndex[k] - 1];
					if ((moved - was).magnitude() > 1.7321f * cell + slack) near = false;
				}
			}
			EXPECT_TRUE(near) << what << ": face " << i << " is not one of its material's, moved by a cell at most";
		}
	}
	EXPECT_EQ(expectFirst, (int)lod.faces.size()) << what;
}

TEST_F(ModelLodTest, ClusteredLevelsAreSoundAndCoarser) {
	struct Case {
		std::string what;
		std::string obj, mtl;	// generated model; empty: path is a real file
		std::string path;
		int minFaces;	// the full mesh has at least this many faces
	} cases[] = {
	    {"sphere", sphereObj(60, 120), SPHERE_MTL, "", 14000},
	    {"carrier", "", "", std::string(TALVOK_SOURCE_DIR) + "/data/Models/Talvok-1.obj", 10000},
	    {"asteroid colony", "", "", std::string(TALVOK_SOURCE_DIR) + "/data/Models/asteroid_colony.obj", 10000},
	    // Evenly spread vertices: the finest grid merges next to nothing and
	    // is left out, coarser ones still reduce.
	    {"asteroid", "", "", std::string(TALVOK_SOURCE_DIR) + "/data/Models/asteroid.obj", 1000},
	};
	for (const Case& c : cases) {
		Model m;
		if (c.path.empty())
			m.LoadFromText(c.obj.data(), c.obj.size(), c.mtl.data(), c.mtl.size(), "", nullptr, nullptr, nullptr, nullptr);
		else
			m.LoadData(c.path.c_str());
		ASSERT_GE(m.numFaces, c.minFaces) << c.what;
		ASSERT_GT(m.numMaterials, 0) << c.what;
		m.buildLods();
		ASSERT_GE(m.lodCount, 1) << c.what;
		size_t previous = (size_t)m.numFaces;
		int finer = 1 << 30;
		for (int l = 0; l < m.lodCount; l++) {
			const ModelLod& lod = m.lods[l];
			EXPECT_LT(lod.divisions, finer) << c.what << " level " << l;
			finer = lod.divisions;
			EXPECT_NE(std::find(MODEL_LOD_DIVISIONS, MODEL_LOD_DIVISIONS + MODEL_LOD_LEVELS, lod.divisions),
			          MODEL_LOD_DIVISIONS + MODEL_LOD_LEVELS) << c.what;
			EXPECT_LT(lod.faces.size() * 4, previous * 3) << c.what << " level " << l;
			EXPECT_GT(lod.faces.size(), 0u) << c.what << " level " << l;
			previous = lod.faces.size();
			expectSoundLevel(m, lod, c.what + " level " + std::to_string(l));
		}
		for (int l = m.lodCount; l < MODEL_LOD_LEVELS; l++) EXPECT_TRUE(m.lods[l].faces.empty()) << c.what;
		if (c.what == "asteroid") EXPECT_LT(m.lods[0].divisions, MODEL_LOD_DIVISIONS[0]);
		else EXPECT_EQ(MODEL_LOD_DIVISIONS[0], m.lods[0].divisions) << c.what;
	}
}

TEST_F(ModelLodTest, SmallOrEmptyModelsKeepTheirFullMesh) {
	// A cube: far under the size worth reducing.
	Model cube;
	cube.LoadData((std::string(TALVOK_SOURCE_DIR) + "/tests/fixtures/models/cube.obj").c_str());
	ASSERT_GT(cube.numFaces, 0);
	cube.buildLods();
	EXPECT_EQ(0, cube.lodCount);
	EXPECT_EQ(-1, cube.lodForPixels(1.0f));

	// Nothing loaded, no vertices, or no grid: an empty level, no crash.
	Model empty;
	ModelLod lod;
	clusterModel(empty, 16, lod);
	EXPECT_TRUE(lod.faces.empty());
	EXPECT_EQ(0, lod.divisions);
	empty.buildLods();
	EXPECT_EQ(0, empty.lodCount);

	std::string obj = sphereObj(8, 16);
	Model sphere;
	sphere.LoadFromText(obj.data(), obj.size(), SPHERE_MTL, strlen(SPHERE_MTL), "", nullptr, nullptr, nullptr, nullptr);
	clusterModel(sphere, 0, lod);
	EXPECT_TRUE(lod.faces.empty());
	// Without materials nothing is drawn, so no level holds faces.
	Model bare;
	bare.LoadFromText(obj.data(), obj.size(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
	ASSERT_GT(bare.numFaces, 0);
	clusterModel(bare, 8, lod);
	EXPECT_TRUE(lod.faces.empty());
}

TEST_F(ModelLodTest, LevelFollowsTheSizeOnScreen) {
	std::string obj = sphereObj(60, 120);
	Model m;
	m.LoadFromText(obj.data(), obj.size(), SPHERE_MTL, strlen(SPHERE_MTL), "", nullptr, nullptr, nullptr, nullptr);
	m.buildLods();
	ASSERT_GE(m.lodCount, 2);
	struct Case {
		float pixels;
		int level;
	};
	std::vector<Case> cases = {{2000.0f, -1}, {1.0f, m.lodCount - 1}, {0.0f, m.lodCount - 1}, {-5.0f, -1}, {NAN, -1}};
	// Each level up to the size where its cells reach the limit; a pixel
	// more takes the next finer one, or the full mesh past the finest.
	for (int l = 0; l < m.lodCount; l++) {
		float limit = MODEL_LOD_MAX_CELL_PIXELS * (float)m.lods[l].divisions;
		cases.push_back({limit, l});
		cases.push_back({limit + 1.0f, l - 1});
	}
	for (const Case& c : cases) EXPECT_EQ(c.level, m.lodForPixels(c.pixels)) << c.pixels << " pixels";
}

}  // namespace

// The pieces of a large model hold exactly the faces the full list draws,
// material by material in the same order, each inside its piece's sphere;
// small and two-pass models keep their one list.
TEST_F(ModelLodTest, ChunksHoldEveryFaceOnceInsideTheirSpheres) {
	struct Case {
		std::string what;
		std::string obj, mtl;	// generated model; empty: path is a real file
		std::string path;
		bool chunked;
	} cases[] = {
	    {"sphere", sphereObj(60, 120), SPHERE_MTL, "", true},
	    {"carrier", "", "", std::string(TALVOK_SOURCE_DIR) + "/data/Models/Talvok-1.obj", true},
	    {"small sphere", sphereObj(8, 16), SPHERE_MTL, "", false},
	    {"asteroid", "", "", std::string(TALVOK_SOURCE_DIR) + "/data/Models/asteroid.obj", false},
	};
	for (const Case& c : cases) {
		Model m;
		if (c.path.empty())
			m.LoadFromText(c.obj.data(), c.obj.size(), c.mtl.data(), c.mtl.size(), "", nullptr, nullptr, nullptr, nullptr);
		else
			m.LoadData(c.path.c_str());
		m.buildChunks();
		if (!c.chunked) {
			EXPECT_TRUE(m.chunks.empty()) << c.what;
			continue;
		}
		ASSERT_FALSE(m.special) << c.what;
		ASSERT_GT(m.chunks.size(), 1u) << c.what;
		EXPECT_LE(m.chunks.size(), (size_t)(MODEL_CHUNK_CELLS * MODEL_CHUNK_CELLS * MODEL_CHUNK_CELLS)) << c.what;
		for (int mi = 0; mi < m.numMaterials; mi++) {
			// What the full list draws for this material, in order...
			std::multiset<std::vector<int> > full, pieces;
			const Material& mat = m.materials[mi];
			for (const auto& r : mat.faceRanges)
				for (int i = std::max(r[0], 0); i < r[1] && i < m.numFaces; i++) {
					const Face& f = m.faces[(size_t)i];
					full.insert({f.vertexIndex[0], f.vertexIndex[1], f.vertexIndex[2], f.texCoordIndex[0],
					             f.normalIndex[0]});
				}
			// ...is what the pieces draw for it together.
			for (const ModelChunk& ch : m.chunks) {
				ASSERT_EQ((size_t)m.numMaterials, ch.materialRuns.size()) << c.what;
				int first = ch.materialRuns[(size_t)mi][0], end = ch.materialRuns[(size_t)mi][1];
				ASSERT_LE(first, end) << c.what;
				ASSERT_LE(end, (int)ch.faces.size()) << c.what;
				if (mi > 0) EXPECT_EQ(ch.materialRuns[(size_t)mi - 1][1], first) << c.what;
				for (int i = first; i < end; i++) {
					const Face& f = ch.faces[(size_t)i];
					pieces.insert({f.vertexIndex[0], f.vertexIndex[1], f.vertexIndex[2], f.texCoordIndex[0],
					               f.normalIndex[0]});
					for (int k = 0; k < 3; k++) {
						Vector v = m.vertices[(size_t)f.vertexIndex[k] - 1];
						EXPECT_LE((v - ch.centre).magnitude(), ch.radius * 1.0001f + 1e-4f)
						    << c.what << ": a corner outside its piece's sphere";
					}
				}
			}
			EXPECT_TRUE(full == pieces) << c.what << " material " << mi;
		}
	}
}
