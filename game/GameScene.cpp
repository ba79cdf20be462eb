#include <GL/glew.h>

#include "Game.h"
#include "Globals.h"

// The play frame: space, ships, interior, cockpit screens and overlays are
// composed here once the levels draw themselves.
void Game::drawGameScene() {
	interior.Draw();
	// The in-game menu over play; the main menu draws its own.
	if (menuVisible && (!gameModePtr || *gameModePtr != MODE_MENU)) {
		menu.CheckForMouseOver(menuMouseX, viewHeight - menuMouseY, viewWidth, viewHeight);
		menu.Draw(viewWidth, viewHeight);
	}
}
