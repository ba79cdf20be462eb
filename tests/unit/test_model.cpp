// OBJ/MTL reader on small fixture files, through the real LoadData.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Model.h"

namespace {

const std::string FIX = std::string(TALVOK_SOURCE_DIR) + "/tests/fixtures/models/";

// Texture hooks that record the requests instead of touching GL.
std::vector<std::string> requested;
std::vector<int> requestedModes;
unsigned int nextName = 100;
int released = 0;

unsigned int* fakeLoad(const char* path, int mode) {
	requested.push_back(path);
	requestedModes.push_back(mode);
	if (std::string(path).find("missing") != std::string::npos) return nullptr;
	return new unsigned int(nextName++);
}

void fakeRelease(unsigned int* h) {
	released++;
	delete h;
}

class ModelTest : public ::testing::Test {
protected:
	ModelTextureLoader savedLoad;
	ModelTextureRelease savedRelease;
	void SetUp() override {
		savedLoad = modelTextureLoader;
		savedRelease = modelTextureRelease;
		modelTextureLoader = fakeLoad;
		modelTextureRelease = fakeRelease;
		requested.clear();
		requestedModes.clear();
		released = 0;
	}
	void TearDown() override {
		modelTextureLoader = savedLoad;
		modelTextureRelease = savedRelease;
	}
	static bool finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

TEST_F(ModelTest, CubeLoadsMaterialsRangesAndCounts) {
	Model m;
	EXPECT_TRUE(m.notLoaded);
	m.LoadData((FIX + "cube.obj").c_str());
	EXPECT_FALSE(m.notLoaded);
	EXPECT_EQ(8, m.numVerts);
	EXPECT_EQ(4, m.numTexCoords);
	EXPECT_EQ(6, m.numNormals);
	EXPECT_EQ(12, m.numFaces);
	EXPECT_STREQ("cube.mtl", m.mtllib);
	// Only used materials are kept, in MTL order.
	ASSERT_EQ(2, m.numMaterials);
	EXPECT_STREQ("red", m.materials[0].name);
	EXPECT_STREQ("blue", m.materials[1].name);
	ASSERT_EQ(1, m.materials[0].faceRangeCount);
	EXPECT_EQ(0, m.materials[0].faceRanges[0][0]);
	EXPECT_EQ(8, m.materials[0].faceRanges[0][1]);
	ASSERT_EQ(1, m.materials[1].faceRangeCount);
	EXPECT_EQ(8, m.materials[1].faceRanges[0][0]);
	EXPECT_EQ(12, m.materials[1].faceRanges[0][1]);
	EXPECT_FLOAT_EQ(1.0f, m.materials[0].diffuse[0]);
	EXPECT_FLOAT_EQ(0.5f, m.materials[0].specular[1]);
	EXPECT_FLOAT_EQ(20.0f, m.materials[0].shininess);
	EXPECT_FLOAT_EQ(1.0f, m.materials[1].diffuse[2]);
	// Faces keep their 1-based indices.
	EXPECT_EQ(1, m.faces[0].vertexIndex[0]);
	EXPECT_EQ(4, m.faces[0].vertexIndex[1]);
	EXPECT_EQ(3, m.faces[0].texCoordIndex[2]);
	EXPECT_FALSE(m.special);
	EXPECT_TRUE(requested.empty());
	EXPECT_FLOAT_EQ(1.0f, m.getVert(6).x);
	EXPECT_FLOAT_EQ(0.0f, m.getVert(8).x);	// out of range: a zero vector, no read past the array
}

TEST_F(ModelTest, DialectKeys) {
	Model m;
	m.LoadData((FIX + "dialect.obj").c_str(), nullptr, new unsigned int(2), nullptr, new unsigned int(4));
	ASSERT_EQ(9, m.numMaterials);
	const char* order[] = {"gunmetal", "metal", "glass", "tinted", "scaled", "panelA", "panelB", "lava", "bumpy"};
	for (int i = 0; i < 9; i++) EXPECT_STREQ(order[i], m.materials[i].name);
	const Material& gunmetal = m.materials[0];
	const Material& metal = m.materials[1];
	const Material& glass = m.materials[2];
	const Material& tinted = m.materials[3];
	const Material& scaled = m.materials[4];
	const Material& panelA = m.materials[5];
	const Material& panelB = m.materials[6];
	const Material& lava = m.materials[7];
	const Material& bumpy = m.materials[8];

	// Ka before the first newmtl belongs to the first retained material.
	EXPECT_FLOAT_EQ(0.3f, gunmetal.ambient[0]);
	// Ka is limited to 1.5, Kd is not.
	EXPECT_FLOAT_EQ(1.5f, metal.ambient[0]);
	EXPECT_FLOAT_EQ(0.5f, metal.ambient[1]);
	EXPECT_FLOAT_EQ(1.5f, metal.ambient[2]);
	EXPECT_FLOAT_EQ(1.0f, metal.ambient[3]);
	EXPECT_FLOAT_EQ(2.0f, metal.diffuse[1]);
	EXPECT_FLOAT_EQ(64.0f, metal.shininess);
	// "usemtl metal" takes metal itself, not gunmetal listed before it.
	ASSERT_EQ(1, metal.faceRangeCount);
	EXPECT_EQ(0, metal.faceRanges[0][0]);
	EXPECT_EQ(1, metal.faceRanges[0][1]);
	// use_blend: mode 1 copies alpha into ambient and diffuse, mode 2 does not.
	EXPECT_EQ(BLEND_ALPHA, glass.blendMode);
	EXPECT_FLOAT_EQ(0.5f, glass.ambient[3]);
	EXPECT_FLOAT_EQ(0.5f, glass.diffuse[3]);
	EXPECT_FLOAT_EQ(1.0f, glass.specular[3]);
	EXPECT_EQ(BLEND_COLOR, tinted.blendMode);
	EXPECT_FLOAT_EQ(0.5f, tinted.blendAlpha);
	EXPECT_FLOAT_EQ(1.0f, tinted.diffuse[3]);
	// Textures: directory + name, mipmap mode.
	EXPECT_TRUE(glass.hasTexture);
	EXPECT_EQ(FIX + "glass.png", std::string(glass.texturePath));
	// -s 2 4 gives the reciprocal scales.
	EXPECT_FLOAT_EQ(0.5f, scaled.texScaleS);
	EXPECT_FLOAT_EQ(0.25f, scaled.texScaleT);
	EXPECT_EQ(FIX + "scaled.png", std::string(scaled.texturePath));
	// Panel materials borrow the caller's handles and load nothing.
	EXPECT_TRUE(panelA.panelScreen);
	ASSERT_NE(nullptr, panelA.texture);
	EXPECT_EQ(2u, *panelA.texture);
	ASSERT_NE(nullptr, panelB.texture);
	EXPECT_EQ(4u, *panelB.texture);
	for (size_t i = 0; i < requested.size(); i++) EXPECT_EQ(std::string::npos, requested[i].find("panelScreen"));
	// Animation keys.
	EXPECT_TRUE(lava.animated);
	EXPECT_FLOAT_EQ(0.01f, lava.scrollSpeedS);
	EXPECT_FLOAT_EQ(-2.0f, lava.rotateSpeed);
	EXPECT_EQ(5, m.textureTranslateDelay);
	EXPECT_TRUE(m.hasAnimatedMaterials);
	// use_alpha in the block of an unused material still counts model-wide.
	EXPECT_TRUE(m.useAlpha);
	EXPECT_TRUE(m.special);
	// Normal map loaded next to the texture.
	EXPECT_TRUE(bumpy.hasNormalMap);
	EXPECT_TRUE(bumpy.hasTexture);
	// An unknown usemtl leaves the faces with the previous material.
	ASSERT_EQ(1, gunmetal.faceRangeCount);
	EXPECT_EQ(10, gunmetal.faceRanges[0][0]);
	EXPECT_EQ(12, gunmetal.faceRanges[0][1]);
	// The vt line with QNAN reads as (1, 1).
	EXPECT_FLOAT_EQ(1.0f, m.texCoords[4].x);
	EXPECT_FLOAT_EQ(1.0f, m.texCoords[4].y);
	delete panelA.texture;
	delete panelB.texture;
}

TEST_F(ModelTest, SharedTexCoordsAreScaledOnce) {
	Model m;
	m.LoadData((FIX + "dialect.obj").c_str());
	// vt 3 (1, 1) is used by both faces of the scaled material and must take
	// the (0.5, 0.25) factor exactly once.
	EXPECT_FLOAT_EQ(0.5f, m.texCoords[2].x);
	EXPECT_FLOAT_EQ(0.25f, m.texCoords[2].y);
	EXPECT_FLOAT_EQ(0.5f, m.texCoords[1].x);
	EXPECT_FLOAT_EQ(0.0f, m.texCoords[1].y);
}

TEST_F(ModelTest, TangentsAreFiniteAndUnitEvenForDegenerateUVs) {
	Model m;
	m.LoadData((FIX + "dialect.obj").c_str());
	ASSERT_GT(m.numFaces, 0);
	for (int i = 0; i < m.numFaces; i++) {
		const Face& f = m.faces[i];
		ASSERT_TRUE(finite(f.tangent)) << "face " << i;
		ASSERT_TRUE(finite(f.bitangent)) << "face " << i;
		ASSERT_TRUE(finite(f.normal)) << "face " << i;
		EXPECT_NEAR(1.0f, f.tangent.magnitude(), 1e-4) << "face " << i;
		EXPECT_NEAR(1.0f, f.bitangent.magnitude(), 1e-4) << "face " << i;
	}
	// A regular face in the z = 0 plane with s along x: tangent (1, 0, 0),
	// normal (0, 0, 1) (the face winds counter-clockwise seen from +z).
	const Face& f = m.faces[0];
	EXPECT_NEAR(1.0f, f.tangent.x, 1e-5);
	EXPECT_NEAR(1.0f, std::fabs(f.normal.z), 1e-5);
}

TEST_F(ModelTest, IndexClampingAndFaceForms) {
	Model m;
	m.LoadData((FIX + "clamp.obj").c_str());
	EXPECT_EQ(0, m.numMaterials);
	EXPECT_EQ(5, m.numVerts);
	// Kept: the v/t/n face referring to vertex 9 (clamped to 4), the face
	// with indices 0 and -1 (clamped to 1), the quad (first triangle) and
	// the huge index (clamped). Dropped: the face before any v line, the
	// face before any vt/vn line, v//n, bare and v/t forms, and the text
	// after 253 blanks of a comment line.
	ASSERT_EQ(4, m.numFaces);
	EXPECT_EQ(4, m.faces[0].vertexIndex[2]);
	EXPECT_EQ(1, m.faces[1].vertexIndex[0]);
	EXPECT_EQ(1, m.faces[1].vertexIndex[1]);
	EXPECT_EQ(1, m.faces[1].texCoordIndex[0]);
	EXPECT_EQ(1, m.faces[1].normalIndex[1]);
	EXPECT_EQ(3, m.faces[2].vertexIndex[2]);
	// The huge index is clamped to the 5 vertices read before it.
	EXPECT_EQ(5, m.faces[3].vertexIndex[0]);
	// The long v line is read whole.
	EXPECT_FLOAT_EQ(5.0f, m.vertices[4].z);
	for (int i = 0; i < m.numFaces; i++)
		for (int c = 0; c < 3; c++) {
			EXPECT_GE(m.faces[i].vertexIndex[c], 1);
			EXPECT_LE(m.faces[i].vertexIndex[c], m.numVerts);
			EXPECT_GE(m.faces[i].texCoordIndex[c], 1);
			EXPECT_LE(m.faces[i].texCoordIndex[c], m.numTexCoords);
			EXPECT_GE(m.faces[i].normalIndex[c], 1);
			EXPECT_LE(m.faces[i].normalIndex[c], m.numNormals);
		}
}

TEST_F(ModelTest, MissingFilesGiveEmptyOrMaterialFreeModels) {
	Model a;
	a.LoadData((FIX + "no_such_model.obj").c_str());
	EXPECT_FALSE(a.notLoaded);
	EXPECT_EQ(0, a.numVerts);
	EXPECT_EQ(0, a.numFaces);
	EXPECT_EQ(0, a.numMaterials);
	// A missing MTL keeps the faces for collision, with no materials.
	Model b;
	b.LoadData((FIX + "nomtl.obj").c_str());
	EXPECT_EQ(0, b.numMaterials);
	EXPECT_EQ(1, b.numFaces);
}

TEST_F(ModelTest, ReloadStartsFromCleanFlagsAndFreesTextures) {
	Model m;
	m.LoadData((FIX + "dialect.obj").c_str());
	ASSERT_TRUE(m.useAlpha);
	int loaded = (int)requested.size() - 1;	// "missing" never asked; every non-null handle counts
	m.LoadData((FIX + "cube.obj").c_str());
	EXPECT_FALSE(m.useAlpha);
	EXPECT_FALSE(m.special);
	EXPECT_FALSE(m.hasAnimatedMaterials);
	EXPECT_EQ(0, m.textureTranslateDelay);
	EXPECT_EQ(2, m.numMaterials);
	EXPECT_EQ(loaded + 1, released);	// every texture of the first load was released
	m.Free();
	EXPECT_TRUE(m.notLoaded);
	EXPECT_EQ(0, m.numFaces);
	m.Free();	// a second Free does nothing
	EXPECT_TRUE(m.notLoaded);
}

TEST_F(ModelTest, MissingTextureClearsTheFlag) {
	const char* obj = "mtllib x.mtl\nv 0 0 0\nvt 0 0\nvn 0 0 1\nusemtl a\nf 1/1/1 1/1/1 1/1/1\n";
	const char* mtl = "newmtl a\nmap_Kd missing.png\nmap_Kn missing_n.png\n";
	Model m;
	m.LoadFromText(obj, strlen(obj), mtl, strlen(mtl), "dir/", nullptr, nullptr, nullptr, nullptr);
	ASSERT_EQ(1, m.numMaterials);
	EXPECT_FALSE(m.materials[0].hasTexture);
	EXPECT_FALSE(m.materials[0].hasNormalMap);
	EXPECT_EQ(nullptr, m.materials[0].texture);
}

// A block that names its texture twice swaps the texture only: the normal
// map read before it stays loaded and owned.
TEST_F(ModelTest, RepeatedTextureKeepsTheNormalMap) {
	const char* obj = "mtllib x.mtl\nv 0 0 0\nvt 0 0\nvn 0 0 1\nusemtl a\nf 1/1/1 1/1/1 1/1/1\n";
	const char* mtl = "newmtl a\nmap_Kn bump.png\nmap_Kd first.png\nmap_Kd second.png\n";
	unsigned int first = nextName;	// handles are numbered in load order
	{
		Model m;
		m.LoadFromText(obj, strlen(obj), mtl, strlen(mtl), "dir/", nullptr, nullptr, nullptr, nullptr);
		ASSERT_EQ(1, m.numMaterials);
		const Material& a = m.materials[0];
		EXPECT_EQ(1, released);	// the first texture only
		EXPECT_TRUE(a.hasNormalMap);
		ASSERT_NE(nullptr, a.normalMap);
		EXPECT_EQ(first, *a.normalMap);
		ASSERT_NE(nullptr, a.texture);
		EXPECT_EQ(first + 2, *a.texture);
		EXPECT_STREQ("dir/second.png", a.texturePath);
	}
	EXPECT_EQ(3, released);	// and the model's end frees the other two
}

// A file with a great many used material blocks keeps only the first
// MODEL_MAX_MATERIALS; faces naming a later one stay with the material
// before, as with any unknown name.
TEST_F(ModelTest, RetainedMaterialsAreBounded) {
	const int blocks = MODEL_MAX_MATERIALS + 500;
	std::string mtl;
	for (int i = 0; i < blocks; i++) mtl += "newmtl m" + std::to_string(i) + "\nKd 0.5 0.5 0.5\n";
	std::string last = "m" + std::to_string(blocks - 1);
	std::string obj = "v 0 0 0\nvt 0 0\nvn 0 0 1\nusemtl m\nusemtl m0\nf 1/1/1 1/1/1 1/1/1\nusemtl " + last +
	                  "\nf 1/1/1 1/1/1 1/1/1\n";
	Model m;
	m.LoadFromText(obj.c_str(), obj.size(), mtl.c_str(), mtl.size(), "", nullptr, nullptr, nullptr, nullptr);
	ASSERT_EQ(MODEL_MAX_MATERIALS, m.numMaterials);
	EXPECT_STREQ("m0", m.materials[0].name);
	EXPECT_EQ(-1, m.findMaterialIndex(last.c_str()));
	// "usemtl m" (which retains every block) opened an empty run first.
	ASSERT_EQ(2, m.materials[0].faceRangeCount);
	EXPECT_EQ(0, m.materials[0].faceRanges[1][0]);
	EXPECT_EQ(2, m.materials[0].faceRanges[1][1]);
}

// Writes name.obj (three vertices, then body with every "f" line made a
// full triangle) and name.mtl into a fresh directory, for LoadData.
class ModelFiles {
public:
	std::string dir;	// with trailing slash
	std::vector<std::string> written;	// removed by the destructor

	ModelFiles() {
		char tmpl[] = "/tmp/talvok_model_XXXXXX";
		const char* d = mkdtemp(tmpl);
		dir = d ? std::string(d) + "/" : "";
	}
	~ModelFiles() {
		for (size_t i = 0; i < written.size(); i++) remove(written[i].c_str());
		if (!dir.empty()) rmdir(dir.c_str());
	}
	std::string write(const std::string& name, const std::string& body, const std::string& mtl) {
		std::string obj = "mtllib " + name + ".mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n";
		size_t at = 0;
		while (at < body.size()) {
			size_t nl = body.find('\n', at);
			if (nl == std::string::npos) nl = body.size();
			std::string line = body.substr(at, nl - at);
			obj += (line == "f" ? "f 1/1/1 2/1/1 3/1/1" : line) + "\n";
			at = nl + 1;
		}
		put(name + ".mtl", mtl);
		return put(name + ".obj", obj);
	}

private:
	std::string put(const std::string& name, const std::string& text) {
		std::string path = dir + name;
		FILE* f = fopen(path.c_str(), "wb");
		if (f) {
			fwrite(text.data(), 1, text.size(), f);
			fclose(f);
		}
		written.push_back(path);
		return path;
	}
};

// Index of the material whose face runs cover each face: -1 for none, -2
// when two runs claim the same face.
std::vector<int> faceOwners(const Model& m) {
	std::vector<int> owner((size_t)m.numFaces, -1);
	for (int k = 0; k < m.numMaterials; k++)
		for (int r = 0; r < m.materials[k].faceRangeCount; r++)
			for (int f = m.materials[k].faceRanges[r][0]; f < m.materials[k].faceRanges[r][1]; f++) {
				if (f < 0 || f >= m.numFaces) return std::vector<int>(1, -3);
				owner[(size_t)f] = owner[(size_t)f] == -1 ? k : -2;
			}
	return owner;
}

// Which blocks a model keeps and which one each usemtl picks: blocks whose
// name contains some usemtl name are kept, in file order; a usemtl takes the
// first kept block of exactly its name, else the first whose name contains
// it; a name that matches nothing leaves the faces with the material before.
TEST_F(ModelTest, UsemtlResolution) {
	const std::string longName(300, 'x');
	const std::string cutName(254, 'x');	// what a 255-byte name field keeps
	std::string fillers;	// names that match no block
	for (int i = 0; i < 300; i++) fillers += "usemtl q" + std::to_string(i) + "\n";
	const struct {
		const char* what;
		std::string body;	// OBJ after the vertices
		std::string mtl;
		std::vector<std::string> kept;	// retained block names, in order
		std::vector<int> owners;	// material index per face
	} cases[] = {
		{"exact names keep MTL order and drop unused blocks",
		 "usemtl b\nf\nusemtl a\nf\n", "newmtl a\nnewmtl unused\nnewmtl b\n", {"a", "b"}, {1, 0}},
		{"a repeated name resolves to its first block",
		 "usemtl dup\nf\nusemtl other\nf\nusemtl dup\nf\n", "newmtl dup\nKd 0.1 0 0\nnewmtl dup\nKd 0.2 0 0\nnewmtl other\n",
		 {"dup", "dup", "other"}, {0, 2, 0}},
		{"unknown and missing names keep the previous material",
		 "usemtl nothing\nf\nusemtl a\nf\nusemtl nope\nf\nusemtl\nf\n", "newmtl a\n", {"a"}, {-1, 0, 0, 0}},
		{"names are case-sensitive",
		 "usemtl red\nf\nusemtl RED\nf\n", "newmtl Red\nnewmtl red\n", {"red"}, {0, 0}},
		{"an exact name wins over an earlier block containing it",
		 "usemtl metal\nf\nusemtl gun\nf\n", "newmtl gunmetal\nnewmtl metal\n", {"gunmetal", "metal"}, {1, 0}},
		{"without an exact block the first containing one is taken",
		 "usemtl glass\nf\nusemtl glass_older\nf\n", "newmtl glass_old\nnewmtl darkglass\nnewmtl glass_new\nnewmtl stone\n",
		 {"glass_old", "darkglass", "glass_new"}, {0, 0}},
		{"with hundreds of used names the first containing block is still taken",
		 fillers + "usemtl glass\nf\nusemtl glass_older\nf\n", "newmtl stone\nnewmtl darkglass\nnewmtl glass_old\n",
		 {"darkglass", "glass_old"}, {0, 0}},
		{"names are cut to the field: the full overlong name matches nothing",
		 "usemtl " + longName + "\nf\n", "newmtl " + longName + "\n", {}, {-1}},
		{"names are cut to the field: the cut name matches",
		 "usemtl " + cutName + "\nf\n", "newmtl " + longName + "\n", {cutName}, {0}},
	};
	ModelFiles files;
	ASSERT_FALSE(files.dir.empty());
	int n = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		Model m;
		m.LoadData(files.write("case" + std::to_string(n++), c.body, c.mtl).c_str());
		ASSERT_EQ((int)c.owners.size(), m.numFaces);
		ASSERT_EQ((int)c.kept.size(), m.numMaterials);
		for (int k = 0; k < m.numMaterials; k++) EXPECT_EQ(c.kept[(size_t)k], m.materials[k].name) << k;
		EXPECT_EQ(c.owners, faceOwners(m));
	}
	// The repeated block's own values stay with it.
	Model m;
	m.LoadData((files.dir + "case1.obj").c_str());
	ASSERT_EQ(3, m.numMaterials);
	EXPECT_FLOAT_EQ(0.1f, m.materials[0].diffuse[0]);
	EXPECT_FLOAT_EQ(0.2f, m.materials[1].diffuse[0]);
}

// Thousands of blocks, each used once in a scrambled order: every face
// finds its own block among the first MODEL_MAX_MATERIALS; later ones are
// unknown names. "m1" is contained in "m10", "m100"...: exact still wins.
TEST_F(ModelTest, ManyMaterialsResolveToTheirOwnBlock) {
	const int blocks = MODEL_MAX_MATERIALS + 904;
	std::string mtl, body;
	for (int i = 0; i < blocks; i++) mtl += "newmtl m" + std::to_string(i) + "\nNs " + std::to_string(i) + "\n";
	std::vector<int> order;
	for (int i = 0; i < blocks; i++) order.push_back((int)((long long)i * 7919 % blocks));
	for (int i = 0; i < blocks; i++) body += "usemtl m" + std::to_string(order[(size_t)i]) + "\nf\n";
	ModelFiles files;
	ASSERT_FALSE(files.dir.empty());
	Model m;
	m.LoadData(files.write("many", body, mtl).c_str());
	ASSERT_EQ(blocks, m.numFaces);
	ASSERT_EQ(MODEL_MAX_MATERIALS, m.numMaterials);
	for (int k = 0; k < m.numMaterials; k++) {
		ASSERT_EQ("m" + std::to_string(k), m.materials[k].name);
		ASSERT_FLOAT_EQ((float)k, m.materials[k].shininess);
	}
	std::vector<int> expected;
	int current = -1;
	for (int i = 0; i < blocks; i++) {
		if (order[(size_t)i] < MODEL_MAX_MATERIALS) current = order[(size_t)i];
		expected.push_back(current);
	}
	EXPECT_EQ(expected, faceOwners(m));
}

TEST_F(ModelTest, OverlongTexturePathIsRefusedNotTruncated) {
	std::string longName(300, 'a');
	std::string obj = "v 0 0 0\nvt 0 0\nvn 0 0 1\nusemtl a\nf 1/1/1 1/1/1 1/1/1\n";
	std::string mtl = "newmtl a\nmap_Kd " + longName + ".png\n";
	Model m;
	m.LoadFromText(obj.c_str(), obj.size(), mtl.c_str(), mtl.size(), "dir/", nullptr, nullptr, nullptr, nullptr);
	ASSERT_EQ(1, m.numMaterials);
	EXPECT_FALSE(m.materials[0].hasTexture);
	EXPECT_TRUE(requested.empty());
	EXPECT_LT(strlen(m.materials[0].texturePath), sizeof(m.materials[0].texturePath));
}

// The number after "panelScreen" picks the caller's handle: 1, 2 and 3 their
// own, anything else (none, other numbers, numbers beyond int) the fourth.
TEST_F(ModelTest, PanelNumberPicksTheHandle) {
	unsigned int a = 1, b = 2, c = 3, d = 4;
	const struct {
		const char* file;
		unsigned int* expected;
	} cases[] = {
		{"panelScreen1.png", &a},
		{"panelScreen2.png", &b},
		{"panelScreen3.png", &c},
		{"panelScreen.png", &d},
		{"panelScreen7.png", &d},
		{"panelScreen0.png", &d},
		{"panelScreen-1.png", &d},
		{"panelScreen4294967297.png", &d},	// 2^32 + 1 must not wrap to 1
		{"panelScreen8589934594.png", &d},	// 2^33 + 2 must not wrap to 2
		{"panelScreen-4294967293.png", &d},
		{"panelScreen99999999999999999999999.png", &d},
	};
	const std::string obj = "mtllib x.mtl\nv 0 0 0\nvt 0 0\nvn 0 0 1\nusemtl a\nf 1/1/1 1/1/1 1/1/1\n";
	for (const auto& k : cases) {
		std::string mtl = std::string("newmtl a\nmap_Kd ") + k.file + "\n";
		Model m;
		m.LoadFromText(obj.c_str(), obj.size(), mtl.c_str(), mtl.size(), "dir/", &a, &b, &c, &d);
		ASSERT_EQ(1, m.numMaterials) << k.file;
		EXPECT_TRUE(m.materials[0].panelScreen) << k.file;
		EXPECT_EQ(k.expected, m.materials[0].texture) << k.file;
	}
	EXPECT_TRUE(requested.empty());
	EXPECT_EQ(0, released);	// borrowed handles are never freed
}

// Every model the game ships reads back non-empty and finite.
TEST_F(ModelTest, EveryShippedModelLoads) {
	std::string dir = std::string(TALVOK_DATA_DIR) + "/Models/";
	DIR* d = opendir(dir.c_str());
	if (!d) GTEST_SKIP() << "no " << dir;
	std::vector<std::string> names;
	while (dirent* e = readdir(d)) {
		std::string n = e->d_name;
		if (n.size() > 4 && n.compare(n.size() - 4, 4, ".obj") == 0) names.push_back(n);
	}
	closedir(d);
	if (names.empty()) GTEST_SKIP() << "no models yet";
	for (size_t i = 0; i < names.size(); i++) {
		SCOPED_TRACE(names[i]);
		Model m;
		m.LoadData((dir + names[i]).c_str());
		EXPECT_GT(m.numVerts, 0);
		EXPECT_GT(m.numFaces, 0);
		EXPECT_GT(m.numMaterials, 0);
		int covered = 0;
		for (int k = 0; k < m.numMaterials; k++) {
			EXPECT_TRUE(m.materials[k].hasTexture) << m.materials[k].name;
			for (int r = 0; r < m.materials[k].faceRangeCount; r++)
				covered += m.materials[k].faceRanges[r][1] - m.materials[k].faceRanges[r][0];
		}
		EXPECT_EQ(m.numFaces, covered);
		for (int k = 0; k < m.numVerts; k++) ASSERT_TRUE(finite(m.vertices[k]));
		for (int k = 0; k < m.numNormals; k++) ASSERT_TRUE(finite(m.normals[k]));
		for (int k = 0; k < m.numTexCoords; k++) ASSERT_TRUE(finite(m.texCoords[k]));
	}
}

}  // namespace
