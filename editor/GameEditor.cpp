#include "Game.h"

// Editor pass-throughs of Game. Entering and leaving the editor and the
// view kind work now; the editor's views and operations fill in the rest.

void Game::drawEditorScene() {}

bool Game::checkForToolbarUpdate() { return false; }

void Game::editorSwitch() {
	editorActive = !editorActive;
	if (editorActive) solarSystem.LoadInitialPositions("Levels/Intro.txt");
}

// The level the editor works on follows the local player's mode.
int Game::getMode() { return player.getEditorMode(); }

void Game::AddGun(int exhaust) {}
// A ship from a definition file, at the origin (the editor's place position
// comes with the editor camera). Ships get the player's body as their
// viewer once the body is a playerBase.
Ship* Game::AddShip(const char* path, int atOrigin) {
	(void)atOrigin;
	return solarSystem.AddShip(path, Vector());
}
void Game::calculateMarkerBounds() {}
void Game::camera_wheel(float amount) { player.camera_wheel(amount); }
void Game::checkForMouseClick(int x, int y) {}
void Game::Copy() {}
void Game::Delete() {}
void Game::Flip() {}
void Game::forceDock() {}
void Game::hideSelected() {}
void Game::Jump() {}
void Game::makeLadder() {}

void Game::modifyViewportMouse(int* x, int* y) {
	if (fourViewports && y) *y -= viewHeight / 2;
}

void Game::Paste() {}

void Game::processMouseDrag(int dx, int dy, int x, int y) {
	if (overlay == OVERLAY_WELL_INSET || overlay == OVERLAY_WELL_FULL) {
		solarSystem.cursorX += -20 * dx;
		solarSystem.cursorY += 20 * dy;
	}
}

void Game::set_angle_x(float delta) { player.set_angle_x(delta); }
void Game::set_angle_y(float delta) { player.set_angle_y(delta); }
void Game::switchDrawParent() {}
void Game::switchViewPorts() { fourViewports = !fourViewports; }
