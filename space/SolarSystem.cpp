// The space level object: lifecycle, content registry and the level's
// positional sounds. The per-tick update is SolarSystemUpdate.cpp, the file
// format SolarSystemFile.cpp.
#include <GL/glew.h>
#include <GL/glx.h>

#include "SolarSystem.h"

#include <AL/alc.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Lazers.h"
#include "Light.h"
#include "MissionNode.h"
#include "Nebulae.h"
#include "Planet.h"
#include "RenderGlobals.h"
#include "Ship.h"
#include "SoundSystem.h"
#include "SpaceBillboard.h"
#include "SunDraw.h"
#include "wxImageLoader.h"

namespace {

void stopSource(ALuint s) {
	if (s) alSourceStop(s);
}

}  // namespace

// Every pointer starts null and every source, texture and query name starts at 0. The destructor
// and Destroy read 0 or null as "nothing to release" and skip it. globalRange and the nearest
// distances start at the same 4000.
SolarSystem::SolarSystem()
	: mainFont(nullptr), menuFont(nullptr), billboardList(nullptr), billboardCursor(nullptr), cursorX(0),
	  cursorY(0), sound(nullptr), numLevelShips(0), shipList(nullptr), shipCursor(nullptr),
	  innerShipCursor(nullptr), p1Ship(nullptr), playerDeaths(0), planetList(nullptr), planetCursor(nullptr),
	  nebulaList(nullptr), nebulaeCursor(nullptr), triggerList(nullptr), triggerCursor(nullptr), nearestCollider(nullptr),
	  markerOwner(nullptr), sunVisible(false), nodeList(nullptr), nodeCursor(nullptr), edgeNodeA(nullptr),
	  edgeNodeB(nullptr), currentNode(nullptr), destinationNodeID(1), briefingCounter(0),
	  missionEndTimer(nullptr), difficulty(nullptr), missionObjective(0), selectType(0), globalRange(4000),
	  enemyInRange(true), enemyOnScreen(true), enemyBehind(true), enemyOnLeft(true), enemyOnRight(true),
	  voiceCooldown(0), warningCooldown(0), targetList(nullptr), lockBeepCountdown(0), nebulaeDetail(0.6f),
	  useSun(1), skyScape(SKY_RED_NEBULA), targetUnseenTicks(0), targetListTicks(0), markedShip(nullptr),
	  timerTargetShip(nullptr), rightButtonHeld(false), missileBeepCounter(0), missileBeepInterval(0),
	  impactSourceIndex(0), gunSource(0), nearShipGunSource(0), lockToneSource(0), nearestShipDistance(4000.0f),
	  nearestShip(nullptr), reportMessage(nullptr) {
	viewWidth = 600;
	viewHeight = 600;
	hoverX = hoverY = hoverZ = hoverCentre = false;
	levelPath[0] = 0;
	commanderVoice[0] = 0;
	for (int i = 0; i < 6; i++) skyTextures[i] = nullptr;
	for (int i = 0; i < 3; i++) {
		panelScreenTextures[i] = 0;
		impactSources[i] = 0;
		laserPassSources[i] = 0;
		nearestBoltDistances[i] = 4000.0f;
		nearestBolts[i] = nullptr;
	}
	sunQueries[0] = sunQueries[1] = 0;
	for (int i = 0; i < BRIEFING_LINES; i++) briefing[i][0] = 0;
}

SolarSystem::~SolarSystem() {
	// Runs at process exit with the game, after the audio service (a later
	// member of the game) is gone: nothing may reach it now.
	sound = nullptr;
	// Content first: ships and billboards hold textures, sources and meshes
	// of the level's model cache, which the base frees afterwards.
	Destroy();
	// Sky textures go back through modelTextureRelease only when that hook is set, but the
	// pointers are nulled either way.
	for (int i = 0; i < 6; i++) {
		if (skyTextures[i] && modelTextureRelease) modelTextureRelease(skyTextures[i]);
		skyTextures[i] = nullptr;
	}
	// At process exit the audio and GL contexts may already be gone.
	if (alcGetCurrentContext()) {
		// These are the six sources Init creates for the level itself. The three laser-pass hums
		// are not in this set; Destroy only sets their gain to zero.
		ALuint own[6] = {impactSources[0], impactSources[1], impactSources[2], gunSource, nearShipGunSource,
		                 lockToneSource};
		for (int i = 0; i < 6; i++) {
			if (!own[i]) continue;
			alSourceStop(own[i]);
			alDeleteSources(1, &own[i]);
		}
	}
	// GL names are deleted only while a context is current; otherwise they are left untouched.
	if (glContextCurrent()) {
		deleteSunQueries(sunQueries);
		releaseDrawResources();
	}
}

void SolarSystem::setSound(SoundSystem* s) { sound = s; }

// fmt takes one %s, and a null arg prints as an empty string. The text is cut to 299 characters by
// snprintf. Without a report hook nothing is formatted.
void SolarSystem::report(const char* fmt, const char* arg) {
	if (!reportMessage) return;
	char text[300];
	snprintf(text, sizeof(text), fmt, arg ? arg : "");
	reportMessage(text);
}

// Sound sources are created only if setSound ran before this call. The fonts, screen textures, sky
// set, base init, models, sun queries and draw resources come first, in that order.
void SolarSystem::Init(GLFONT* mf, GLFONT* nf, int* missionTimer, int* diff) {
	mainFont = mf;
	menuFont = nf;
	// Placeholders the cockpit screens render into every frame.
	for (int i = 0; i < 3; i++) {
		// Each of the three screens loads its own copy of the image. A failed load leaves that
		// screen's name at 0.
		unsigned int* h = loadImage("Textures/Envroll.bmp", TEXTURE_LINEAR);
		panelScreenTextures[i] = h ? *h : 0;
		delete h;	// the GL name is kept; the handle box is not needed
	}
	int set = skyScape;
	skyScape = -1;
	loadSkySet(set);
	EditorLevel::Init();
	sun.bbMax = Vector(5, 5, 5);
	missionEndTimer = missionTimer;
	difficulty = diff;
	unitSphereModel.Load("Models/unitSphere.obj");
	exhaustModel.Load("Models/exhaust.obj");
	createSunQueries(sunQueries);
	InitDraw();
	if (sound) {
		for (int i = 0; i < 3; i++) sound->initSource(&impactSources[i], SFX_LASER_EXPLOSION);
		sound->initSource(&lockToneSource, SFX_LOCKING_ON);
		sound->initSource(&gunSource, SFX_LASER_BLUE);
		// 0.4 is the same pitch setP1Ship gives a non-alien player's gun.
		if (gunSource) alSourcef(gunSource, AL_PITCH, 0.4f);
		sound->initSource(&nearShipGunSource, SFX_CANNON_YELLOW);
		sound->PlaySound(SFX_DRONE_LOOP, 0.0f);
		// The hums start looping at zero gain. Destroy silences them again but never stops them.
		for (int i = 0; i < 3; i++) {
			sound->initSource(&laserPassSources[i], SFX_VOID_HUM);
			if (!laserPassSources[i]) continue;
			alSourcei(laserPassSources[i], AL_LOOPING, AL_TRUE);
			sound->PlaySound(laserPassSources[i], 0.0f);
		}
	}
}

// Deletes every ship and clears what the level held of them.
void SolarSystem::deleteShips() {
	// Each ship is unlinked from the head before it is deleted, and its entries in the selection,
	// markers and target list go first. Unlike forgetShip, links from other ships are not cleared,
	// because every ship goes.
	while (shipList) {
		Ship* s = shipList;
		shipList = s->nextShip;
		if (selected == s) selected = nullptr;
		if (picked == s) picked = nullptr;
		if (lastPicked == s) lastPicked = nullptr;
		deleteFromObjectList(&selection, s);
		forgetShipMarkers(s);
		deleteFromObjectList(&targetList, s);
		delete s;
	}
	shipCursor = innerShipCursor = nullptr;
	numLevelShips = 0;
	p1Ship = nearestCollider = nearestShip = nullptr;
	markerOwner = markedShip = timerTargetShip = nullptr;
	for (int i = 0; i < 3; i++) nearestBolts[i] = nullptr;
	dust.setShip(nullptr);
}

// Ships go first, then the base's content, then each list, saving the next link before each
// delete. Calling it again finds every list empty, and only the resets and audio calls repeat.
void SolarSystem::Destroy() {
	deleteShips();
	EditorLevel::Destroy();
	while (nebulaList) {
		Nebulae* next = nebulaList->next;
		delete nebulaList;
		nebulaList = next;
	}
	nebulaeCursor = nullptr;
	while (triggerList) {
		Trigger* next = triggerList->next;
		delete triggerList;
		triggerList = next;
	}
	triggerCursor = nullptr;
	while (billboardList) {
		SpaceBillboard* next = billboardList->nextBillboard;
		delete billboardList;
		billboardList = next;
	}
	billboardCursor = nullptr;
	while (nodeList) {
		MissionNode* next = nodeList->next;
		delete nodeList;
		nodeList = next;
	}
	nodeCursor = nullptr;
	while (planetList) {
		Planet* next = planetList->next;
		delete planetList;
		planetList = next;
	}
	planetCursor = nullptr;
	p1Ship = nullptr;
	nearestCollider = nullptr;
	// Nothing may point into the freed content: the editor's selection,
	// the map nodes, the target list and the per-frame choices.
	deleteObjectList(&selection);
	selected = picked = lastPicked = nullptr;
	// A handle lit over the old selection would take the next click.
	clearHover();
	deleteObjectList(&targetList);
	currentNode = edgeNodeA = edgeNodeB = nullptr;
	markerOwner = markedShip = timerTargetShip = nearestShip = nullptr;
	for (int i = 0; i < 3; i++) nearestBolts[i] = nullptr;
	dust.setShip(nullptr);
	// Without a current AL context the sources are not touched. The lock tone is stopped, while
	// the pass hums only drop to zero gain.
	if (alcGetCurrentContext()) {
		stopSource(lockToneSource);
		for (int i = 0; i < 3; i++)
			if (laserPassSources[i]) alSourcef(laserPassSources[i], AL_GAIN, 0.0f);
	}
	if (sound) sound->SetGain(SFX_DRONE_LOOP, 0.0f);
}

// Every ship respawns and every trigger can fire again; nothing is added or removed.
void SolarSystem::Reset() {
	for (Ship* s = shipList; s; s = s->nextShip) s->respawn();
	for (Trigger* t = triggerList; t; t = t->next) t->fired = 0;
}

// ---------------------------------------------------------------- ships

Ship* SolarSystem::AddShip(const char* file, Vector position) {
	char path[255];
	// A file that shipPathFor cannot turn into a path returns null before any ship is allocated.
	if (!file || !shipPathFor(file, path, sizeof(path))) return nullptr;
	calculateNumLevelShips();
	Ship* ship = new Ship();
	// Ids follow the largest in use, so none is shared after a deletion
	// (network frames address ships by id).
	int id = 0;
	Ship* tail = nullptr;
	for (Ship* s = shipList; s; s = s->nextShip) {
		// The new id is one past the largest in use. Ids 0, 3 and 5 give 6; an empty list gives 0.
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
	// The orientation after setPos is copied into the spawn fields.
	ship->spawnSide = ship->sideAxis;
	ship->spawnUp = ship->upAxis;
	ship->spawnForward = ship->forward;
	// The new ship becomes the selection and the tool moves to its home position. The count is
	// taken again because init may have linked more ships.
	selected = ship;
	toolPos = ship->homePos;
	calculateNumLevelShips();
	return ship;
}

// Clears every reference the level and its ships hold to s.
void SolarSystem::forgetShip(Ship* s) {
	if (p1Ship == s) p1Ship = nullptr;
	if (nearestCollider == s) nearestCollider = nullptr;
	if (nearestShip == s) nearestShip = nullptr;
	if (markerOwner == s) markerOwner = nullptr;
	if (markedShip == s) markedShip = nullptr;
	if (timerTargetShip == s) timerTargetShip = nullptr;
	if (selected == s) selected = nullptr;
	if (picked == s) picked = nullptr;
	if (lastPicked == s) lastPicked = nullptr;
	deleteFromObjectList(&selection, s);
	forgetShipMarkers(s);
	// Bolts of its cannons may be among this tick's nearest.
	for (int i = 0; i < 3; i++) nearestBolts[i] = nullptr;
	if (dust.dustShip == s) dust.setShip(nullptr);
	// If any other ship targeted s, the whole target list is dropped; otherwise only s leaves it.
	bool targeted = false;
	for (Ship* o = shipList; o; o = o->nextShip) {
		if (o == s) continue;
		if (o->targetShip == s) {
			o->targetShip = nullptr;
			targeted = true;
		}
		if (o->syncShip == s) o->syncShip = nullptr;
		if (o->escort == s) o->escort = nullptr;
		// Ships carried by s are undocked through Dock rather than left pointing at it. Missile
		// slots are scanned only when the missiles array exists.
		if (o->carrier == s) o->Dock(nullptr, 0);
		for (int m = 0; m < o->launcherCount && o->missiles; m++) {
			Ship& missile = o->missiles[m];
			if (missile.targetShip == s) missile.targetShip = nullptr;
			if (missile.carrier == s) missile.carrier = nullptr;
		}
	}
	if (targeted) deleteObjectList(&targetList);
	deleteFromObjectList(&targetList, s);
}

// A pointer not in shipList is ignored. Its turrets are deleted first, recursively, then every
// reference to it is cleared before it is unlinked.
void SolarSystem::DeleteShip(Ship* s) {
	if (!s) return;
	bool listed = false;
	for (Ship* o = shipList; o; o = o->nextShip)
		if (o == s) listed = true;
	if (!listed) return;
	deleteTurrets(s);
	forgetShip(s);
	Ship** link = &shipList;
	while (*link && *link != s) link = &(*link)->nextShip;
	if (*link) *link = s->nextShip;
	// A cursor resting on s moves to its successor, so a walk holding that cursor goes on from
	// there.
	if (shipCursor == s) shipCursor = s->nextShip;
	if (innerShipCursor == s) innerShipCursor = s->nextShip;
	delete s;
	calculateNumLevelShips();
}

void SolarSystem::deleteTurrets(Ship* s) {
	if (!s) return;
	// A turret may carry turrets of its own, so the walk starts again after
	// every deletion rather than trusting a saved next link.
	for (;;) {
		Ship* turret = nullptr;
		for (Ship* o = shipList; o && !turret; o = o->nextShip)
			if (o->carrier == s && o != s && o->isTurret) turret = o;
		if (!turret) break;
		DeleteShip(turret);
	}
	// Carried ships that are not turrets and not flying are undocked, not deleted.
	for (Ship* o = shipList; o; o = o->nextShip)
		if (o->carrier == s && o != s && o->shipState != SHIP_FLYING) o->Dock(nullptr, 0);
}

// Returns the first ship in list order with that id, or null.
Ship* SolarSystem::findShipFromID(int id) {
	for (Ship* s = shipList; s; s = s->nextShip)
		if ((int)s->shipID == id) return s;
	return nullptr;
}

Ship* SolarSystem::findShipFromObject(GameBase* o) {
	for (Ship* s = shipList; s; s = s->nextShip)
		if (static_cast<GameBase*>(s) == o) return s;
	return nullptr;
}

void SolarSystem::calculateNumLevelShips() {
	int n = 0;
	for (Ship* s = shipList; s; s = s->nextShip) n++;
	numLevelShips = n;
}

void SolarSystem::setP1Ship(Ship* s) {
	p1Ship = s;
	if (!s) {
		dust.setShip(nullptr);
		return;
	}
	if (sound && gunSource) {
		// A model name containing "alien" picks the yellow cannon at pitch 1.0; any other picks
		// the blue laser at pitch 0.4.
		bool alien = strstr(s->modelName, "alien") != nullptr;
		sound->setSource(&gunSource, alien ? SFX_CANNON_YELLOW : SFX_LASER_BLUE);
		alSourcef(gunSource, AL_PITCH, alien ? 1.0f : 0.4f);
	}
	// A turret riding a carrier hands the dust to the carrier.
	dust.setShip(s->isTurret && s->carrier ? s->carrier : s);
}

// Recursion goes down through carried ships and stops past MAX_CARRIER_DEPTH, so a carrier loop
// cannot recurse forever. Ships with negative allegiance keep it.
static void setAllegianceDepth(SolarSystem* level, Ship* s, int a, int depth) {
	if (!s || depth > MAX_CARRIER_DEPTH) return;
	if (s->allegiance >= 0) s->allegiance = (signed char)a;
	for (Ship* c = level->shipList; c; c = c->nextShip)
		if (c->carrier == s && c != s) setAllegianceDepth(level, c, a, depth + 1);
}

void SolarSystem::setAllegiance(Ship* s, int a) { setAllegianceDepth(this, s, a, 0); }

// Ships carried by s are numbered after it in list order. If s has id 10, three children get 11,
// 12 and 13.
void SolarSystem::setTurretIDs(Ship* s) {
	if (!s) return;
	int k = 0;
	for (Ship* c = shipList; c; c = c->nextShip) {
		if (c->carrier != s) continue;
		k++;
		c->shipID = (short)(s->shipID + k);
	}
}

bool SolarSystem::doesShipHaveChild(Ship* s) {
	for (Ship* c = shipList; c; c = c->nextShip)
		if (c->carrier == s) return true;
	return false;
}

// Ships with negative allegiance never count as enemies.
bool SolarSystem::enemiesInWell(int a) {
	for (Ship* s = shipList; s; s = s->nextShip)
		if (s->allegiance >= 0 && s->allegiance != a) return true;
	return false;
}

void SolarSystem::hideShip(Ship* s) {
	if (!s) return;
	// Only a ship not already at -899 or below is taken off the target list. Then -1000 marks it
	// as off screen.
	if (s->screenY >= -899) deleteFromObjectList(&targetList, s);
	s->screenY = -1000;
}

// Returns the first ship, in list order, carried by the player's ship and lying within its own
// radius of p. Ships with negative allegiance and no lasers are skipped.
Ship* SolarSystem::getNearestBoardingShip(Vector p) {
	if (!p1Ship) return nullptr;
	for (Ship* s = shipList; s; s = s->nextShip) {
		if (s->carrier != p1Ship) continue;
		if (s->allegiance < 0 && s->laserCount <= 0) continue;
		if ((s->pos - p).magnitude() < s->shipRadius) return s;
	}
	return nullptr;
}

// Stable sort of every ship after the first by ship file, byte-wise: an
// insertion into a second list keeps equal names in their order.
void SolarSystem::sortShips() {
	// The first ship stays at the head. Files B, C, A, C' become B, A, C, C', because the <=
	// comparison places a new equal name after the ones already placed.
	if (!shipList) return;
	Ship* sorted = nullptr;
	Ship* rest = shipList->nextShip;
	while (rest) {
		Ship* s = rest;
		rest = rest->nextShip;
		Ship** link = &sorted;
		while (*link && strcmp((*link)->shipFile, s->shipFile) <= 0) link = &(*link)->nextShip;
		s->nextShip = *link;
		*link = s;
	}
	shipList->nextShip = sorted;
}

bool SolarSystem::SaveShip(const char* path) {
	Ship* s = getSelectedShip();
	// Nothing is reported when no ship is selected, only when a save fails.
	bool ok = s && s->Save(path);
	if (s && !ok) report("Could not save %s", path);
	return ok;
}

// ---------------------------------------------------------- other content

SpaceBillboard* SolarSystem::AddBillboard(const char* model, const char* prefix, int count, Vector position) {
	// Each Add function appends at the tail, so list order is creation order, and it moves that
	// list's cursor to the new item.
	SpaceBillboard* b = new SpaceBillboard();
	if (!billboardList) {
		billboardList = b;
	} else {
		SpaceBillboard* tail = billboardList;
		while (tail->nextBillboard) tail = tail->nextBillboard;
		tail->nextBillboard = b;
	}
	billboardCursor = b;
	b->ownerLevel = this;
	b->Load(model, prefix, count, 0);
	b->pos = position;
	return b;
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

Trigger* SolarSystem::AddTrigger(Vector position) {
	Trigger* t = new Trigger();
	if (!triggerList) {
		triggerList = t;
	} else {
		Trigger* tail = triggerList;
		while (tail->next) tail = tail->next;
		tail->next = t;
	}
	triggerCursor = t;
	t->setPos(position);
	return t;
}

Nebulae* SolarSystem::AddNebulae(Vector position, int count, float size, float radiusXZ, float radiusY) {
	Nebulae* n = new Nebulae();
	if (!nebulaList) {
		nebulaList = n;
	} else {
		Nebulae* tail = nebulaList;
		while (tail->next) tail = tail->next;
		tail->next = n;
	}
	nebulaeCursor = n;
	n->Build(count, size, radiusXZ, radiusY);
	n->setPos(position);
	return n;
}

Planet* SolarSystem::AddPlanet(const char* name, Vector position, Vector spin, Vector scale, float orbitSpeed) {
	Planet* p = new Planet();
	if (!planetList) {
		planetList = p;
	} else {
		Planet* tail = planetList;
		while (tail->next) tail = tail->next;
		tail->next = p;
	}
	planetCursor = p;
	char path[PLANET_PATH_SIZE];
	Planet::pathFromName(name ? name : "", path, sizeof(path));
	// Without a current GL context only LoadData runs. The planet is then placed relative to the
	// sun's position.
	if (glContextCurrent())
		p->Load(path);
	else
		p->LoadData(path);
	p->place(position, spin, scale, orbitSpeed, sun.pos);
	selected = p;
	toolPos = p->pos;
	return p;
}

void SolarSystem::recalculateNebulae(float detail) {
	nebulaeDetail = detail;
	for (Nebulae* n = nebulaList; n; n = n->next) n->Recalculate(detail);
}

// The first node gets id 1 and each later one the tail's id plus one.
MissionNode* SolarSystem::addMissionNode(Vector position, const char* missionFile, const char* missionName) {
	MissionNode* node = new MissionNode();
	if (!nodeList) {
		nodeList = node;
		node->nodeId = 1;
	} else {
		MissionNode* tail = nodeList;
		while (tail->next) tail = tail->next;
		tail->next = node;
		node->nodeId = tail->nodeId + 1;
	}
	nodeCursor = node;
	node->setPos(position);
	node->bbMin = Vector(-20, -20, -20);
	node->bbMax = Vector(20, 20, 20);
	node->setMissionFile(missionFile ? missionFile : "");
	node->setMissionName(missionName ? missionName : "");
	return node;
}

void SolarSystem::connectNodes() {
	// Each node holds at most three connections. When one side is full, only the other side
	// records the edge.
	if (!edgeNodeA || !edgeNodeB || edgeNodeA == edgeNodeB) return;
	if (edgeNodeB->connectionCount < 3) edgeNodeB->connections[edgeNodeB->connectionCount++] = edgeNodeA;
	if (edgeNodeA->connectionCount < 3) edgeNodeA->connections[edgeNodeA->connectionCount++] = edgeNodeB;
}

MissionNode* SolarSystem::findNodeByID(int id) {
	for (MissionNode* n = nodeList; n; n = n->next)
		if (n->nodeId == id) return n;
	return nullptr;
}

// ------------------------------------------------------------- sounds
// Collisions, hits and destruction are in SolarSystemCombat.cpp.

float SolarSystem::effectVolume(int id, float gain, float distance) {
	// The volume falls off linearly. Gain 1 at distance 300 with the 600 range gives 0.5. -1 means
	// "do not play", and a NaN distance also gives -1 through the negated test.
	if (distance < 1.0f) return gain;
	float range = id == SFX_CAPITAL_EXPLOSION ? 2000.0f : 600.0f;
	// Out of earshot nothing is played, so a near sound on the effect's
	// one source is not cut by a far one.
	if (!(distance < range)) return -1.0f;
	return gain * (range - distance) / range;
}

float SolarSystem::sourceVolume(bool nearShipGun, float gain, float distance) {
	if (distance < 1.0f) return gain;
	// The near-ship gun fades out over 200 units; any other source over 400.
	float range = nearShipGun ? 200.0f : 400.0f;
	if (!(distance < range)) return -1.0f;
	return gain * (range - distance) / range;
}

void SolarSystem::playSound(int id, float gain, Vector position) {
	if (id < 0 || id >= SFX_COUNT) return;
	// With no player ship the distance is 0, so the sound plays at full gain.
	float d = p1Ship ? (p1Ship->pos - position).magnitude() : 0.0f;
	float v = effectVolume(id, gain, d);
	if (v < 0.0f || !sound) return;
	sound->PlaySound(id, v);
}

bool SolarSystem::playSound(ALuint source, float gain, Vector position) {
	float d = p1Ship ? (p1Ship->pos - position).magnitude() : 0.0f;
	// Returns whether the source is within earshot, even when there is no sound system to play it.
	float v = sourceVolume(source != 0 && source == nearShipGunSource, gain, d);
	if (v < 0.0f) return false;
	if (sound) sound->PlaySound(source, v);
	return true;
}

