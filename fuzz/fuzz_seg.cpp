// Collision grid files (".seg") under libFuzzer. Input: one byte giving the
// face count of the mesh the grid is for, then the file. A grid that reads
// is then walked by segment queries, so every index it holds is used.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Ship.h"

namespace {

// A strip of count triangles along x, one unit apart.
void buildStrip(CollisionStructure* cs, int count) {
	std::string obj;
	char buf[128];
	for (int i = 0; i <= count; i++) {
		snprintf(buf, sizeof(buf), "v %d 0 -5\nv %d 0 5\n", i, i);
		obj += buf;
	}
	obj += "vt 0 0\nvn 0 1 0\n";
	for (int i = 0; i < count; i++) {
		snprintf(buf, sizeof(buf), "f %d/1/1 %d/1/1 %d/1/1\n", 2 * i + 1, 2 * i + 3, 2 * i + 2);
		obj += buf;
	}
	cs->model.LoadFromText(obj.data(), obj.size(), nullptr, 0, "", nullptr, nullptr, nullptr, nullptr);
	cs->calculatePlanes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size < 1) return 0;
	static CollisionStructure meshes[256];
	static bool built[256];
	int faces = data[0];
	if (!built[faces]) {
		buildStrip(&meshes[faces], faces);
		built[faces] = true;
	}
	Ship s;
	s.mesh = &meshes[faces];
	s.calculateBounds();
	if (!readSegmentGrid(data + 1, size - 1, s.mesh->model.numFaces, s.segments)) return 0;
	s.hasSegments = 1;
	for (int i = 0; i < 8; i++) {
		s.queryPoint = Vector((float)(i * 37 % 260) - 2, 3, (float)(i % 3) - 1);
		s.queryDirection = Vector((float)(i * 11 % 50) - 25, -6, (float)(i % 5) - 2);
		s.segmentCollisionTest();
	}
	std::vector<unsigned char> out;
	writeSegmentGrid(s.segments, &out);
	if (out.size() != size - 1) __builtin_trap();
	return 0;
}
