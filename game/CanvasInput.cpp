#include "GameTemplate.h"

#include "Game.h"
#include "Globals.h"

// Keyboard and mouse routing of the canvas.

void GLCanvas::OnKeyDown(wxKeyEvent& event) {
	int code = event.GetKeyCode();
	if (code == WXK_ESCAPE && gameMode >= MODE_MENU) {
		game.SaveSettings();
		game.menuVisible = !game.menuVisible;
		if (game.menuVisible) game.overlay = OVERLAY_NONE;
	}
}

void GLCanvas::OnKeyUp(wxKeyEvent& event) {}

void GLCanvas::OnMouseEvent(wxMouseEvent& event) {
	lastMouseX = event.GetX();
	lastMouseY = event.GetY();
}
