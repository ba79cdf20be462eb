#include "SolarSystem.h"

#include <cstring>

#include "Light.h"
#include "Ship.h"
#include "SoundSystem.h"

SolarSystem::SolarSystem()
	: shipList(nullptr), p1Ship(nullptr), sound(nullptr), difficulty(nullptr), missionState(nullptr),
	  mainFont(nullptr), menuFont(nullptr), nebulaeDetail(0.6f), cursorX(0), cursorY(0),
	  rightButtonHeld(false), nearestCollider(nullptr) {
	panelScreenTextures[0] = panelScreenTextures[1] = panelScreenTextures[2] = 0;
}

SolarSystem::~SolarSystem() {
	deleteShips();
}

void SolarSystem::deleteShips() {
	Ship* s = shipList;
	while (s) {
		Ship* next = s->nextShip;
		if (selected == s) selected = nullptr;
		if (picked == s) picked = nullptr;
		if (lastPicked == s) lastPicked = nullptr;
		deleteFromObjectList(&selection, s);
		delete s;
		s = next;
	}
	shipList = nullptr;
	p1Ship = nullptr;
	nearestCollider = nullptr;
}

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

Ship* SolarSystem::AddShip(const char* file, Vector position) {
	char path[255];
	if (!shipPathFor(file, path, sizeof(path))) return nullptr;
	Ship* ship = new Ship();
	// Ids follow the largest in use, so none is shared after a deletion.
	int id = 0;
	Ship* tail = nullptr;
	for (Ship* s = shipList; s; s = s->nextShip) {
		if (s->shipID >= id) id = s->shipID + 1;
		tail = s;
	}
	ship->shipID = (short)id;
	// Linked before init, so the ships its file docks in it follow it.
	if (tail)
		tail->nextShip = ship;
	else
		shipList = ship;
	ship->init(this, path, nullptr);
	ship->setPos(position);
	ship->spawnSide = ship->sideAxis;
	ship->spawnUp = ship->upAxis;
	ship->spawnForward = ship->forward;
	selected = ship;
	return ship;
}

Light* SolarSystem::AddLight(Vector position) {
	Light* light = new Light();
	if (!lights) {
		lights = light;
	} else {
		Light* tail = lights;
		while (tail->next) tail = tail->next;
		tail->next = light;
	}
	light->setPos(position);
	lightCursor = light;
	lightCount++;
	return light;
}

Ship* SolarSystem::getSelectedShip() {
	for (Ship* s = shipList; s; s = s->nextShip)
		if (selected == s) return s;
	return nullptr;
}

bool SolarSystem::SaveShip(const char* path) {
	Ship* s = getSelectedShip();
	return s && s->Save(path);
}

bool SolarSystem::checkForCollision(Vector start, Vector delta, Ship* ship) {
	if (!ship) return false;
	float reach = ship->velocity.magnitude();
	for (Ship* s = shipList; s; s = s->nextShip) {
		if (s == ship || s == ship->carrier || s->carrier == ship) continue;
		if (!((s->pos - ship->pos).magnitude() < reach + 2.0f * s->shipRadius)) continue;
		if (!s->inProximity(ship, start, delta)) continue;
		if (ship == p1Ship) nearestCollider = s;
		if (!s->collision_test()) continue;
		Vector n = s->getCollisionNormal();
		float m = n.magnitude();
		n = m > 0.001f ? n / m : Vector(0, 1, 0);
		if (s->shieldMeshHit || (ship->aiControlled != AI_CONTROL_NONE && s->isCapitalShip())) n = n * 1.2f;
		collisionNormal = n;
		if (ship->aiMode == AI_MODE_MISSILE) {
			destroyShip(ship);
			s->damage(ship, -1, -1, 1.0f);
		}
		return true;
	}
	// Billboards are tested here once the level has them.
	return false;
}

// Bolts hit ships here once the weapons are in.
bool SolarSystem::checkForLaserCollision(int cannon, int bolt, Ship* shooter) { return false; }

// The explosion sound, the marker and the ships it carries are handled here
// with the rest of the level.
void SolarSystem::destroyShip(Ship* ship) {
	if (ship) ship->destroy();
}

void SolarSystem::playSound(int id, float gain, Vector position) {
	if (!sound || id < 0 || id >= SFX_COUNT) return;
	float range = id == SFX_CAPITAL_EXPLOSION ? 2000.0f : 600.0f;
	float d = p1Ship ? (p1Ship->pos - position).magnitude() : 0.0f;
	float g = gain;
	if (d > 1.0f) {
		// Out of earshot nothing is played, so a near sound is not cut.
		if (d >= range) return;
		g = gain * (range - d) / range;
	}
	sound->PlaySound(id, g);
}
