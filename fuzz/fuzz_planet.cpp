// Planet definition file reader under libFuzzer. Input: the file's text.
// Reads it, checks what the reader promises (terminated paths without
// blanks, finite haze colour), then builds a planet from it with fake
// textures so that LeakSanitizer sees any texture the planet fails to free.
// Model paths are dropped first: the fuzzer must not open files it names.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Planet.h"

namespace {

unsigned int* fakeTexture(const char* path, int mode) {
	// Half the textures "fail to load", by path length.
	if (strlen(path) % 2) return nullptr;
	return new unsigned int(7);
}

void releaseTexture(unsigned int* h) {
	delete h;
}

void checkPath(const char* p) {
	size_t n = strnlen(p, PLANET_PATH_SIZE);
	if (n >= PLANET_PATH_SIZE) abort();
	for (size_t i = 0; i < n; i++)
		if (p[i] == ' ' || p[i] == '\t' || p[i] == '\r' || p[i] == '\n') abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
	modelTextureLoader = fakeTexture;
	modelTextureRelease = releaseTexture;
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	const char* text = reinterpret_cast<const char*>(data);
	PlanetFile def;
	def.parse(text, size);
	checkPath(def.planetModel);
	checkPath(def.cloudMask);
	checkPath(def.cloudLayer);
	checkPath(def.planetTexture);
	checkPath(def.ringTexture);
	for (int i = 0; i < 3; i++)
		if (!std::isfinite(def.hazeColor[i])) abort();
	if (def.hasClouds != (def.cloudLayer[0] != 0)) abort();
	if (def.hasRing != (def.ringTexture[0] != 0)) abort();

	def.planetModel[0] = 0;
	Planet p;
	p.loadDefinition(def);
	p.loadDefinition(def);	// a reload frees the first load's textures
	if (p.hasHaze != def.hasHaze) abort();

	// The text as a planet name, as a level file line would give it.
	char name[512];
	size_t n = size < sizeof(name) - 1 ? size : sizeof(name) - 1;
	memcpy(name, text, n);
	name[n] = 0;
	char path[PLANET_PATH_SIZE];
	Planet::pathFromName(name, path, sizeof(path));
	if (strncmp(path, "Models/", 7) != 0 && strncmp(path, "Planets/", 8) != 0) abort();
	return 0;
}
