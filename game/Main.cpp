#include "GameTemplate.h"

#include <cstdlib>

// Registered here, in the executable's own object, so the linker keeps the
// application factory (the rest of the game lives in a static library).
wxIMPLEMENT_APP_NO_MAIN(MyApp);

int main(int argc, char** argv) {
	// GLX, pointer warping and key-state queries need the X11 backend.
	setenv("GDK_BACKEND", "x11", 1);
	return wxEntry(argc, argv);
}
