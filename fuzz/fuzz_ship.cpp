// Ship definition file under libFuzzer: the text parse, then applying it to
// a ship without a level (markers, weapon sets, scalar keys) and a few ticks
// and tests on the result, then its guns fired by every weapon set the file
// gives. Grid files named by the input are not opened.
#include <cstddef>
#include <cstdint>

#include <cstring>

#include "Lazers.h"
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

	// Cannons on the laser mounts as a loaded ship has them, then volleys
	// through every weapon set (and one past them) with the file's speed,
	// cooldown and charge capacity.
	if (s.laserCount > 0 && s.laserCount <= 64) {
		s.laserCannons = new LaserCannon[s.laserCount];
		int laser = 0;
		for (int g = 0; g < s.gunCount && laser < s.laserCount; g++) {
			if (strstr(s.gunPositions[g].laserColor, "missile")) continue;
			LaserCannon& c = s.laserCannons[laser++];
			c.Init(nullptr, s.gunPositions[g].laserColor, s.gunPositions[g].scale);
			c.mount = g;
			c.capacity = (float)s.gunPositions[g].chargeCapacity;
		}
		for (int set = 0; set <= s.weaponSetCount; set++) {
			s.currentWeaponSet = set;
			for (int t = 0; t < 8; t++) {
				s.fire_gun();
				s.checkLaserCollision();
				for (int i = 0; i < s.laserCount; i++) s.laserCannons[i].recharge();
			}
		}
	}
	return 0;
}
