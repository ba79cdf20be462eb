#include <GL/glew.h>

#include "Game.h"

// The play frame: space, ships, interior, cockpit screens and overlays are
// composed here once the levels draw themselves.
void Game::drawGameScene() {
	interior.Draw();
}
