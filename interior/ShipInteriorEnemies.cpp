// The interior's boarders: adding, saving, and their share of the tick.
#include "ShipInterior.h"

#include "Body.h"
#include "Enemy.h"

enum { DIFF_ROOKIE_LEVEL = 0, DIFF_VETERAN_LEVEL = 1 };

Enemy* ShipInterior::AddEnemy(const char* file) {
	Enemy* e = new Enemy();
	Enemy** tail = &enemies;
	while (*tail) tail = &(*tail)->next;
	*tail = e;
	enemyCursor = e;
	if (enemyRandom) e->random = enemyRandom;
	e->Load(file, this);
	e->setPlayerBase(enemyTarget ? enemyTarget : body);
	e->setPos(editorPlacePoint());
	return e;
}

Enemy* ShipInterior::getSelectedEnemy() {
	if (!selected) return nullptr;
	for (Enemy* e = enemies; e; e = e->next)
		if (e == selected) return e;
	return nullptr;
}

bool ShipInterior::SaveEnemy(const char* path) {
	Enemy* e = getSelectedEnemy();
	if (!e || !path) return false;
	EnemyFile f;
	e->toFile(&f);
	return saveEnemyFile(path, f);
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
