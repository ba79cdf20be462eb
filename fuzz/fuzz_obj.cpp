// OBJ/MTL reader under libFuzzer. Input: the OBJ text, optionally followed
// by a NUL byte and the MTL text. Runs the reader, the texture-coordinate
// scaling and tangents, the face planes, the debris split, the levels of
// detail and a few segment queries; none of it needs a GL context.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "CollisionStructure.h"
#include "Model.h"

namespace {

unsigned int* fakeTexture(const char* path, int mode) {
	// Half the textures "fail to load", by path length.
	if (strlen(path) % 2) return nullptr;
	return new unsigned int(7);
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
	const char* text = reinterpret_cast<const char*>(data);
	const char* nul = static_cast<const char*>(memchr(text, 0, size));
	size_t objSize = nul ? (size_t)(nul - text) : size;
	const char* mtl = nul ? nul + 1 : nullptr;
	size_t mtlSize = nul ? size - objSize - 1 : 0;
	static unsigned int panel[4] = {1, 2, 3, 4};

	CollisionStructure s;
	s.model.LoadFromText(text, objSize, mtl, mtlSize, "Models/", &panel[0], &panel[1], &panel[2], nullptr);
	s.calculatePlanes();
	s.pieces.split(s.model);
	s.collision_test(Vector(-3, 0.1f, 0.2f), Vector(6, 0, 0));
	s.longCollision_test(Vector(0.1f, 5, 0.3f), Vector(0, -10, 0));
	int list[3] = {0, s.model.numFaces - 1, s.model.numFaces};
	s.collision_test(Vector(0.2f, 0.1f, -4), Vector(0, 0, 8), list, 3);
	ModelLod lod;
	for (int divisions : {1, 5, 64}) clusterModel(s.model, divisions, lod);
	s.model.buildChunks();
	BoundaryCollision b;
	b.recalculate(&s.model, Matrix());
	b.threadSafe_collision_test(Vector(-3, 0.1f, 0.2f), Vector(6, 0, 0));
	// A second load into the same model must release the first cleanly.
	s.model.LoadFromText(text, objSize / 2, mtl, mtlSize / 2, "", nullptr, nullptr, nullptr, nullptr);
	return 0;
}
