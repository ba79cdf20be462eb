// The Game object without a window: its loading stages, the per-tick
// message fade and the message log, which must work before Game::Init (a
// level load may report a message).
#include "Game.h"
#include "Globals.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Each test starts from an empty log and a known mode.
class GameTest : public ::testing::Test {
protected:
	void SetUp() override {
		while (game.messageCount > 0) game.FadeMessage();
		game.messageTimer = 0;
		testMode = MODE_MENU;
		game.gameModePtr = &testMode;
	}
	int testMode = MODE_MENU;
};

}  // namespace

TEST_F(GameTest, LogKeepsAtMostNineLinesAndDropsTheOldest) {
	for (int i = 0; i < 12; i++) game.PrintMessage(("line " + std::to_string(i)).c_str(), i % 2);
	EXPECT_EQ(game.messageCount, 9);
	EXPECT_STREQ(game.messageLines[0], "line 3");
	EXPECT_STREQ(game.messageLines[8], "line 11");
	EXPECT_EQ(game.messageColours[8], 1);
	EXPECT_EQ(game.messageColours[7], 0);
	EXPECT_EQ(game.messageTimer, 200);
}

TEST_F(GameTest, LongLinesAreCutToTheLineBuffer) {
	std::string longText(1000, 'z');
	game.PrintMessage(longText.c_str());
	ASSERT_EQ(game.messageCount, 1);
	EXPECT_EQ(std::string(game.messageLines[0]).size(), (size_t)MESSAGE_LENGTH - 1);
	game.PrintMessage(nullptr);
	EXPECT_EQ(game.messageCount, 1);
}

TEST_F(GameTest, UpdateFadesTheOldestLineAfterTwoHundredTicks) {
	game.PrintMessage("first");
	game.PrintMessage("second");
	for (int i = 0; i < 199; i++) game.Update();
	EXPECT_EQ(game.messageCount, 2);
	game.Update();
	EXPECT_EQ(game.messageCount, 1);
	EXPECT_STREQ(game.messageLines[0], "second");
	// The briefing pauses the world, not the log or the network tick.
	testMode = MODE_BRIEFING;
	int tick = game.netTick;
	for (int i = 0; i < 200; i++) game.Update();
	EXPECT_EQ(game.messageCount, 0);
	EXPECT_EQ(game.netTick, tick + 200);
}

TEST_F(GameTest, StagesReportWhatHasRun) {
	bool splash = game.splashReady, menu = game.menuReady, play = game.playStarted;
	game.splashReady = true;
	game.menuReady = false;
	game.playStarted = false;
	EXPECT_TRUE(game.isInitialized(0));
	EXPECT_FALSE(game.isInitialized(1));
	EXPECT_FALSE(game.isInitialized(2));
	EXPECT_FALSE(game.isInitialized(7));
	game.playStarted = true;
	EXPECT_TRUE(game.isInitialized(-3));
	game.splashReady = splash;
	game.menuReady = menu;
	game.playStarted = play;
}

TEST_F(GameTest, ViewSizeReachesBothLevels) {
	game.setWH(1024, 768);
	EXPECT_EQ(game.viewWidth, 1024);
	EXPECT_EQ(game.solarSystem.viewWidth, 1024);
	EXPECT_EQ(game.interior.viewHeight, 768);
}
