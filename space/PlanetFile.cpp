// The planet definition file: key lines naming the planet's model, textures
// and haze colour. Reading is text only; Planet::LoadData loads the files.
#include "Planet.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The path after a key, up to the first white space. False when there is
// none; a path too long for out cannot occur (lines are shorter).
bool readPath(const char* p, char* out, size_t size) {
	while (*p && isBlank(*p)) p++;
	size_t n = 0;
	while (p[n] && !isBlank(p[n])) n++;
	if (n == 0 || n >= size) return false;
	memcpy(out, p, n);
	out[n] = 0;
	return true;
}

// Three finite numbers separated by white space.
bool readColour(const char* p, float out[3]) {
	float v[3];
	for (int i = 0; i < 3; i++) {
		char* end = nullptr;
		v[i] = strtof(p, &end);
		if (end == p || !std::isfinite(v[i])) return false;
		p = end;
	}
	out[0] = v[0];
	out[1] = v[1];
	out[2] = v[2];
	return true;
}

void setPath(char* field, const char* value) {
	snprintf(field, PLANET_PATH_SIZE, "%s", value);
}

// One line, at most PLANET_LINE_SIZE - 2 characters, terminated.
void parseLine(const char* line, PlanetFile* def) {
	char path[PLANET_PATH_SIZE];
	const char* k;
	if ((k = strstr(line, "planetModel:"))) {
		if (readPath(k + 12, path, sizeof(path))) setPath(def->planetModel, path);
	} else if ((k = strstr(line, "cloudMask:"))) {
		if (readPath(k + 10, path, sizeof(path))) setPath(def->cloudMask, path);
	} else if ((k = strstr(line, "cloudLayer:"))) {
		if (readPath(k + 11, path, sizeof(path))) {
			setPath(def->cloudLayer, path);
			def->hasClouds = true;
		}
	} else if ((k = strstr(line, "planetTexture:"))) {
		if (readPath(k + 14, path, sizeof(path))) setPath(def->planetTexture, path);
	} else if ((k = strstr(line, "ringTexture:"))) {
		if (readPath(k + 12, path, sizeof(path))) {
			setPath(def->ringTexture, path);
			def->hasRing = true;
		}
	} else if ((k = strstr(line, "hazeColor:"))) {
		if (readColour(k + 10, def->hazeColor)) def->hasHaze = true;
	}
}

}  // namespace

PlanetFile::PlanetFile() {
	clear();
}

void PlanetFile::clear() {
	planetModel[0] = cloudMask[0] = cloudLayer[0] = planetTexture[0] = ringTexture[0] = 0;
	hazeColor[0] = 0.3f;
	hazeColor[1] = 0.3f;
	hazeColor[2] = 1.0f;
	hasClouds = hasRing = hasHaze = false;
}

void PlanetFile::parse(const char* text, size_t size) {
	if (!text) return;
	char line[PLANET_LINE_SIZE];
	const char* cur = text;
	const char* stop = text + size;
	while (cur < stop) {
		const char* nl = (const char*)memchr(cur, '\n', (size_t)(stop - cur));
		const char* end = nl ? nl : stop;
		size_t n = (size_t)(end - cur);
		// The line and its break must fit the buffer, as they would for
		// fgets; a longer line is dropped rather than read in pieces.
		if (n + 2 <= sizeof(line)) {
			memcpy(line, cur, n);
			line[n] = 0;
			parseLine(line, this);
		}
		cur = nl ? nl + 1 : stop;
	}
}

bool PlanetFile::read(const char* path) {
	if (!path || !path[0]) return false;
	FILE* f = fopen(path, "rb");
	if (!f) return false;
	std::string text;
	bool ok = false;
	if (fseek(f, 0, SEEK_END) == 0) {
		long size = ftell(f);
		if (size >= 0 && size <= PLANET_FILE_MAX && fseek(f, 0, SEEK_SET) == 0) {
			text.resize((size_t)size);
			ok = size == 0 || fread(&text[0], 1, (size_t)size, f) == (size_t)size;
		}
	}
	fclose(f);
	if (ok) parse(text.data(), text.size());
	return ok;
}

void PlanetFile::setEarthLike(const char* modelPath) {
	setPath(planetModel, modelPath ? modelPath : "");
	setPath(cloudLayer, PLANET_EARTH_CLOUD_LAYER);
	setPath(cloudMask, PLANET_EARTH_CLOUD_MASK);
	setPath(planetTexture, PLANET_EARTH_TEXTURE);
	hasClouds = true;
}
