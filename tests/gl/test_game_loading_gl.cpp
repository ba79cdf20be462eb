// Game::Init loads in steps and hands its pump a turn between them (the
// window paints and takes a close request there): a pump that says stop
// ends the load at that step, and a whole load asks it between every step.
// Runs on a copy of the data tree, as loading may write level files.
#include <GL/glew.h>

#include "Game.h"
#include "Globals.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Pump {
	int calls = 0;
	int stopAt = 0;		// the call that says stop (0: never)
	static bool run(void* data) {
		Pump* pump = static_cast<Pump*>(data);
		pump->calls++;
		return pump->calls != pump->stopAt;
	}
};

}  // namespace

TEST(GameLoading, StopsWhereThePumpSaysAndOtherwiseAsksBetweenEveryStep) {
	setenv("ALSOFT_DRIVERS", "null", 0);
	char oldDir[4096];
	ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
	char pattern[] = "/tmp/talvok-loading.XXXXXX";
	ASSERT_NE(mkdtemp(pattern), nullptr);
	fs::path dir = pattern;
	fs::copy(TALVOK_DATA_DIR, dir, fs::copy_options::recursive);
	ASSERT_EQ(chdir(dir.c_str()), 0);
	// Loading leaves GL state behind; the tests after this one start clean.
	glPushAttrib(GL_ALL_ATTRIB_BITS);
	glMatrixMode(GL_PROJECTION);
	glPushMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPushMatrix();

	int mode = MODE_SPLASH;
	Pump first;
	first.stopAt = 1;
	game.loadCancelled = false;
	game.loadPump = Pump::run;
	game.loadPumpData = &first;
	game.Init(nullptr, &mode);
	EXPECT_EQ(first.calls, 1) << "loading went on after the pump said stop";
	EXPECT_TRUE(game.loadCancelled);
	EXPECT_FALSE(game.sound.initialised) << "the audio step ran after the stop";
	EXPECT_EQ(game.glowTexture, nullptr) << "the last step ran after the stop";
	EXPECT_EQ(mode, MODE_SPLASH) << "the level was loaded after the stop";

	Pump whole;
	game.loadCancelled = false;
	game.loadPumpData = &whole;
	game.Init(nullptr, &mode);
	EXPECT_GE(whole.calls, 4) << "too few turns between the loading steps";
	EXPECT_FALSE(game.loadCancelled);
	EXPECT_TRUE(game.sound.initialised);
	EXPECT_NE(game.glowTexture, nullptr) << "the load did not run to its end";

	game.loadPump = nullptr;
	game.loadPumpData = nullptr;
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
	glMatrixMode(GL_PROJECTION);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopAttrib();
	glBindTexture(GL_TEXTURE_2D, 0);
	EXPECT_EQ(chdir(oldDir), 0);
	fs::remove_all(dir);
}
