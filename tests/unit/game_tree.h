// The global game over a scratch tree with the game's own data linked in,
// the player on the game's levels and the menu's mode: the fixture of the
// tests that load real levels headless.
#ifndef TALVOK_TEST_GAME_TREE_H
#define TALVOK_TEST_GAME_TREE_H

#include "Game.h"
#include "Globals.h"
#include "test_ship_util.h"

namespace shiptest {

class GameTree : public ShipTree {
protected:
	int mode;	// the game's mode, through game.gameModePtr

	void SetUp() override {
		ShipTree::SetUp();
		linkData({"Models", "Textures", "Planets", "Ships", "Sounds", "Levels"});
		mode = MODE_MENU;
		game.gameModePtr = &mode;
		game.player.setLevel(&game.solarSystem, &game.interior);
	}
};

}  // namespace shiptest

#endif
