// Ship definition file under libFuzzer: the text parse, then applying it to
// a ship without a level (markers, weapon sets, scalar keys) and a few ticks
// and tests on the result. Grid files named by the input are not opened.
#include <cstddef>
#include <cstdint>

#include "Model.h"
#include "Ship.h"

namespace {

unsigned int* fakeTexture(const char* path, int mode) {
	return new unsigned int(9);
}

void releaseTexture(unsigned int* h) {
	delete h;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
	modelTextureLoader = fakeTexture;
	modelTextureRelease = releaseTexture;
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	ShipFileData d;
	parseShipFile(reinterpret_cast<const char*>(data), size, &d);
	d.seen &= ~(unsigned int)SHIPKEY_SEGMENT_FILE;
	Ship s;
	s.applyShipFile(d);
	for (int i = 0; i < s.weaponSetCount; i++) {
		if (s.weaponSets[i].last >= s.laserCount) __builtin_trap();
	}
	char path[255];
	for (size_t i = 0; i < d.items.size(); i++) {
		shipPathFor(d.items[i].name, path, sizeof(path));
		segmentPathFor(d.items[i].name, path, sizeof(path));
	}
	s.move_forward();
	s.rotate_left(1.0f);
	for (int i = 0; i < 3; i++) s.update();
	s.inProximity(nullptr, Vector(0, 0, 5), Vector(0, 0, -10));
	s.collision_test();
	s.calculateSegments();
	return 0;
}
