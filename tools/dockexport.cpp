// Cuts a capital ship's docking bays out of its hull and writes them as
// Models/docking_station1.obj and .mtl. Run in the data tree:
//   talvok_dockexport Ships/Talvok1.ship [data dir]
// Needs no display: the hull is read without GL and textures are not loaded.
#include <cstdio>
#include <unistd.h>

#include "Model.h"
#include "ShipInterior.h"

static unsigned int* noTexture(const char*, int) { return nullptr; }
static void noRelease(unsigned int*) {}

int main(int argc, char** argv) {
	if (argc < 2) {
		fprintf(stderr, "usage: talvok_dockexport <ship file> [data dir]\n");
		return 2;
	}
	if (argc > 2 && chdir(argv[2]) != 0) {
		fprintf(stderr, "cannot enter %s\n", argv[2]);
		return 1;
	}
	modelTextureLoader = noTexture;
	modelTextureRelease = noRelease;
	ShipInterior interior;
	if (!interior.loadDockingMarkers(argv[1])) {
		fprintf(stderr, "%s: no docking station written\n", argv[1]);
		return 1;
	}
	printf("Models/docking_station1.obj written\n");
	return 0;
}
