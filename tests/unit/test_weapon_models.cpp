// The hand-weapon and pickup models of the data tree load through the
// game's model reader with every face drawn by a textured material, and
// their sizes and muzzles sit where the view model and the interior expect.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "Model.h"

namespace {

const std::string MODELS = std::string(TALVOK_DATA_DIR) + "/Models/";

std::vector<std::string> missingTextures;

// Hands out a handle for every texture file that exists.
unsigned int* existingOnly(const char* path, int mode) {
	struct stat st;
	if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
		missingTextures.push_back(path);
		return nullptr;
	}
	return new unsigned int(1);
}

void release(unsigned int* h) {
	delete h;
}

class WeaponModels : public ::testing::Test {
protected:
	ModelTextureLoader savedLoad;
	ModelTextureRelease savedRelease;
	void SetUp() override {
		savedLoad = modelTextureLoader;
		savedRelease = modelTextureRelease;
		modelTextureLoader = existingOnly;
		modelTextureRelease = release;
		missingTextures.clear();
	}
	void TearDown() override {
		modelTextureLoader = savedLoad;
		modelTextureRelease = savedRelease;
	}

	// Loads the model: its texture files exist, and no material name is
	// part of another (the reader matches them by substring). Face ranges
	// and finite data are checked for every shipped model elsewhere.
	void loadSound(Model& m, const std::string& name) {
		std::string path = MODELS + name + ".obj";
		m.LoadData(path.c_str());
		ASSERT_GT(m.numFaces, 0) << path;
		EXPECT_TRUE(missingTextures.empty()) << missingTextures.front();
		EXPECT_GE(m.numMaterials, 2);
		for (int i = 0; i < m.numMaterials; i++) {
			EXPECT_TRUE(m.materials[i].hasTexture) << m.materials[i].name;
			for (int j = 0; j < m.numMaterials; j++) {
				if (i != j) {
					EXPECT_EQ(nullptr, strstr(m.materials[j].name, m.materials[i].name));
				}
			}
		}
	}
};

TEST_F(WeaponModels, HandWeaponsHaveTheirMuzzlesWhereTheViewModelFlashes) {
	struct Case {
		const char* name;
		int axis;	// barrel axis
		float muzzle;	// the barrel's far end along it
		bool towardsMinus;
	};
	// Pistol barrel along -x (mirrored and turned by the view model), the
	// plasma gun's along +z, the chain gun's along +z ending at the origin.
	const Case cases[] = {{"laserpistol", 0, -10.0f, true}, {"plasmagun", 2, 16.0f, false},
	                      {"chaingun", 2, 0.0f, false}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Model m;
		loadSound(m, c.name);
		Vector lo, hi;
		ASSERT_TRUE(m.vertexBounds(lo, hi));
		EXPECT_NEAR(c.muzzle, c.towardsMinus ? lo[c.axis] : hi[c.axis], 0.01f);
		// Big enough to see in the hand, small enough to stay in front of
		// the near plane as a view model.
		float length = hi[c.axis] - lo[c.axis];
		EXPECT_GT(length, 10.0f);
		EXPECT_LT(length, 30.0f);
	}
}

TEST_F(WeaponModels, PickupsStandOnTheFloorAtInteriorSize) {
	const char* names[] = {"pickup_health", "pickup_ammo_plasma", "pickup_ammo_chaingun", "pickup_plasmagun",
	                       "pickup_chaingun", "pickup_keycard"};
	for (const char* n : names) {
		SCOPED_TRACE(n);
		Model m;
		loadSound(m, n);
		Vector lo, hi;
		ASSERT_TRUE(m.vertexBounds(lo, hi));
		EXPECT_NEAR(0.0f, lo.y, 1e-3);
		EXPECT_GT(hi.y, 0.5f);
		EXPECT_LT(hi.y, 1.5f);	// under a body's 3.5 units
		EXPECT_LT(hi.x - lo.x, 2.0f);
		EXPECT_LT(hi.z - lo.z, 2.0f);
		// The interior shares pickup models by a substring test on paths.
		for (const char* other : names) {
			if (strcmp(other, n) != 0) {
				EXPECT_EQ(nullptr, strstr(other, n)) << other;
			}
		}
	}
}

}  // namespace
