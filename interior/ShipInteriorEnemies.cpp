// The interior's boarders: adding, saving, and their share of the tick.
#include "ShipInterior.h"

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
	// The definition as the game reads it: an enemy built from the spawn's file.
	Enemy e;
	e.Load(s->record.enemyFile, this);
	EnemyFile f;
	e.toFile(&f);
	return saveEnemyFile(path, f);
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
