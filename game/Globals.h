#ifndef TALVOK_GLOBALS_H
#define TALVOK_GLOBALS_H

#include "RenderGlobals.h"	// shader switches and handles, shared with the engine

// Process-wide render and input settings, shader handles and the game mode.
// Read by every renderer; written by the settings file, the GL set-up and
// the options menu.

extern int windowWidth;			// main window size at start (settings)
extern int windowHeight;
extern int mouseMode;			// MOUSE_LOOK, MOUSE_FOLLOW_OFF, MOUSE_FOLLOW_ON
extern int invertY;				// vertical inversion of look and pitch keys
extern int shipLightOn;			// ship headlight switched on
extern int gunLightOn;			// hand-gun light switched on
extern int unitBox;				// display list of a unit quad, -1 until built
extern int gameMode;			// MODE_INIT .. MODE_CREDITS
extern int AttribList[];		// GL canvas attributes

enum {
	MODE_INIT = -1,
	MODE_SPLASH = 0,
	MODE_MENU = 1,
	MODE_PLAY = 2,
	MODE_MISSION_MAP = 3,
	MODE_INTRO = 4,
	MODE_BRIEFING = 5,
	MODE_CREDITS = 6
};

enum {
	MOUSE_LOOK = 1,
	MOUSE_FOLLOW_OFF = 2,
	MOUSE_FOLLOW_ON = 3
};

enum {
	DIFF_ROOKIE = 0,
	DIFF_VETERAN = 1,
	DIFF_ACE = 2
};

#endif
