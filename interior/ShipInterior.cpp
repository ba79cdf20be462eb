#include "ShipInterior.h"

#include "Body.h"

#include <cmath>

ShipInterior::ShipInterior()
	: menu(nullptr), sound(nullptr), missionState(nullptr), difficulty(nullptr), playerBody(nullptr) {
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

// The interior file itself (platforms, markers) comes with the interior
// level; the body is placed at the marker it starts at either way.
void ShipInterior::Load(const char* path, Body* body, const char* shipModel, int atExit) {
	playerBody = body;
	if (!body) return;
	body->pos = atExit ? exitMarker.pos : pilotMarker.pos;
	body->prevPos = body->pos;
	body->velocity = Vector();
	body->acceleration = Vector();
}

void ShipInterior::Load(const char* path, Body* body, const char* shipModel, Vector p) {
	Load(path, body, shipModel, 0);
	if (!body) return;
	body->pos = p;
	body->prevPos = p;
}

void ShipInterior::InitPiloting() {
	Body* b = playerBody;
	if (!b) return;
	b->cameraOffset = Vector();
	b->yawOffsetTarget = 0;
	b->pitchOffsetTarget = 0;
	b->yaw = 1.57f;
	b->pitch = 0;
	if (b->currentWeapon) b->currentWeapon->recoilTarget = Vector(0, -12, 10);
	b->eyeOffset = pilotMarker.pos - b->pos;
	SetPiloting(0);
}

// Aims the eye at the pilot seat: a fighter's seat faces interior x (yaw
// 1.57), a capital ship's interior z (yaw 0).
void ShipInterior::SetPiloting(int mode) {
	Body* b = playerBody;
	if (!b) return;
	b->cameraOffset = pilotMarker.pos - b->pos;
	float y = mode == 0 ? 1.57f - b->yaw : -b->yaw;
	y = fmodf(y, 6.28318f);	// a wild yaw cannot spin the wrap forever
	if (y > 3.1459f) y -= 6.28318f;
	else if (y <= -3.1459f) y += 6.28318f;
	b->yawOffsetTarget = y;
	b->pitchOffsetTarget = -b->pitch;
}

// Panels and pickups come with the interior's platforms.
Platform* ShipInterior::isNearPanel() { return nullptr; }
pickUp* ShipInterior::isNearBomb() { return nullptr; }
void ShipInterior::Update(bool editorActive) {}
void ShipInterior::Draw() {}
void ShipInterior::setLights(int relative) {}
void ShipInterior::playSound(unsigned int source, float volume, Vector position) {}

// The platforms come with the interior level: until then nothing is hit.
void ShipInterior::checkForCollision(playerBase* mover) {
	mover->hitX = mover->hitY = mover->hitZ = 0;
	mover->onLadder = 0;
}

float ShipInterior::checkForRayCollision(Vector start, Vector end) {
	rayHitPoint = Vector(0, -1000, 0);
	return 9999.0f;
}

// Wall panels and the weapon part of the save slots come with the interior.
void ShipInterior::turnPage(int action) {}
void ShipInterior::loadProgress(const char* path) {}
void ShipInterior::saveProgress(const char* path) {}
