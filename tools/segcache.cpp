// Writes the collision grid cache (.seg) of every ship file in Ships/ that
// names one, so capital ships load their grid instead of building it.
// Run in the data tree: talvok_segcache [data dir]. Needs no display: the
// meshes are read without GL and textures are not loaded.
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Model.h"
#include "Ship.h"
#include "SolarSystem.h"

static unsigned int* noTexture(const char*, int) { return nullptr; }
static void noRelease(unsigned int*) {}

int main(int argc, char** argv) {
	if (argc > 1 && chdir(argv[1]) != 0) {
		fprintf(stderr, "cannot enter %s\n", argv[1]);
		return 1;
	}
	modelTextureLoader = noTexture;
	modelTextureRelease = noRelease;
	std::vector<std::string> names;
	DIR* d = opendir("Ships");
	if (!d) {
		fprintf(stderr, "no Ships/ here\n");
		return 1;
	}
	while (dirent* e = readdir(d)) names.push_back(e->d_name);
	closedir(d);
	int written = 0, failed = 0;
	for (const std::string& n : names) {
		if (n[0] == '.' || (n.size() > 4 && n.compare(n.size() - 4, 4, ".seg") == 0)) continue;
		std::string path = "Ships/" + n;
		FILE* f = fopen(path.c_str(), "rb");
		if (!f) continue;
		std::string text;
		char buf[4096];
		size_t k;
		while ((k = fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, k);
		fclose(f);
		ShipFileData data;
		parseShipFile(text.data(), text.size(), &data);
		if (!(data.seen & SHIPKEY_SEGMENT_FILE)) continue;
		// Built from the mesh, whatever an old cache file says.
		remove(data.segmentFile);
		SolarSystem level;
		Ship* s = level.AddShip(n.c_str(), Vector());
		if (!s || s->segmentsFromFile || !s->hasSegments || !s->saveSegments(data.segmentFile)) {
			fprintf(stderr, "%s: no grid written\n", path.c_str());
			failed++;
			continue;
		}
		printf("%s -> %s (%d faces)\n", path.c_str(), data.segmentFile, s->mesh->model.numFaces);
		written++;
	}
	printf("%d grid files written\n", written);
	return failed ? 1 : 0;
}
