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
