#include "Game.h"

// Editor pass-throughs of Game. The editor's own views and operations
// fill these in.
void Game::drawEditorScene() {}

bool Game::checkForToolbarUpdate() { return false; }
