#include "SolarSystem.h"

SolarSystem::SolarSystem()
	: shipList(nullptr), p1Ship(nullptr), sound(nullptr), difficulty(nullptr), missionState(nullptr),
	  mainFont(nullptr), menuFont(nullptr), nebulaeDetail(0.6f), cursorX(0), cursorY(0),
	  rightButtonHeld(false) {
	panelScreenTextures[0] = panelScreenTextures[1] = panelScreenTextures[2] = 0;
}

SolarSystem::~SolarSystem() {}

void SolarSystem::setSound(SoundSystem* s) { sound = s; }

void SolarSystem::Init(GLFONT* mf, GLFONT* nf, int* ms, int* diff) {
	mainFont = mf;
	menuFont = nf;
	missionState = ms;
	difficulty = diff;
}

// The level file reader and the per-tick world come with the space level.
void SolarSystem::Load(const char* path) {}
void SolarSystem::Update(bool editing, unsigned char missionEvent) {}
void SolarSystem::mapUpdate() {}
void SolarSystem::LoadInitialPositions(const char* path) {}

// The target list, the editor's marked ship, the campaign progress files
// and the nebula sprites come with the space level; the detail is kept now
// so the options page and the settings file follow it.
Ship* SolarSystem::findNextTarget() { return nullptr; }
void SolarSystem::markShip() {}
void SolarSystem::loadMapProgress(const char* path) {}
void SolarSystem::saveMapProgress(int mode, const char* path, const char* slotName) {}
void SolarSystem::recalculateNebulae(float detail) { nebulaeDetail = detail; }
