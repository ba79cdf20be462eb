// "Add Platform"'s import: what a modeller's OBJ becomes in the loader's
// dialect, the name and path rules, and the import on real files (the
// copies land in Models/ and nowhere else; what is not a model adds
// nothing).
#include <gtest/gtest.h>

#include <dirent.h>
#include <memory>
#include <set>
#include <string>

#include "Body.h"
#include "Model.h"
#include "ModelImport.h"
#include "ShipInterior.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

// Runs convertObj with "out.mtl" as the name the converted text must refer to, so every result's
// mtllib line reads "mtllib out.mtl"; a null known list means no MTL was found, and every face
// then falls to the default material.
ObjConversion convert(const std::string& obj, const std::vector<std::string>* known = nullptr) {
	ObjConversion c;
	convertObj(obj.data(), obj.size(), "out.mtl", known, &c);
	return c;
}

// The converted text loaded by the game's own reader.
void loadConverted(const ObjConversion& c, Model* m) {
	// No MTL text is passed, so only geometry and face counts reach the reader here, never
	// materials or textures.
	m->LoadFromText(c.obj.data(), c.obj.size(), nullptr, 0, "", nullptr, nullptr, nullptr, nullptr);
}

// Every entry starting with '.' is skipped, which removes "." and ".." as well as hidden files; a
// directory that cannot be opened gives an empty set, not an error.
std::set<std::string> filesIn(const char* dir) {
	std::set<std::string> out;
	DIR* d = opendir(dir);
	if (!d) return out;
	while (dirent* e = readdir(d))
		if (e->d_name[0] != '.') out.insert(e->d_name);
	closedir(d);
	return out;
}

}  // namespace

// Polygons are cut into a fan, so n corners give n-2 triangles: the quad gives 2 and the pentagon
// 3. A face is dropped whole when any corner is 0, past the vertex count or not a number, or when
// it has fewer than three corners; that is why "index 0 and junk" drops 3 faces and keeps none.
TEST(ModelImportConvert, FacesCornersAndIndices) {
	struct Case {
		const char* name;
		const char* obj;
		int faces, dropped;
	} cases[] = {
		{"quad of v/t/n", "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nvt 0 0\nvn 0 1 0\nf 1/1/1 2/1/1 3/1/1 4/1/1\n", 2, 0},
		{"pentagon, v//n", "v 0 0 0\nv 1 0 0\nv 2 0 1\nv 1 0 2\nv 0 0 1\nvn 0 1 0\nf 1//1 2//1 3//1 4//1 5//1\n", 3,
		 0},
		{"v/t only", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n", 1, 0},
		{"bare vertices", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", 1, 0},
		{"negative indices", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf -3/-1/-1 -2/-1/-1 -1/-1/-1\n", 1, 0},
		{"index past the end", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\nf 1 2 3\n", 1, 1},
		{"index 0 and junk", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\nf a b c\nf 1 2\n", 0, 3},
		{"groups, objects, smoothing, comments",
		 "# by a modeller\no Crate\ng side\ns 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\ns off\nf 1 2 3\n", 1, 0},
		{"not a model", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 0, 0},
	};
	for (const Case& c : cases) {
		ObjConversion out = convert(c.obj);
		EXPECT_EQ(c.faces, out.faces) << c.name;
		EXPECT_EQ(c.dropped, out.droppedFaces) << c.name;
		// The loader's dialect has no object, group or smoothing lines, no comments and no empty
		// texture slot, so none may survive conversion.
		EXPECT_EQ(std::string::npos, out.obj.find("\no ")) << c.name;
		EXPECT_EQ(std::string::npos, out.obj.find("\ng ")) << c.name;
		EXPECT_EQ(std::string::npos, out.obj.find("\ns ")) << c.name;
		EXPECT_EQ(std::string::npos, out.obj.find('#')) << c.name;
		EXPECT_EQ(std::string::npos, out.obj.find("//")) << c.name;
		// The game's reader keeps every face the conversion wrote.
		Model m;
		loadConverted(out, &m);
		EXPECT_EQ(c.faces, m.numFaces) << c.name;
	}
}

// The fourth vertex only makes the negative indices count back from 4, so -4 -3 -2 resolve to 1 2
// 3. Edges (0,0,1) and (1,0,0) have the cross product (0,1,0), so the made-up normal is +y.
TEST(ModelImportConvert, MadeUpNormalsFaceOutAndIndicesResolve) {
	// A triangle wound counter-clockwise seen from +y.
	ObjConversion out = convert("v 0 0 0\nv 0 0 1\nv 1 0 0\nv 9 9 9\nf -4 -3 -2\n");
	Model m;
	loadConverted(out, &m);
	ASSERT_EQ(1, m.numFaces);
	const Face& f = m.faces[0];
	EXPECT_EQ(1, f.vertexIndex[0]);
	EXPECT_EQ(3, f.vertexIndex[2]);
	// Indices in a face are 1-based, hence the -1 before indexing the arrays.
	Vector n = m.normals[(size_t)f.normalIndex[0] - 1];
	EXPECT_FLOAT_EQ(n.y, 1);
	// Planar texture coordinates, one repeat per 4 units.
	Vector t = m.texCoords[(size_t)f.texCoordIndex[2] - 1];
	// The third corner is at x=1, and 1/4 of a repeat gives 0.25.
	EXPECT_FLOAT_EQ(t.x, 0.25f);
}

// The three faces sit under no material, then "wood", which the MTL has, then "ghost", which it
// lacks. The first and last need the default, so usesDefault is set. The original mtllib name is
// reported, but the text refers to out.mtl.
TEST(ModelImportConvert, MaterialsTheMtlLacksBecomeTheDefault) {
	const std::string obj = "mtllib crate.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nusemtl wood\nf 1 2 3\n"
	                        "usemtl ghost\nf 1 2 3\n";
	std::vector<std::string> known = {"wood"};
	ObjConversion out = convert(obj, &known);
	EXPECT_EQ("crate.mtl", out.mtllib);
	EXPECT_TRUE(out.usesDefault);
	EXPECT_NE(std::string::npos, out.obj.find("mtllib out.mtl\n"));
	EXPECT_NE(std::string::npos, out.obj.find("usemtl wood\n"));
	EXPECT_EQ(std::string::npos, out.obj.find("ghost"));
	// Without an MTL everything is the default.
	out = convert(obj, nullptr);
	EXPECT_EQ(std::string::npos, out.obj.find("usemtl wood"));

	// "-s 2 2" is an option and is kept, and the rest of the line is one file name: it is cut to
	// its base name and its space becomes '_'. The Windows path is cut the same way, and "map_Kd
	// .." names no file, so two texture names result.
	const std::string mtl = "newmtl wood\nKd 1 1 1\nmap_Kd -s 2 2 ../../textures/wood grain.png\n"
	                        "map_Kd C:\\art\\oak.png\nmap_Kd ..\n";
	MtlConversion m;
	convertMtl(mtl.data(), mtl.size(), true, nullptr, &m);
	ASSERT_EQ(2u, m.textureNames.size());
	EXPECT_EQ("wood_grain.png", m.textureNames[0]) << "the rest of the line names the file";
	EXPECT_EQ("oak.png", m.textureNames[1]);
	EXPECT_NE(std::string::npos, m.mtl.find("map_Kd -s 2 2 wood_grain.png\n"));
	EXPECT_EQ(std::string::npos, m.mtl.find(".."));
	EXPECT_NE(std::string::npos, m.mtl.find(std::string("newmtl ") + IMPORT_DEFAULT_MATERIAL));
	// Dropped textures are given as written in the source MTL, not as converted, and the lines
	// that use them are left out.
	std::vector<std::string> drop = {"C:\\art\\oak.png"};
	convertMtl(mtl.data(), mtl.size(), false, &drop, &m);
	EXPECT_EQ(std::string::npos, m.mtl.find("oak"));
}

// Only the base name is kept, so a path that climbs with ".." still yields a plain name. A name
// that is "..", empty, or ends in a slash is refused, and on refusal the buffer holds an empty
// string.
TEST(ModelImportNames, FileNamesAndExtensions) {
	struct Case {
		const char* path;
		bool ok;
		const char* name;
	} names[] = {
		{"/home/art/crate.obj", true, "crate.obj"},
		{"C:\\art\\my.crate.v2.obj", true, "my.crate.v2.obj"},
		{"../../etc/passwd", true, "passwd"},
		{"/tmp/wall with door.obj", true, "wall_with_door.obj"},
		{"/tmp/..", false, ""},
		{"/tmp/", false, ""},
		{"", false, ""},
	};
	for (const Case& c : names) {
		char out[64];
		EXPECT_EQ(c.ok, importFileName(c.path, out, sizeof(out))) << c.path;
		EXPECT_STREQ(c.name, out) << c.path;
	}
	char small[8];
	// "averylongname.obj" does not fit in 8 bytes, and a shortened name could point at another
	// file, so the call fails instead.
	EXPECT_FALSE(importFileName("/a/averylongname.obj", small, sizeof(small))) << "cut names are refused";

	// Only a dot after the last slash starts an extension. "art.v1/crate" has none, so ".mtl" is
	// appended, and "my.crate.v2" loses only ".obj".
	struct Ext {
		const char* name;
		const char* result;
	} exts[] = {
		{"my.crate.v2.obj", "my.crate.v2.mtl"},
		{"crate", "crate.mtl"},
		{"art.v1/crate", "art.v1/crate.mtl"},
		{"art.v1/crate.obj", "art.v1/crate.mtl"},
	};
	for (const Ext& e : exts) {
		char out[64];
		EXPECT_TRUE(replaceExtension(e.name, ".mtl", out, sizeof(out))) << e.name;
		EXPECT_STREQ(e.result, out) << e.name;
	}
	// "crate.mtl" needs 10 bytes with its terminator, more than 5.
	EXPECT_FALSE(replaceExtension("crate.obj", ".mtl", small, 5));
}

namespace {

// The dotted folder art/export.v2 tests extension handling on a real path. level points at body,
// and body is declared after it, so it would be destroyed first; TearDown therefore releases level
// before anything else.
class ImportTree : public ShipTree {
protected:
	std::unique_ptr<ShipInterior> level;
	Body body;
	void SetUp() override {
		ShipTree::SetUp();
		mkdir("Levels", 0777);
		mkdir("art", 0777);
		mkdir("art/export.v2", 0777);
		level.reset(new ShipInterior());
		level->body = &body;
	}
	void TearDown() override {
		level.reset();
		ShipTree::TearDown();
	}
};

// The quad spans x from -1 to 1, giving 2 triangles and a box 2 units wide.
const char* const quadObj =
	"# exported\nmtllib my.crate.mtl\no Crate\nv -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\nvn 0 1 0\n"
	"usemtl wood\nf 1//1 4//1 3//1 2//1\n";

}  // namespace

// "../../evil.png" is relative to the MTL's folder, so it names ./evil.png. It is copied into
// Models/ under its base name. gone.png is missing, so its line is dropped and it is named in why,
// even though the import succeeds.
TEST_F(ImportTree, ModellersObjBecomesAPlatformWithItsFilesInModels) {
	writeFile("art/export.v2/my.crate.obj", quadObj);
	writeFile("art/export.v2/my.crate.mtl", "newmtl wood\nKd 1 1 1\nmap_Kd ../../evil.png\nmap_Kd gone.png\n");
	writeFile("evil.png", "texture");
	std::set<std::string> before = filesIn(".");
	const char* why = nullptr;
	ASSERT_TRUE(level->LoadPlatform("art/export.v2/my.crate.obj", &why));
	ASSERT_NE(nullptr, why);
	EXPECT_NE(std::string::npos, std::string(why).find("gone.png")) << why;
	// Models/ already exists before the import, so any new file at the top level changes this
	// listing.
	EXPECT_EQ(before, filesIn(".")) << "nothing written outside Models/";
	EXPECT_EQ(readFile("evil.png"), readFile("Models/evil.png"));
	std::string mtl = readFile("Models/my.crate.mtl");
	EXPECT_NE(std::string::npos, mtl.find("map_Kd evil.png"));
	EXPECT_EQ(std::string::npos, mtl.find("gone.png"));
	EXPECT_EQ(1, level->modelCount);
	EXPECT_STREQ("Models/my.crate.obj", level->levelModelNames[0]);
	EXPECT_EQ(2, level->levelModels[0]->numFaces);
	ASSERT_NE(nullptr, level->platforms);
	EXPECT_FLOAT_EQ(2, level->platforms->bbMax.x - level->platforms->bbMin.x);

	// The same file again shares the slot and reports no new model.
	EXPECT_FALSE(level->LoadPlatform("art/export.v2/my.crate.obj", &why));
	EXPECT_EQ(1, level->modelCount);
	ASSERT_NE(nullptr, level->platforms->next);
}

// tile.obj has no MTL beside it, so "stone" becomes the default material and why mentions
// materials.
TEST_F(ImportTree, NoMtlGivesAPlainMaterialAndSaysSo) {
	writeFile("art/tile.obj", "v 0 0 0\nv 1 0 0\nv 1 0 1\nusemtl stone\nf 1 2 3\n");
	const char* why = nullptr;
	ASSERT_TRUE(level->LoadPlatform("art/tile.obj", &why));
	ASSERT_NE(nullptr, why);
	EXPECT_NE(std::string::npos, std::string(why).find("material"));
	Model* m = level->levelModels[0];
	ASSERT_EQ(1, m->numMaterials);
	EXPECT_STREQ(IMPORT_DEFAULT_MATERIAL, m->materials[0].name);
}

// What is not a model adds nothing and writes nothing.
TEST_F(ImportTree, NotAModelWritesNothing) {
	// "faces only" points at vertices that don't exist, so every face is dropped. "art/.." has no
	// file name to import.
	struct Case {
		const char* name;
		const char* path;
		const char* content;
	} cases[] = {
		{"an image", "art/picture.obj", "\x89PNG\r\n\x1a\nIHDR"},
		{"faces only", "art/broken.obj", "f 1 2 3\nf 4 5 6\n"},
		{"missing file", "art/none.obj", nullptr},
		{"a folder name", "art/..", nullptr},
	};
	for (const Case& c : cases) {
		if (c.content) writeFile(c.path, c.content);
		const char* why = nullptr;
		EXPECT_FALSE(level->LoadPlatform(c.path, &why)) << c.name;
		EXPECT_NE(nullptr, why) << c.name;
		EXPECT_EQ(0, level->modelCount) << c.name;
		EXPECT_EQ(nullptr, level->platforms) << c.name;
	}
	std::set<std::string> models = filesIn("Models");
	// Only the model the fixture put there may remain.
	EXPECT_EQ(1u, models.size()) << "only the fixture's own model";
}

// A game model of the same name is never overwritten: the copy takes a
// free name.
TEST_F(ImportTree, ExistingModelOfTheSameNameIsKept) {
	// Models/crate.obj exists, so the imported copy takes the next free name, crate_2.obj. Calling
	// LoadPlatform without a why pointer must also work.
	writeFile("Models/crate.obj", boxObj(Vector(-1, 0, -1), Vector(1, 2, 1)));
	std::string game = readFile("Models/crate.obj");
	writeFile("art/crate.obj", "v 0 0 0\nv 1 0 0\nv 1 0 1\nf 1 2 3\n");
	ASSERT_TRUE(level->LoadPlatform("art/crate.obj"));
	EXPECT_EQ(game, readFile("Models/crate.obj"));
	EXPECT_STREQ("Models/crate_2.obj", level->levelModelNames[0]);
}

// The content a designer can import: the crate, tile, door wall and stair
// made by our content script.
TEST_F(ImportTree, ShippedPlatformModelsImport) {
	// TALVOK_SOURCE_DIR is a build-time definition, so the shipped files are read from the source
	// tree, not copied.
	std::string dir = std::string(TALVOK_SOURCE_DIR) + "/tools/content/platforms/";
	for (const char* name : {"crate.obj", "floor_tile.obj", "door_wall.obj", "stair.obj"}) {
		const char* why = nullptr;
		EXPECT_TRUE(level->LoadPlatform((dir + name).c_str(), &why)) << name << ": " << (why ? why : "");
	}
	// Four different files give four model slots.
	EXPECT_EQ(4, level->modelCount);
	for (int i = 0; i < level->modelCount; i++) EXPECT_GT(level->levelModels[i]->numFaces, 0);
}
