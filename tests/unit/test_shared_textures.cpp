// The shared texture cache behind the model texture hooks: one texture per
// file and mode, freed when its last holder lets go.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "SharedTextures.h"

namespace {

std::set<unsigned int*> live;	// loaded and not yet freed
int loads = 0;
int frees = 0;

unsigned int* countedLoad(const char* path, int mode) {
	if (std::string(path).find("missing") != std::string::npos) return nullptr;
	loads++;
	unsigned int* h = new unsigned int(100 + (unsigned)loads);
	live.insert(h);
	return h;
}

void fakeFree(unsigned int* h) {
	frees++;
	EXPECT_EQ(1u, live.erase(h)) << "freed a handle that was not live";
	delete h;
}

class SharedTexturesTest : public ::testing::Test {
protected:
	SharedTextures cache{countedLoad, fakeFree};
	void SetUp() override {
		live.clear();
		loads = frees = 0;
	}
	void TearDown() override { EXPECT_TRUE(live.empty()) << live.size() << " textures leaked"; }
};

}  // namespace

TEST_F(SharedTexturesTest, OneTexturePerFileAndModeFreedWithTheLastHolder) {
	unsigned int* a = cache.acquire("Textures/ether.bmp", 1);
	unsigned int* b = cache.acquire("Textures/ether.bmp", 1);
	unsigned int* sphere = cache.acquire("Textures/ether.bmp", 3);
	unsigned int* other = cache.acquire("Textures/ray.png", 1);
	EXPECT_EQ(a, b);
	EXPECT_NE(a, sphere);	// another mode is another texture
	EXPECT_NE(a, other);
	EXPECT_EQ(3, loads);
	EXPECT_EQ(3, cache.textureCount());
	EXPECT_EQ(2, cache.holders(a));

	cache.release(a);
	EXPECT_EQ(0, frees);
	EXPECT_EQ(1, cache.holders(b));
	cache.release(b);
	EXPECT_EQ(1, frees);
	EXPECT_EQ(0, cache.holders(b));
	// Asked again after it went: loaded again, not a stale handle.
	unsigned int* again = cache.acquire("Textures/ether.bmp", 1);
	EXPECT_EQ(4, loads);
	EXPECT_EQ(1, cache.holders(again));
	for (unsigned int* h : {again, sphere, other}) cache.release(h);
	EXPECT_EQ(0, cache.textureCount());
	EXPECT_EQ(4, frees);
}

TEST_F(SharedTexturesTest, FailuresNullsAndForeignHandles) {
	// A file that does not load is not remembered: the next request tries
	// again.
	EXPECT_EQ(nullptr, cache.acquire("Textures/missing.png", 1));
	EXPECT_EQ(nullptr, cache.acquire("Textures/missing.png", 1));
	EXPECT_EQ(nullptr, cache.acquire(nullptr, 1));
	EXPECT_EQ(0, cache.textureCount());
	cache.release(nullptr);
	EXPECT_EQ(0, frees);
	// A handle the cache never gave out is freed as the hook always did.
	unsigned int* foreign = countedLoad("Textures/own.png", 1);
	unsigned int* shared = cache.acquire("Textures/own.png", 1);
	EXPECT_NE(foreign, shared);
	cache.release(foreign);
	EXPECT_EQ(1, frees);
	EXPECT_EQ(1, cache.holders(shared));
	cache.release(shared);
	EXPECT_EQ(2, frees);
}
