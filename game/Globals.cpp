/*
 * Start values of the shared settings, input options and game mode.
 */
#include "Globals.h"

#include <wx/glcanvas.h>

int windowWidth = 950;
int windowHeight = 650;
int mouseMode = MOUSE_LOOK;
int invertY = 0;
int shipLightOn = 0;
int gunLightOn = 0;
int unitBox = -1;
int gameMode = MODE_INIT;
// The trailing 0 ends the list; 16 is the depth buffer's bit count.
int AttribList[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, 0};
