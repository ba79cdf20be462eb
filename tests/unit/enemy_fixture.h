// A small interior for the enemy tests: a floor, a wall, a target that
// stands in it, and enemy definitions on disk.
#ifndef TALVOK_ENEMY_FIXTURE_H
#define TALVOK_ENEMY_FIXTURE_H

#include <memory>
#include <string>

#include "Body.h"
#include "Enemy.h"
#include "ShipInterior.h"
#include "test_ship_util.h"

namespace enemytest {

using namespace shiptest;

// What the enemies hunt: a box that shots can hit.
class Target : public playerBase {
public:
	Target() {
		bbMin = Vector(-0.5f, -1, -0.5f);
		bbMax = Vector(0.5f, 1, 0.5f);
	}
	float checkForRayCollision(Vector start, Vector end) override { return GameBase::checkForRayCollision(start, end); }
};

// A scripted random source: the values of a small linear congruential
// generator from a seed the test sets, so a run repeats exactly.
inline unsigned int& rngState() {
	static unsigned int s = 1;
	return s;
}
inline int scriptedRandom() {
	rngState() = rngState() * 1103515245u + 12345u;
	return (int)((rngState() >> 16) & 0x7fff);
}
// A fixed queue of values, then zeros: for single decisions.
inline int* queued() {
	static int q[16];
	return q;
}
inline int& queuedAt() {
	static int i = 0;
	return i;
}
inline int queuedRandom() {
	int i = queuedAt()++;
	return i < 16 ? queued()[i] : 0;
}
inline void queueRandom(std::initializer_list<int> v) {
	int i = 0;
	for (int x : v)
		if (i < 16) queued()[i++] = x;
	for (; i < 16; i++) queued()[i] = 0;
	queuedAt() = 0;
}

class EnemyRoom : public ShipTree {
protected:
	std::unique_ptr<ShipInterior> level;
	Body body;
	Target target;

	void SetUp() override {
		ShipTree::SetUp();
		mkdir("Levels", 0777);
		mkdir("Enemies", 0777);
		// Floor y 0 over x, z -40..40; a wall at x = 10 standing on it.
		writeFile("Models/floor.obj", boxObj(Vector(-40, -1, -40), Vector(40, 0, 40)));
		writeFile("Models/wall.obj", boxObj(Vector(-0.5f, 0, -40), Vector(0.5f, 8, 40)));
		writeFile("Models/drone.obj", boxObj(Vector(-0.6f, -1, -0.6f), Vector(0.6f, 1, 0.6f)));
		writeFile("Models/exhaust.obj", boxObj(Vector(-0.1f, -0.1f, -1), Vector(0.1f, 0.1f, 0)));
		writeFile("Enemies/walker.enemy",
		          "enemyModel: Models/drone.obj\nmaxHull: 100\nmaxShield: 0\nfloater: 0\n"
		          "gunPosition: 0.4\t0\t0.7\t1\t1\t1\tleft\ngunPosition: -0.4\t0\t0.7\t1\t1\t1\tright\n"
		          "isTurret: 0\n");
		writeFile("Enemies/floater.enemy",
		          "enemyModel: Models/drone.obj\nmaxShield: 20\nfloater: 1\n"
		          "gunPosition: 0\t0\t0.7\t1\t1\t1\tnose\nexhaustPosition: 0\t0\t-0.7\t1\t1\t1\t0\t180\t0\n");
		// A turret keeps the height of its goal only as a floater; it never
		// leaves its mounting either way.
		writeFile("Enemies/turret.enemy",
		          "enemyModel: Models/drone.obj\nisTurret: 1\nfloater: 1\ngunPosition: 0\t0\t0.7\t1\t1\t1\tbarrel\n");
		level.reset(new ShipInterior());
		level->enemyTarget = &target;
		level->enemyRandom = scriptedRandom;
		rngState() = 1;
	}
	void TearDown() override {
		level.reset();
		ShipTree::TearDown();
	}
	// The room with the given enemy lines ("Enemy: file\tx\ty\tz\tside").
	void loadRoom(const std::string& enemyLines) {
		writeFile("Levels/room.txt",
		          "pilotMarker: 0\t1\t0\t1\t1\t1\nModels:\nModels/floor.obj\nModels/wall.obj\nPlatforms:\n"
		          "0\t0\t0\t0\t0\t0\t0\t1\t1\t1\n"
		          "1\t10\t0\t0\t0\t0\t0\t1\t1\t1\n" +
		              enemyLines);
		level->Load("Levels/room.txt", &body, "", 0);
	}
	Enemy* enemy(int i) {
		Enemy* e = level->enemies;
		while (e && i-- > 0) e = e->next;
		return e;
	}
	static bool finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
	// A fresh gun is ready from its second tick; these fire on the first.
	static void primeGuns(Enemy* e) {
		for (int g = 0; g < e->weaponCount; g++) e->guns[g].cooldown = -1;
	}
	static int activeBolts(const Enemy* e) {
		int n = 0;
		for (int g = 0; g < e->weaponCount; g++)
			for (const EnemyBolt& b : e->guns[g].bolts) n += b.active ? 1 : 0;
		return n;
	}
};

}  // namespace enemytest

#endif
