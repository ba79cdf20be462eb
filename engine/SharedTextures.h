// Textures loaded once per file and mode and shared by everyone who asks
// for the same one: a level of 400 fighters holds one shield texture, not
// 400. Every acquire is matched by one release; the texture goes when the
// last holder lets it go. Handles the cache never gave out are passed on to
// the free function as before.
#ifndef TALVOK_SHAREDTEXTURES_H
#define TALVOK_SHAREDTEXTURES_H

#include <string>
#include <unordered_map>

class SharedTextures {
public:
	typedef unsigned int* (*LoadFn)(const char* path, int mode);
	typedef void (*FreeFn)(unsigned int* handle);

	SharedTextures(LoadFn load, FreeFn free) : loadFn(load), freeFn(free) {}

	// The handle of path in mode, loaded on the first request; null when
	// the file does not load (a failure is not kept: a later request tries
	// again).
	unsigned int* acquire(const char* path, int mode);
	// One holder lets go of handle; null is ignored.
	void release(unsigned int* handle);

	int textureCount() const { return (int)byHandle.size(); }	// distinct textures held
	int holders(const unsigned int* handle) const;			// 0 for an unknown handle

private:
	struct Entry {
		unsigned int* handle;
		int holders;
	};
	LoadFn loadFn;
	FreeFn freeFn;
	std::unordered_map<std::string, Entry> byKey;			// "mode:path"
	std::unordered_map<const unsigned int*, std::string> byHandle;	// back to the key
};

// The game's cache, behind the default model texture hooks (loadImage and
// glDeleteTextures). Never destroyed, so holders released during exit still
// find it.
SharedTextures& sharedModelTextures();

#endif
