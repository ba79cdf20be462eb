// Ships loaded through the level in a real GL context: models, shield
// sphere, textures and occlusion queries, drawn without GL errors.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Lazers.h"
#include "RenderGlobals.h"
#include "Ship.h"
#include "SolarSystem.h"
#include "../test_files.h"

namespace {


using testfiles::putFile;

// A scratch tree whose Models/ and Textures/ are the game's own.
class ShipGL : public ::testing::Test {
protected:
	// Path of the scratch tree made by mkdtemp; TearDown removes the whole tree, links and written
	// ship files included.
	std::string dir;
	// SetUp moves the working directory into the scratch tree so the ship files' relative paths
	// such as Models/... and Ships/... resolve there; TearDown returns here before removing the
	// tree.
	char oldCwd[4096];

	// The chdir comes before the links and mkdir, so Models, Textures and Ships are made inside
	// the scratch tree and not in the starting directory.
	void SetUp() override {
		char tmpl[] = "/tmp/talvok-shipgl-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		ASSERT_NE(getcwd(oldCwd, sizeof(oldCwd)), nullptr);
		ASSERT_EQ(0, chdir(dir.c_str()));
		ASSERT_EQ(0, symlink((std::string(TALVOK_DATA_DIR) + "/Models").c_str(), "Models"));
		ASSERT_EQ(0, symlink((std::string(TALVOK_DATA_DIR) + "/Textures").c_str(), "Textures"));
		mkdir("Ships", 0777);
		// The test below expects these two gun lines to give one laser cannon and one missile
		// launcher, and the laser's explosion texture to be found beside its bolt texture.
		putFile("Ships/glfighter.ship",
		          "shipModel: Models/missile.obj\n"
		          "gunPosition: 1\t0\t2\t1\t1\t6\tTextures/laserRed.png\t10\t10\t50\n"
		          "gunPosition: 0\t-1\t1\t1\t1\t1\tTextures/missile.png\n"
		          "exhaustPosition: 0\t0\t-2\t1\t1\t3\t0\t0\t0\n"
		          "maxShield: 40\nshipName: GLDart\n");
		// The segmentFile named here does not exist, so the carrier is expected to build its grid
		// on load; its dockedShip line brings in the fighter as the ship after it.
		putFile("Ships/glcarrier.ship",
		          "shipModel: Models/planet.obj\n"
		          "dockingStation: 0\t0\t0\t5\t5\t5\n"
		          "Light: 0\t2\t0\t0.01\t0\t0\t0\t0\t1\t1\t1\n"
		          "dockedShip: glfighter.ship\t0\t1.5\t0\t0\t0\t0\t2\t2\n"
		          "segmentFile: Ships/none.seg\nmaxShield: 100\n");
	}
	void TearDown() override {
		// Leaving the scratch tree first keeps the removal from deleting the current working
		// directory.
		if (chdir(oldCwd) != 0) ADD_FAILURE() << "cannot return to " << oldCwd;
		testfiles::removeTree(dir);
	}
};

TEST_F(ShipGL, LoadDrawAndFree) {
	// Drains error flags left by earlier tests, so each check below sees only errors raised in
	// this test.
	while (glGetError() != GL_NO_ERROR) {}
	// useOcclusionQuery is global: it is set from the extension for this test and restored at the
	// end, so query names are only checked where the driver supports them.
	int savedQuery = useOcclusionQuery;
	useOcclusionQuery = GLEW_ARB_occlusion_query ? 1 : 0;
	{
		// The block's closing brace destroys the level and its ships, so the check after it
		// catches GL errors raised while freeing them.
		SolarSystem level;
		Ship* c = level.AddShip("glcarrier.ship", Vector(0, 0, -20));
		ASSERT_NE(nullptr, c);
		ASSERT_NE(nullptr, c->nextShip);
		Ship* f = c->nextShip;
		EXPECT_GT(c->mesh->model.numFaces, 0);
		EXPECT_NE(0u, c->mesh->model.displayList);
		EXPECT_TRUE(c->isCapitalShip());
		EXPECT_EQ(1, c->hasSegments);	// no grid file: built on load
		EXPECT_NE(nullptr, c->bayTexture);
		EXPECT_NE(nullptr, c->shieldTexture);
		EXPECT_TRUE(glIsList(c->shieldMesh.model.displayList));
		EXPECT_STREQ("GLDart", f->shipName);
		EXPECT_EQ(c, f->carrier);
		EXPECT_NE(nullptr, f->smokeTexture);
		ASSERT_EQ(1, f->laserCount);
		EXPECT_NE(nullptr, f->laserCannons[0].boltTexture);
		EXPECT_NE(nullptr, f->laserCannons[0].explosionTexture);	// Textures/laserRedExplosion.png
		ASSERT_EQ(1, f->launcherCount);
		EXPECT_GT(f->missiles[0].mesh->model.numFaces, 0);
		if (useOcclusionQuery) {
			EXPECT_TRUE(glIsQueryARB(c->queryId));
			EXPECT_TRUE(glIsQueryARB(c->query2Id));
		}
		// Five updates of both ships before the fighter is expected to be SHIP_DOCKED on its
		// carrier.
		for (int i = 0; i < 5; i++) {
			c->update();
			f->update();
		}
		EXPECT_EQ(SHIP_DOCKED, f->shipState);

		// This fixture sets up no scene, so viewport and projection are set by hand before every
		// draw path is run once, with one error check after all of them.
		glViewport(0, 0, 320, 240);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glFrustum(-1, 1, -0.75, 0.75, 1, 1000);
		glMatrixMode(GL_MODELVIEW);
		glLoadIdentity();
		c->Draw();
		f->Draw();
		c->Draw(0.5f);
		c->DrawEditor(true, 0.3f, 1.0f);
		f->DrawEditor(false, 0.0f, 0.1f);
		c->drawShield();
		f->drawLasers();
		f->drawMissiles();
		c->occlusionQuery();
		c->occlusionQuery2();
		EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	}
	// Ships, cannons, missiles and their textures and queries are freed.
	EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
	useOcclusionQuery = savedQuery;
}

}  // namespace
