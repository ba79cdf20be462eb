// The campaign road in a real GL context on the one global game, as the
// canvas drives it: New Game and the intro, the mission map, a launch, the
// briefing's "Launch", the mission won by destroying its raiders, the end
// screen stepped by the frames that draw it, the map with the node's
// neighbours open and the progress file written; the finale rolls the
// credits, which return to the map on their own. Runs in a process of its
// own (Game::Init leaves the global game loaded). With TALVOK_SNAPSHOT_DIR
// set the frames are kept as PNG files.
#include <GL/glew.h>

#include "glfont.h"
#include "Game.h"
#include "Globals.h"
#include "MenuItems.h"
#include "MissionNode.h"
#include "SceneRig.h"
#include "Ship.h"
#include "../test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string CAMPAIGN_DATA = TALVOK_DATA_DIR;
const int CAMPAIGN_W = 950, CAMPAIGN_H = 650;


using testfiles::putFile;
using testfiles::readFile;

// Seven nodes; 7 is the finale.
const char* mapLevel =
	"Ships:\n"
	"Planets:\n"
	"Planets/earth.planet\t0\t0\t0\t0\t0.03\t0\t2\t2\t2\t0\n"
	"Planets/mars.planet\t300\t0\t200\t0\t0.03\t0\t1\t1\t1\t0.001\n"
	"sunPosition: 0 0 0\n"
	"node: 0 0 0\tLevels/m1.txt\t0\tOutpost\n"
	"node: 150 0 0\tLevels/m1.txt\t0\tBelt\n"
	"node: 300 0 0\tLevels/m1.txt\t1\tStation\n"
	"node: 300 0 150\tLevels/m1.txt\t1\tDeep\n"
	"node: 450 0 0\tLevels/m1.txt\t1\tRift\n"
	"node: 600 0 0\tLevels/m1.txt\t1\tFar\n"
	"node: 750 0 0\tLevels/m1.txt\t1\tFinale\n"
	"edge: 1\t2\n"
	"edge: 2\t3\n"
	"edge: 2\t4\n"
	"edge: 3\t5\n"
	"edge: 5\t6\n"
	"edge: 6\t7\n";

// The carrier the player launches from and three raiders to destroy.
const char* missionLevel =
	"Ships:\n"
	"Ships/Talvok1.ship\t0\t0\t0\t0\t0\t0\t0\t0\t1\t0\t1\t0\t-1\t0\t0\t0\t0\t2\n"
	"Ships/alien.ship\t2500\t0\t2500\t0\t0\t0\t0\t0\t1\t0\t1\t0\t-1\t0\t0\t1\t0\t1\n"
	"Ships/alien.ship\t2600\t0\t2500\t0\t0\t0\t0\t0\t1\t0\t1\t0\t-1\t0\t0\t1\t0\t1\n"
	"Ships/alien2.ship\t2500\t100\t2600\t0\t0\t0\t0\t0\t1\t0\t1\t0\t-1\t0\t0\t1\t0\t1\n"
	"missionObjective: 1\n"
	"Briefing:\n"
	"Raiders are working the belt.\n"
	"Destroy all three.\n";

const char* creditsLevel =
	"Ships:\n"
	"Briefing:\n"
	"TALVOK-1\n"
	"\n"
	"Flown and built by its crew.\n";

// Pixels of the box (bottom-left origin) that the test accepts.
template <typename Test>
int countPixels(const std::vector<unsigned char>& px, int x0, int y0, int x1, int y1, Test test) {
	int n = 0;
	for (int y = std::max(0, y0); y < std::min(CAMPAIGN_H, y1); y++)
		for (int x = std::max(0, x0); x < std::min(CAMPAIGN_W, x1); x++)
			if (test(&px[((size_t)y * CAMPAIGN_W + x) * 3])) n++;
	return n;
}

bool whiteish(const unsigned char* p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; }
bool greenText(const unsigned char* p) { return p[1] > 150 && p[0] < p[1] - 40 && p[2] < p[1] - 40; }

class GameCampaignGL : public ::testing::Test {
protected:
	static std::string dir;
	static char oldDir[4096];
	static OffscreenTarget target;
	static int mode;

	static void SetUpTestSuite() {
		setenv("ALSOFT_DRIVERS", "null", 0);
		char tmpl[] = "/tmp/talvok-campaign-gl-XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		ASSERT_NE(getcwd(oldDir, sizeof(oldDir)), nullptr);
		ASSERT_EQ(0, chdir(dir.c_str()));
		for (const char* d : {"Models", "Textures", "Planets", "Programs", "Ships", "Sounds", "Music", "Enemies"})
			ASSERT_EQ(0, symlink((CAMPAIGN_DATA + "/" + d).c_str(), d)) << d;
		ASSERT_EQ(0, mkdir("Levels", 0755));
		ASSERT_EQ(0, symlink((CAMPAIGN_DATA + "/Levels/Intro.txt").c_str(), "Levels/Intro.txt"));
		putFile("Levels/missionMap.mission", mapLevel);
		putFile("Levels/m1.txt", missionLevel);
		putFile("Levels/credits.txt", creditsLevel);

		glPushAttrib(GL_ALL_ATTRIB_BITS);
		ASSERT_TRUE(target.create(CAMPAIGN_W, CAMPAIGN_H));
		glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
		glViewport(0, 0, CAMPAIGN_W, CAMPAIGN_H);
		game.setWH(CAMPAIGN_W, CAMPAIGN_H);
		mode = MODE_SPLASH;
		game.gameModePtr = &mode;
		game.Initialize(0);
		game.Init(nullptr, &mode);
		game.Initialize(1);
		mode = MODE_MENU;
		while (glGetError() != GL_NO_ERROR) {}
	}
	static void TearDownTestSuite() {
		// The suite ran the whole game on the global object: the suites
		// after it take it as a game that has loaded nothing, with no level
		// (its nebulae would stand in their pictures), no ship interior
		// around the cockpit view, no fonts (the markers' labels are drawn
		// with them), no sound and no glow image.
		game.player.ship = nullptr;
		clearLevel(game.solarSystem);
		game.solarSystem.releaseDrawResources();
		game.interior.Destroy();
		glFontDestroy(&game.mainFont);
		glFontDestroy(&game.menuFont);
		game.sound.Shutdown();
		if (game.glowTexture) {
			glDeleteTextures(1, game.glowTexture);
			delete game.glowTexture;
			game.glowTexture = nullptr;
		}
		target.release();
		glUseProgramObjectARB(0);
		glPopAttrib();
		EXPECT_EQ(0, chdir(oldDir));
		testfiles::removeTree(dir);
	}

	// One main-loop tick and one paint, as the canvas runs them.
	void tick() {
		if (mode == MODE_PLAY) game.CheckForInput();
		else if (mode == MODE_MISSION_MAP) game.player.check_editor_movement();
		game.Update();
	}
	void paint() {
		glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
		glViewport(0, 0, CAMPAIGN_W, CAMPAIGN_H);
		glClearColor(0, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		glLoadIdentity();
		game.drawScreen(mode);
		glFinish();
	}
	void snapshot(const char* name) {
		const char* d = getenv("TALVOK_SNAPSHOT_DIR");
		if (!d || !d[0]) return;
		EXPECT_TRUE(savePNG(std::string(d) + "/" + name, CAMPAIGN_W, CAMPAIGN_H)) << name;
	}
	// n frames of the main loop.
	void runFrames(int n) {
		for (int i = 0; i < n; i++) {
			tick();
			paint();
		}
	}
	// Frames until the mode leaves `from`, at most limit.
	int framesIn(int from, int limit) {
		int n = 0;
		while (mode == from && n < limit) {
			tick();
			paint();
			n++;
		}
		return n;
	}
	// On the map: launch the current node with a click on its marker, as
	// the last drawn frame projected it, then "Launch" on the briefing.
	void launchCurrentNode() {
		ASSERT_EQ(MODE_MISSION_MAP, mode);
		runFrames(1);
		MissionNode* n = game.solarSystem.currentNode;
		ASSERT_NE(nullptr, n);
		game.checkForMapClick(n->screenX, CAMPAIGN_H - n->screenY, true);
		ASSERT_EQ(MODE_BRIEFING, mode);
		runFrames(30);
		snapshot("campaign_briefing.png");
		game.checkForMapClick(702, CAMPAIGN_H - 36, true);
		ASSERT_EQ(MODE_PLAY, mode);
	}
	void destroyRaiders() {
		for (Ship* s = game.solarSystem.shipList; s; s = s->nextShip)
			if (s->allegiance == ALLEGIANCE_ALIEN && s->shipState != SHIP_INACTIVE) game.solarSystem.destroyShip(s);
	}
	MissionNode* node(int id) { return game.solarSystem.findNodeByID(id); }
};

std::string GameCampaignGL::dir;
char GameCampaignGL::oldDir[4096];
OffscreenTarget GameCampaignGL::target;
int GameCampaignGL::mode = MODE_MENU;

}  // namespace

TEST_F(GameCampaignGL, NewGameToTheFirstWinAndItsUnlocks) {
	mode = MODE_MENU;
	runFrames(1);
	game.startNewGame();
	ASSERT_EQ(MODE_INTRO, mode);
	EXPECT_NE(std::string::npos, readFile("cfg/mapProgress.txt").find("destinationNodeID: 1"));
	// The text rises from below the window: its first lines are up after
	// a few seconds.
	runFrames(250);
	EXPECT_EQ(MODE_INTRO, mode);
	snapshot("campaign_intro.png");
	std::vector<unsigned char> px = readRGB(CAMPAIGN_W, CAMPAIGN_H);
	// The intro's text and the running points are near white on blue.
	EXPECT_GT(countPixels(px, 0, 0, CAMPAIGN_W, CAMPAIGN_H, whiteish), 200);

	game.loadMap();	// a skip key
	ASSERT_EQ(MODE_MISSION_MAP, mode);
	EXPECT_EQ(1, game.solarSystem.currentNode->nodeId);
	EXPECT_EQ(0, node(2)->locked);
	EXPECT_EQ(1, node(3)->locked);
	EXPECT_EQ(1, node(4)->locked);
	runFrames(1);
	snapshot("campaign_map.png");

	launchCurrentNode();
	EXPECT_STREQ("Ships/Fighter1.ship", game.player.ship->shipFile);
	EXPECT_STREQ("Music/Soar Among The Stars.ogg", game.sound.trackPath);
	runFrames(5);
	EXPECT_EQ(MISSION_IDLE, game.missionState);

	destroyRaiders();
	ASSERT_EQ(MISSION_OVER, game.missionState);
	runFrames(1);
	snapshot("campaign_success.png");
	px = readRGB(CAMPAIGN_W, CAMPAIGN_H);
	EXPECT_TRUE(game.missionSuccess);
	// "Mission Accomplished" in green across the upper third.
	EXPECT_GT(countPixels(px, CAMPAIGN_W / 2 - CAMPAIGN_W / 3, CAMPAIGN_H - CAMPAIGN_H / 3 - 40, CAMPAIGN_W, CAMPAIGN_H - CAMPAIGN_H / 3 + 5, greenText), 150);
	int frames = 1 + framesIn(MODE_PLAY, 1000);
	EXPECT_EQ(MISSION_SUCCESS_FRAMES - 1, frames);
	ASSERT_EQ(MODE_MISSION_MAP, mode);
	EXPECT_EQ(PLAYER_MAP, game.player.mode);
	EXPECT_EQ(0, node(2)->locked);	// node 1's only neighbour
	EXPECT_EQ(1, node(3)->locked);
	std::string saved = readFile("cfg/mapProgress.txt");
	EXPECT_NE(std::string::npos, saved.find("node:\t2\t0")) << saved;
	EXPECT_NE(std::string::npos, saved.find("destinationNodeID: 1")) << saved;

	// Fly to node 2, win there: its neighbours 3 and 4 open.
	runFrames(1);
	game.checkForMapClick(node(2)->screenX, CAMPAIGN_H - node(2)->screenY, true);
	EXPECT_EQ(2, game.solarSystem.currentNode->nodeId);
	launchCurrentNode();
	destroyRaiders();
	framesIn(MODE_PLAY, 1000);
	ASSERT_EQ(MODE_MISSION_MAP, mode);
	EXPECT_EQ(0, node(3)->locked);
	EXPECT_EQ(0, node(4)->locked);
	EXPECT_EQ(1, node(5)->locked);
	saved = readFile("cfg/mapProgress.txt");
	EXPECT_NE(std::string::npos, saved.find("node:\t4\t0")) << saved;
	EXPECT_NE(std::string::npos, saved.find("destinationNodeID: 2")) << saved;

	// Save to slot 2 under the player's name, start over, load slot 2: the
	// map comes back as it was, and the slot buttons show the name.
	// The page as the menu builds it once its collapse is done.
	game.menu.deleteMenu();
	game.menu.buildPage(PAGE_SAVE);
	MenuItem* slot = game.menu.getMenuItem(CMD_SAVE_SLOT2);
	ASSERT_NE(nullptr, slot);
	slot->setText("Wingmen");
	EXPECT_TRUE(game.runMenuCommand(CMD_SAVE_SLOT2, false, false));
	EXPECT_NE(std::string::npos, readFile("cfg/slot2.txt").find("Wingmen"));
	mode = MODE_MENU;	// back in the main menu
	game.startNewGame();
	game.loadMap();
	ASSERT_EQ(MODE_MISSION_MAP, mode);
	EXPECT_EQ(1, game.solarSystem.currentNode->nodeId);
	EXPECT_EQ(1, node(3)->locked);
	mode = MODE_MENU;
	EXPECT_TRUE(game.runMenuCommand(CMD_LOAD_SLOT2, false, false));
	ASSERT_EQ(MODE_MISSION_MAP, mode);
	EXPECT_EQ(2, game.solarSystem.currentNode->nodeId);
	EXPECT_EQ(0, node(3)->locked);
	EXPECT_EQ(0, node(4)->locked);
	EXPECT_EQ(1, node(5)->locked);
	game.menu.deleteMenu();
	game.menu.buildPage(PAGE_LOAD);
	slot = game.menu.getMenuItem(CMD_LOAD_SLOT2);
	ASSERT_NE(nullptr, slot);
	EXPECT_STREQ("Wingmen", slot->text);
	// Slot 3 was never saved: the log says so and the map stays.
	EXPECT_TRUE(game.runMenuCommand(CMD_LOAD_SLOT3, false, false));
	EXPECT_EQ(2, game.solarSystem.currentNode->nodeId);
}

TEST_F(GameCampaignGL, FailureContinuesInPlaceWithTheSameShip) {
	mode = MODE_PLAY;
	game.loadMap();
	launchCurrentNode();
	Ship* own = game.player.ship;
	game.solarSystem.destroyShip(own);
	ASSERT_EQ(MISSION_OVER, game.missionState);
	runFrames(1);
	snapshot("campaign_failure.png");
	EXPECT_FALSE(game.missionSuccess);
	std::vector<unsigned char> px = readRGB(CAMPAIGN_W, CAMPAIGN_H);
	// "Continue", "Exit" and the difficulty along the bottom.
	EXPECT_GT(countPixels(px, CAMPAIGN_W / 2 + CAMPAIGN_W / 7, CAMPAIGN_H / 9 - 30, CAMPAIGN_W, CAMPAIGN_H / 9 + 5, greenText), 80);
	EXPECT_GT(countPixels(px, CAMPAIGN_W / 13, CAMPAIGN_H / 9 - 30, CAMPAIGN_W / 2, CAMPAIGN_H / 9 + 5, greenText), 80);
	runFrames(20);
	ASSERT_EQ(MODE_PLAY, mode);
	game.checkForMapClick(700, CAMPAIGN_H - 60, true);	// "Continue"
	EXPECT_EQ(MISSION_IDLE, game.missionState);
	EXPECT_EQ(own, game.player.ship);
	EXPECT_NE(SHIP_INACTIVE, own->shipState);
	runFrames(20);
	EXPECT_EQ(MODE_PLAY, mode);
	EXPECT_EQ(MISSION_IDLE, game.missionState);
}

// Escape over the failure screen: the menu covers it alone, and the
// screen with its count waits for the menu to close.
TEST_F(GameCampaignGL, MenuOverTheFailureScreenHoldsIt) {
	mode = MODE_PLAY;
	game.loadMap();
	launchCurrentNode();
	game.solarSystem.destroyShip(game.player.ship);
	runFrames(2);
	int state = game.missionState;
	ASSERT_GT(state, MISSION_OVER);
	// "Critical Mission Failure", left of the menu's column and under its logo.
	auto titleText = [&]() {
		std::vector<unsigned char> px = readRGB(CAMPAIGN_W, CAMPAIGN_H);
		return countPixels(px, CAMPAIGN_W / 6, CAMPAIGN_H - CAMPAIGN_H / 3 - 40, 2 * CAMPAIGN_W / 5, CAMPAIGN_H - CAMPAIGN_H / 3 + 5, greenText);
	};
	EXPECT_GT(titleText(), 100);
	game.toggleMenu();
	runFrames(10);
	snapshot("campaign_failure_menu.png");
	EXPECT_EQ(state, game.missionState);
	EXPECT_LT(titleText(), 10);
	game.toggleMenu();
	runFrames(1);
	EXPECT_EQ(state - 1, game.missionState);
	EXPECT_GT(titleText(), 100);
	game.checkForMapClick(700, CAMPAIGN_H - 60, true);	// "Continue"
	EXPECT_EQ(MISSION_IDLE, game.missionState);
}

TEST_F(GameCampaignGL, WinningTheFinaleRollsTheCreditsBackToTheMap) {
	mkdir("cfg", 0777);
	putFile("cfg/mapProgress.txt",
	          "slotName: \nnode:\t1\t0\nnode:\t2\t0\nnode:\t3\t0\nnode:\t4\t0\nnode:\t5\t0\nnode:\t6\t0\nnode:\t7\t0\n"
	          "destinationNodeID: 7\n");
	mode = MODE_PLAY;
	game.loadMap();
	ASSERT_EQ(7, game.solarSystem.currentNode->nodeId);
	launchCurrentNode();
	EXPECT_STREQ("Ships/erisblue.ship", game.player.ship->shipFile);
	destroyRaiders();
	int frames = framesIn(MODE_PLAY, 1000);
	EXPECT_EQ(MISSION_SUCCESS_FRAMES - 1, frames);
	ASSERT_EQ(MODE_CREDITS, mode);
	EXPECT_STREQ("Levels/credits.txt", game.solarSystem.levelPath);
	runFrames(300);
	snapshot("campaign_credits.png");
	std::vector<unsigned char> px = readRGB(CAMPAIGN_W, CAMPAIGN_H);
	EXPECT_GT(countPixels(px, 0, 0, CAMPAIGN_W, CAMPAIGN_H, whiteish), 200);
	frames = 300 + framesIn(MODE_CREDITS, 3000);
	EXPECT_EQ(CREDITS_FRAMES + 1, frames);
	EXPECT_EQ(MODE_MISSION_MAP, mode);
	EXPECT_EQ(7, game.solarSystem.currentNode->nodeId);
}

TEST_F(GameCampaignGL, OverlaysChatLineAndDeathNotice) {
	mode = MODE_PLAY;
	game.loadMap();
	launchCurrentNode();
	runFrames(5);
	std::vector<unsigned char> plain = readRGB(CAMPAIGN_W, CAMPAIGN_H);
	auto bluePanel = [](const unsigned char* p) { return p[2] > 200 && p[0] > 120 && p[0] < 190 && p[1] > 120 && p[1] < 190; };
	int before = countPixels(plain, 200, 200, CAMPAIGN_W - 200, CAMPAIGN_H - 20, bluePanel);

	// The score table: its tinted panel over the middle of the window.
	snprintf(game.player.name, sizeof(game.player.name), "%s", "Hale");
	game.overlay = OVERLAY_SCORE;
	paint();
	snapshot("campaign_score.png");
	std::vector<unsigned char> px = readRGB(CAMPAIGN_W, CAMPAIGN_H);
	EXPECT_GT(countPixels(px, 200, 200, CAMPAIGN_W - 200, CAMPAIGN_H - 20, bluePanel), before + (CAMPAIGN_W - 400) * (CAMPAIGN_H - 220) / 2);
	// The local row in green under the headings.
	EXPECT_GT(countPixels(px, 250, CAMPAIGN_H - 75, 400, CAMPAIGN_H - 55, greenText), 5);
	auto white = [](const unsigned char* p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; };
	EXPECT_GT(countPixels(px, 250, CAMPAIGN_H - 45, 600, CAMPAIGN_H - 25, white), 30);	// the headings
	game.overlay = OVERLAY_INVENTORY;
	paint();
	px = readRGB(CAMPAIGN_W, CAMPAIGN_H);
	EXPECT_GT(countPixels(px, 200, 200, CAMPAIGN_W - 200, CAMPAIGN_H - 20, bluePanel), before + (CAMPAIGN_W - 400) * (CAMPAIGN_H - 220) / 2);
	game.overlay = OVERLAY_NONE;

	// The chat line with what is typed, ten log lines under the log's top
	// (its lines grow with the window to a readable size).
	game.switchCursor();
	for (int c : {'H', 'E', 'L', 'L', 'O'}) game.addChar(c, true);
	paint();
	snapshot("campaign_chat.png");
	int top = game.player.cameraMode == CAMERA_COCKPIT ? CAMPAIGN_H : 2 * CAMPAIGN_H / 3;
	float line = readableTextScale(10.0f, CAMPAIGN_H);
	int chatTop = (int)((float)top - 3.0f * (float)CAMPAIGN_H / 650.0f - 10.0f * line);
	px = readRGB(CAMPAIGN_W, CAMPAIGN_H);
	EXPECT_GT(countPixels(px, 0, chatTop - (int)line - 2, 300, chatTop + 2, greenText), 20);
	game.switchCursor();

	// Online, a destroyed ship shows the death notice and no end screen.
	game.online = true;
	game.solarSystem.destroyShip(game.player.ship);
	int state = game.missionState;
	paint();
	snapshot("campaign_dead.png");
	px = readRGB(CAMPAIGN_W, CAMPAIGN_H);
	EXPECT_EQ(state, game.missionState);
	// Glyphs hang below the point they are written at.
	EXPECT_GT(countPixels(px, CAMPAIGN_W / 2 - CAMPAIGN_W / 4, CAMPAIGN_H - CAMPAIGN_H / 3 - 40, CAMPAIGN_W, CAMPAIGN_H - CAMPAIGN_H / 3 + 5, greenText), 100);
	EXPECT_GT(countPixels(px, CAMPAIGN_W / 2 - CAMPAIGN_W / 3, CAMPAIGN_H / 9 - 25, CAMPAIGN_W, CAMPAIGN_H / 9 + 5, greenText), 100);
	game.online = false;
	game.missionState = MISSION_IDLE;
}
