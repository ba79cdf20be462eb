#include "ShipInterior.h"

ShipInterior::ShipInterior() : menu(nullptr), sound(nullptr), missionState(nullptr), difficulty(nullptr) {
	panelTextures[0] = panelTextures[1] = panelTextures[2] = nullptr;
}

ShipInterior::~ShipInterior() {}

void ShipInterior::Init(unsigned int* p1, unsigned int* p2, unsigned int* p3, SoundSystem* s, int* ms,
                        int* diff) {
	panelTextures[0] = p1;
	panelTextures[1] = p2;
	panelTextures[2] = p3;
	sound = s;
	missionState = ms;
	difficulty = diff;
}

// Interior files, bodies and their physics come with the interior level.
void ShipInterior::Load(const char* path, Body* body, const char* shipModel, int atExit) {}
void ShipInterior::InitPiloting() {}
void ShipInterior::Update(bool editorActive) {}
void ShipInterior::Draw() {}

// Wall panels and the weapon part of the save slots come with the interior.
void ShipInterior::turnPage(int action) {}
GameBase* ShipInterior::isNearPanel() { return nullptr; }
GameBase* ShipInterior::isNearBomb() { return nullptr; }
void ShipInterior::loadProgress(const char* path) {}
void ShipInterior::saveProgress(const char* path) {}
