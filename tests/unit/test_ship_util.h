// Shared helpers of the ship tests: a scratch data tree to run in, texture
// hooks that record instead of touching GL, and meshes built from text.
#ifndef TALVOK_TEST_SHIP_UTIL_H
#define TALVOK_TEST_SHIP_UTIL_H

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Model.h"
#include "RenderGlobals.h"
#include "Ship.h"
#include "SolarSystem.h"
#include "lists.h"
#include "../test_files.h"

namespace shiptest {

const std::string FIXTURES = std::string(TALVOK_SOURCE_DIR) + "/tests/fixtures/ships/";

// The height of a standing body on a floor whose top is 0: its box reaches 2.5 below pos.
const float standY = 2.5f;

inline std::vector<std::string>& loadedTextures() {
	static std::vector<std::string> v;
	return v;
}
inline int& releasedTextures() {
	static int n = 0;
	return n;
}
inline unsigned int* fakeLoad(const char* path, int mode) {
	static unsigned int next = 500;
	loadedTextures().push_back(path);
	return new unsigned int(next++);
}
inline void fakeRelease(unsigned int* h) {
	releasedTextures()++;
	delete h;
}

using testfiles::readFile;
using testfiles::writeFile;

inline bool fileExists(const std::string& path) {
	struct stat st;
	return stat(path.c_str(), &st) == 0;
}

inline std::string fixture(const std::string& name) { return readFile(FIXTURES + name); }

// OBJ text of triangles over the given vertices (1-based corner indices);
// the reader wants full v/vt/vn corners.
inline std::string objText(const std::vector<Vector>& v, const std::vector<std::array<int, 3> >& f) {
	std::string s;
	char buf[160];
	for (size_t i = 0; i < v.size(); i++) {
		snprintf(buf, sizeof(buf), "v %.9g %.9g %.9g\n", v[i].x, v[i].y, v[i].z);
		s += buf;
	}
	s += "vt 0 0\nvn 0 0 1\n";
	for (size_t i = 0; i < f.size(); i++) {
		snprintf(buf, sizeof(buf), "f %d/1/1 %d/1/1 %d/1/1\n", f[i][0], f[i][1], f[i][2]);
		s += buf;
	}
	return s;
}

// An axis-aligned box lo..hi: 8 corners, 12 triangles.
inline std::string boxObj(Vector lo, Vector hi) {
	std::vector<Vector> v = {Vector(lo.x, lo.y, lo.z), Vector(hi.x, lo.y, lo.z), Vector(hi.x, hi.y, lo.z),
	                         Vector(lo.x, hi.y, lo.z), Vector(lo.x, lo.y, hi.z), Vector(hi.x, lo.y, hi.z),
	                         Vector(hi.x, hi.y, hi.z), Vector(lo.x, hi.y, hi.z)};
	// Wound counter-clockwise seen from outside, as modelling tools write
	// them: the face normals point out of the box.
	std::vector<std::array<int, 3> > f = {{1, 3, 2}, {1, 4, 3}, {5, 7, 8}, {5, 6, 7}, {1, 6, 5}, {1, 2, 6},
	                                      {2, 7, 6}, {2, 3, 7}, {3, 8, 7}, {3, 4, 8}, {4, 5, 8}, {4, 1, 5}};
	return objText(v, f);
}

// A unit octahedron: small stand-in for the shield sphere.
inline std::string octahedronObj() {
	std::vector<Vector> v = {Vector(1, 0, 0), Vector(-1, 0, 0), Vector(0, 1, 0),
	                         Vector(0, -1, 0), Vector(0, 0, 1), Vector(0, 0, -1)};
	std::vector<std::array<int, 3> > f = {{1, 3, 5}, {3, 2, 5}, {2, 4, 5}, {4, 1, 5},
	                                      {3, 1, 6}, {2, 3, 6}, {4, 2, 6}, {1, 4, 6}};
	return objText(v, f);
}

// Fills a collision mesh from OBJ text without GL: the planes only.
inline void meshFromText(CollisionStructure* cs, const std::string& obj) {
	cs->model.LoadFromText(obj.data(), obj.size(), nullptr, 0, "", nullptr, nullptr, nullptr, nullptr);
	cs->calculatePlanes();
}

// Puts a mesh built from text into the level's model cache under path, so
// ships load it as if it came from a file.
inline CollisionStructure* cacheModel(SolarSystem& level, const char* path, const std::string& obj) {
	collisionModelList* node = new collisionModelList();
	snprintf(node->path, sizeof(node->path), "%s", path);
	meshFromText(&node->structure, obj);
	node->next = level.collisionModels;
	level.collisionModels = node;
	return &node->structure;
}

// A scratch working directory with Ships/ and Models/, entered for the
// test and removed afterwards; texture loads go through the fake hooks.
class ShipTree : public ::testing::Test {
protected:
	std::string dir;
	char oldCwd[4096];
	ModelTextureLoader savedLoad;
	ModelTextureRelease savedRelease;
	int savedOcclusion;

	void SetUp() override {
		char tmpl[] = "/tmp/talvok-ships-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		ASSERT_NE(getcwd(oldCwd, sizeof(oldCwd)), nullptr);
		ASSERT_EQ(0, chdir(dir.c_str()));
		mkdir("Ships", 0777);
		mkdir("Models", 0777);
		writeFile("Models/unitSphere.obj", octahedronObj());
		savedLoad = modelTextureLoader;
		savedRelease = modelTextureRelease;
		modelTextureLoader = fakeLoad;
		modelTextureRelease = fakeRelease;
		loadedTextures().clear();
		releasedTextures() = 0;
		savedOcclusion = useOcclusionQuery;
	}
	void TearDown() override {
		modelTextureLoader = savedLoad;
		modelTextureRelease = savedRelease;
		useOcclusionQuery = savedOcclusion;
		if (chdir(oldCwd) != 0) ADD_FAILURE() << "cannot return to " << oldCwd;
		testfiles::removeTree(dir);
	}
	static bool finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
	// Replaces the scratch Ships/ and Models/ with links to the game's own
	// data folders of these names.
	void linkData(std::initializer_list<const char*> folders) {
		rmdir("Ships");
		remove("Models/unitSphere.obj");
		rmdir("Models");
		for (const char* l : folders)
			ASSERT_EQ(0, symlink((std::string(TALVOK_DATA_DIR) + "/" + l).c_str(), l));
	}
};

}  // namespace shiptest

#endif
