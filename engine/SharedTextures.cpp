#include "SharedTextures.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

#include "wxImageLoader.h"

unsigned int* SharedTextures::acquire(const char* path, int mode) {
	if (!path || !loadFn) return nullptr;
	char prefix[16];
	snprintf(prefix, sizeof(prefix), "%d:", mode);
	std::string key = std::string(prefix) + path;
	auto it = byKey.find(key);
	if (it != byKey.end()) {
		it->second.holders++;
		return it->second.handle;
	}
	unsigned int* handle = loadFn(path, mode);
	if (!handle) return nullptr;
	byKey[key] = Entry{handle, 1};
	byHandle[handle] = key;
	return handle;
}

void SharedTextures::release(unsigned int* handle) {
	if (!handle) return;
	auto h = byHandle.find(handle);
	if (h == byHandle.end()) {
		if (freeFn) freeFn(handle);
		return;
	}
	auto it = byKey.find(h->second);
	if (it != byKey.end() && --it->second.holders > 0) return;
	if (it != byKey.end()) byKey.erase(it);
	byHandle.erase(h);
	if (freeFn) freeFn(handle);
}

int SharedTextures::holders(const unsigned int* handle) const {
	auto h = byHandle.find(handle);
	if (h == byHandle.end()) return 0;
	auto it = byKey.find(h->second);
	return it == byKey.end() ? 0 : it->second.holders;
}

namespace {

// The models' own surfaces (their pictures live in Models/) are seen at
// grazing angles too, a deck, a hull's flank: filtered anisotropically they
// stay sharp without shimmering. Effect sprites (shields, smoke) are not.
unsigned int* loadTexture(const char* path, int mode) {
	unsigned int* t = loadImage(path, mode);
	bool surface = path && strncmp(path, "Models/", 7) == 0;
	if (t && surface && (mode == TEXTURE_MIPMAP || mode == TEXTURE_SPHERE_MAP)) filterAnisotropically();
	return t;
}

void freeTexture(unsigned int* handle) {
	glDeleteTextures(1, handle);
	delete handle;
}

}  // namespace

SharedTextures& sharedModelTextures() {
	static SharedTextures* cache = new SharedTextures(loadTexture, freeTexture);
	return *cache;
}
