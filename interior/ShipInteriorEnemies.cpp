// The interior's boarders: adding, saving, and their share of the tick.
#include "ShipInterior.h"

#include <cstdint>

#include "Body.h"
#include "Enemy.h"

enum { DIFF_ROOKIE_LEVEL = 0, DIFF_VETERAN_LEVEL = 1 };

Enemy* ShipInterior::spawnEnemy(const InteriorEnemyRecord& r) {
	Enemy* e = new Enemy();
	Enemy** tail = &enemies;
	while (*tail) tail = &(*tail)->next;
	*tail = e;
	enemyCursor = e;
	if (enemyRandom) e->random = enemyRandom;
	e->Load(r.enemyFile, this);
	e->setPlayerBase(enemyTarget ? enemyTarget : body);
	e->setPos(r.pos);
	e->turretSide = r.turretSide;
	// A turret faces out of its mounting from the start, asleep or not.
	if (e->isTurret) Enemy::turretFrame(e->turretSide, &e->upAxis, &e->forward, &e->sideAxis);
	return e;
}

void ShipInterior::spawnEnemies() {
	destroyEnemies();
	for (const InteriorEnemySpawn* s = enemySpawns; s; s = s->next) {
		InteriorEnemyRecord r = s->record;
		r.pos = s->pos;
		spawnEnemy(r);
	}
}

void ShipInterior::destroyEnemies() {
	while (enemies) {
		Enemy* n = enemies->next;
		delete enemies;
		enemies = n;
	}
	enemyCursor = nullptr;
}

bool ShipInterior::SaveEnemy(const char* path) {
	InteriorEnemySpawn* s = getSelectedEnemy();
	if (!s || !path) return false;
	EnemyFile f;
	enemyDefinition(s)->toFile(&f);
	return saveEnemyFile(path, f);
}

// ------------------------------------------------------------ editor definitions

namespace {

// Where the spawned enemy will stand and how it will face: enemies do not
// move while editing, and a turret faces out of its mounting.
void standAtSpawn(Enemy* e, const InteriorEnemySpawn* s) {
	e->setPos(s->pos);
	e->turretSide = s->record.turretSide;
	if (e->isTurret) Enemy::turretFrame(e->turretSide, &e->upAxis, &e->forward, &e->sideAxis);
}

// The markers' world places from their offsets in the enemy's frame: the
// tool stands there and picks test there.
void placeMarkers(Enemy* e) {
	Matrix r = e->getRotationMatrix();
	for (int i = 0; i < e->gunCount; i++) {
		LevelMarker& m = e->gunMarkers[i];
		m.pos = m.homePos = e->pos + r * m.offset;
	}
	for (int i = 0; i < e->exhaustCount; i++) {
		LevelMarker& m = e->exhaustMarkers[i];
		m.pos = m.homePos = e->pos + r * m.offset;
	}
}

// Addresses only: o may be anything the editor holds.
bool inMarkers(const GameBase* o, const LevelMarker* array, int n) {
	uintptr_t a = (uintptr_t)o, lo = (uintptr_t)array;
	return array && n > 0 && a >= lo && a < lo + (uintptr_t)n * sizeof(LevelMarker) &&
	       (a - lo) % sizeof(LevelMarker) == 0;
}

// After an add to one of e's marker arrays, which held n markers at old:
// the editor's references follow the array to now, and the new marker is
// placed. Null when the array was full and nothing was added.
LevelMarker* markerAdded(ShipInterior* in, Enemy* e, const LevelMarker* old, int n, LevelMarker* now, int count) {
	if (count == n) return nullptr;
	in->remapMarkers(old, n, now, in->clipboard);
	placeMarkers(e);
	return &now[n];
}

}  // namespace

Enemy* ShipInterior::enemyDefinition(InteriorEnemySpawn* s) {
	if (!s) return nullptr;
	if (!s->definition) {
		s->definition = new Enemy();
		s->definition->Load(s->record.enemyFile, this);
	}
	standAtSpawn(s->definition, s);
	placeMarkers(s->definition);
	return s->definition;
}

Enemy* ShipInterior::enemyMarkerOwner(const GameBase* o, InteriorEnemySpawn** spawn, bool* gun) {
	for (InteriorEnemySpawn* s = enemySpawns; s && o; s = s->next) {
		Enemy* e = s->definition;
		if (!e) continue;
		bool isGun = inMarkers(o, e->gunMarkers, e->gunCount);
		if (!isGun && !inMarkers(o, e->exhaustMarkers, e->exhaustCount)) continue;
		if (spawn) *spawn = s;
		if (gun) *gun = isGun;
		return e;
	}
	return nullptr;
}

LevelMarker* ShipInterior::addEnemyGunMarker(Enemy* e, Vector position, Vector shape, const char* name) {
	if (!e) return nullptr;
	const LevelMarker* old = e->gunMarkers;
	int n = e->gunCount;
	e->AddGunPosition(position, shape, name);
	return markerAdded(this, e, old, n, e->gunMarkers, e->gunCount);
}

LevelMarker* ShipInterior::addEnemyExhaustMarker(Enemy* e, Vector position, Vector scale, Vector rotation) {
	if (!e) return nullptr;
	const LevelMarker* old = e->exhaustMarkers;
	int n = e->exhaustCount;
	e->AddExhaustPort(position, scale, rotation);
	return markerAdded(this, e, old, n, e->exhaustMarkers, e->exhaustCount);
}

bool ShipInterior::addMarkerToSelectedEnemy(int exhaust) {
	Enemy* e = enemyDefinition(getSelectedEnemy());
	if (!e) return false;
	if (exhaust) return addEnemyExhaustMarker(e, Vector(), Vector(1, 1, 1), Vector()) != nullptr;
	return addEnemyGunMarker(e, Vector(), Vector(1, 1, 1), "Textures/laser.png") != nullptr;
}

void ShipInterior::enemyMarkerMoved(GameBase* o) {
	InteriorEnemySpawn* s = nullptr;
	Enemy* e = enemyMarkerOwner(o, &s);
	if (!e) return;
	LevelMarker* m = static_cast<LevelMarker*>(o);
	standAtSpawn(e, s);
	// The frame is orthonormal: its transpose takes world back into it.
	Vector d = m->pos - e->pos;
	Vector side = e->sideAxis * -1.0f;
	m->offset = Vector(d.dot(d, side), d.dot(d, e->upAxis), d.dot(d, e->forward));
	placeMarkers(e);
}

void ShipInterior::forgetEnemyDefinition(InteriorEnemySpawn* s) {
	Enemy* e = s ? s->definition : nullptr;
	if (!e) return;
	for (int i = 0; i < e->gunCount; i++) forgetEdited(&e->gunMarkers[i]);
	for (int i = 0; i < e->exhaustCount; i++) forgetEdited(&e->exhaustMarkers[i]);
}

bool ShipInterior::bodyShotHitsEnemy(ShipInterior* interior, Enemy* enemy) {
	Body* b = interior ? interior->body : nullptr;
	return b && b->currentWeapon && b->currentWeapon->checkForBodyCollision(enemy);
}

void ShipInterior::bodyTakesEnemyShot(ShipInterior* interior, int amount) {
	if (interior && interior->body) interior->body->damage(amount);
}

int ShipInterior::bodyShotDamage() const {
	int d = difficulty ? *difficulty : DIFF_VETERAN_LEVEL;
	return d == DIFF_ROOKIE_LEVEL || d == DIFF_VETERAN_LEVEL ? 20 : 10;
}

int ShipInterior::enemyShotDamage() const {
	int d = difficulty ? *difficulty : DIFF_VETERAN_LEVEL;
	return d == DIFF_ROOKIE_LEVEL ? 5 : (d == DIFF_VETERAN_LEVEL ? 6 : 10);
}

int ShipInterior::aliveEnemyCount() const {
	int n = 0;
	for (const Enemy* e = enemies; e; e = e->next)
		if (e->alive()) n++;
	return n;
}

void ShipInterior::updateEnemies() {
	playerBase* hunted = enemyTarget ? enemyTarget : body;
	for (Enemy* e = enemies; e; e = e->next) {
		if (e->alive() && enemyHooks.bodyShotHits && enemyHooks.bodyShotHits(this, e)) e->damage(bodyShotDamage());
		// A dying enemy's bullets still hit while they fly.
		if (hunted && (!body || body->health >= 0)) {
			for (int i = 0; i < e->weaponCount; i++)
				if (e->guns[i].checkForBodyCollision(hunted) && enemyHooks.bodyDamaged)
					enemyHooks.bodyDamaged(this, enemyShotDamage());
		}
		e->Update();
	}
}
