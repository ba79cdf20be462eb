// The docking-station export: the hull faces in a capital ship's docking
// bays written as a model of their own, on a small fixture hull and on the
// carrier of the game.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Body.h"
#include "Model.h"
#include "ShipInterior.h"
#include "test_ship_util.h"

using namespace shiptest;

namespace {

std::vector<std::string> lines(const std::string& text) {
	std::vector<std::string> out;
	std::istringstream in(text);
	std::string l;
	while (std::getline(in, l)) out.push_back(l);
	return out;
}

int countPrefix(const std::vector<std::string>& ls, const std::string& p) {
	int n = 0;
	for (const std::string& l : ls) n += l.compare(0, p.size(), p) == 0 ? 1 : 0;
	return n;
}

class DockingExport : public ShipTree {};

}  // namespace

TEST_F(DockingExport, CutsTheBayFacesOutOfAFixtureHull) {
	writeFile("Models/hull.mtl",
	          "newmtl red\nKa 0.1 0 0\nKd 1 0 0\nKs 0 0 0\nNs 10\n"
	          "newmtl blue\nKa 0 0 0.1\nKd 0 0 1\nKs 0.5 0.5 0.5\nNs 20\nmap_Kd hull.png\n");
	writeFile("Models/hull.png", "");
	writeFile("Models/hull.obj",
	          "mtllib hull.mtl\n"
	          "v 0 0 0\nv 0.005 0 0\nv 5 0 0\nv 5 5 0\nv 10 10 0\nv 20 20 0\nv 30 0 0\nv 31 0 0\nv 30 1 0\n"
	          "vt 0 0\nvt 0.004 0\nvt 1 1\nvn 0 0 1\n"
	          "f 7/1/1 8/1/1 9/1/1\n"			// far off: left out
	          "f 2/2/1 6/3/1 7/1/1\n"			// a corner in the bay, no material
	          "usemtl blue\nf 1/1/1 3/3/1 4/1/1\n"
	          "usemtl red\nf 4/1/1 5/3/1 6/1/1\n"	// shares a corner with the face before
	          "usemtl blue\nf 8/1/1 9/1/1 7/3/1\n");	// reached through the no-material face
	writeFile("Ships/carrier.ship", "shipModel: Models/hull.obj\ndockingStation: 0\t0\t0\t1\t1\t1\n");
	ShipInterior level;
	ASSERT_EQ(level.flipped, 1);
	ASSERT_TRUE(level.loadDockingMarkers("Ships/carrier.ship"));
	EXPECT_EQ(level.flipped, 0);
	ASSERT_NE(level.dockingAreas, nullptr);
	EXPECT_EQ(level.dockingAreas->next, nullptr);

	std::string obj = readFile("Models/docking_station1.obj");
	std::string mtl = readFile("Models/docking_station1.mtl");
	std::vector<std::string> o = lines(obj);
	ASSERT_FALSE(o.empty());
	EXPECT_EQ(o[0], "mtllib docking_station1.mtl");
	EXPECT_EQ(countPrefix(o, "v "), 8);	// 0.005 is the same corner as 0
	EXPECT_EQ(obj.find("v 0.005000"), std::string::npos);
	EXPECT_EQ(countPrefix(o, "vt "), 2);
	EXPECT_EQ(countPrefix(o, "vn "), 1);
	EXPECT_EQ(countPrefix(o, "f "), 4);
	// Grouped by material, hull order kept within one; the face no material
	// claims comes first and under none.
	std::vector<std::string> order;
	for (const std::string& l : o)
		if (l.compare(0, 2, "f ") == 0 || l.compare(0, 7, "usemtl ") == 0) order.push_back(l);
	ASSERT_EQ(order.size(), 6u);
	EXPECT_EQ(order[0], "f 1/1/1 2/2/1 3/1/1");
	EXPECT_EQ(order[1], "usemtl red");
	EXPECT_EQ(order[3], "usemtl blue");
	EXPECT_EQ(order[4], "f 1/1/1 4/2/1 5/1/1");
	EXPECT_EQ(mtl,
	          "newmtl red\nKa 0.100000 0.000000 0.000000\nKd 1.000000 0.000000 0.000000\n"
	          "Ks 0.000000 0.000000 0.000000\nNs 10.000000\n"
	          "newmtl blue\nKa 0.000000 0.000000 0.100000\nKd 0.000000 0.000000 1.000000\n"
	          "Ks 0.500000 0.500000 0.500000\nNs 20.000000\nmap_Kd hull.png\n");
	// The model reads back whole.
	Model back;
	back.LoadData("Models/docking_station1.obj");
	EXPECT_EQ(back.numFaces, 4);
	EXPECT_EQ(back.numMaterials, 2);

	// A second run adds the bay again and writes the same model.
	ASSERT_TRUE(level.loadDockingMarkers("Ships/carrier.ship"));
	ASSERT_NE(level.dockingAreas->next, nullptr);
	EXPECT_EQ(readFile("Models/docking_station1.obj"), obj);
	EXPECT_EQ(readFile("Models/docking_station1.mtl"), mtl);
}

TEST_F(DockingExport, EmptyBaysAndMissingFiles) {
	writeFile("Models/hull.obj", "v 50 50 50\nv 51 50 50\nv 50 51 50\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n");
	writeFile("Ships/empty.ship", "shipModel: Models/hull.obj\ndockingStation: 0\t0\t0\t1\t1\t1\n");
	ShipInterior level;
	ASSERT_TRUE(level.loadDockingMarkers("Ships/empty.ship"));
	EXPECT_EQ(readFile("Models/docking_station1.obj"), "mtllib docking_station1.mtl\n");
	EXPECT_EQ(readFile("Models/docking_station1.mtl"), "");
	// No ship file: nothing read, nothing added, the last export kept.
	writeFile("Models/docking_station1.obj", "kept");
	ShipInterior other;
	EXPECT_FALSE(other.loadDockingMarkers("Ships/none.ship"));
	EXPECT_EQ(other.dockingAreas, nullptr);
	EXPECT_EQ(readFile("Models/docking_station1.obj"), "kept");
}

TEST_F(DockingExport, TheCarriersBayLoadsBack) {
	// The game's own carrier hull and materials, with a scratch Models/ to
	// write into.
	rmdir("Ships");
	ASSERT_EQ(0, symlink((std::string(TALVOK_DATA_DIR) + "/Ships").c_str(), "Ships"));
	for (const char* f : {"Talvok-1.obj", "Talvok-1.mtl"})
		ASSERT_EQ(0, symlink((std::string(TALVOK_DATA_DIR) + "/Models/" + f).c_str(), (std::string("Models/") + f).c_str()));
	ShipInterior level;
	ASSERT_TRUE(level.loadDockingMarkers("Ships/Talvok1.ship"));
	Model hull, bay;
	hull.LoadData("Models/Talvok-1.obj");
	bay.LoadData("Models/docking_station1.obj");
	EXPECT_GT(bay.numFaces, 0);
	EXPECT_LE(bay.numFaces, hull.numFaces);
	EXPECT_GT(bay.numMaterials, 0);
	// Every bay vertex is a hull vertex.
	for (int i = 0; i < bay.numVerts; i += 97) {
		bool found = false;
		for (const Vector& v : hull.vertices)
			if ((v - bay.vertices[(size_t)i]).magnitude() < 0.02f) {
				found = true;
				break;
			}
		EXPECT_TRUE(found) << i;
	}
}
