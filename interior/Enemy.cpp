// An interior enemy's definition, AI state machine, steering and physics.
// Runs headless; drawing is in EnemyDraw.cpp.
#include "Enemy.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Platform.h"
#include "RenderGlobals.h"
#include "ShipInterior.h"
#include "SoundSystem.h"
#include "TextFields.h"

namespace {

// Saturates a steering ratio to -1..1 for autopilot: a ratio of 0.4 passes through unchanged,
// while 2 becomes 1.
float clampUnit(float v) { return v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v); }


// Turns a and b about axis by angle (radians).
void turnPair(Vector axis, float angle, Vector* a, Vector* b) {
	// A zero angle returns early, so both vectors stay exactly as they were and pick up no
	// rounding from a matrix product.
	if (angle == 0.0f) return;
	Matrix r = Matrix().rotation_matrix(angle, axis);
	*a = r * *a;
	*b = r * *b;
}

// A marker array one longer, the old markers copied over.
LevelMarker* growMarkers(LevelMarker* old, int count) {
	// Each add reallocates: count old markers are copied into a new array of count + 1 and the old
	// array is freed. The caller fills the last slot. old may be null when count is 0.
	LevelMarker* grown = new LevelMarker[(size_t)count + 1];
	for (int i = 0; i < count; i++) grown[i] = old[i];
	delete[] old;
	return grown;
}

// A marker with a unit box about its origin, and offset, homePos and pos all at position. Callers
// then set scale and the rest.
LevelMarker newMarker(Vector position) {
	LevelMarker m(1.0f);
	m.attached = false;
	m.bbMin = Vector(-1, -1, -1);
	m.bbMax = Vector(1, 1, 1);
	m.offset = position;
	m.homePos = position;
	m.pos = position;
	return m;
}

}  // namespace

// Starts dormant with aiTimer 0, so the first Update with a target tests visibility at once. AI
// timers draw from rand unless random is replaced.
Enemy::Enemy()
	: mesh(nullptr), aiState(AI_ENEMY_DORMANT), aim(0, 0, 1), aiTimer(0), forward(0, 0, 1), sideAxis(-1, 0, 0),
	  upAxis(0, 1, 0), turnRate(0.01f), exhaustFrame(0), hasShieldSphere(false), shieldTexture(nullptr),
	  shieldScroll(0), shieldTimer(40), next(nullptr), floater(0), maxHull(100), maxShield(0), hull(100), shield(0),
	  gunMarkers(nullptr), gunCount(0), exhaustMarkers(nullptr), exhaustCount(0), target(nullptr),
	  exhaustModel(nullptr), guns(nullptr), weaponCount(0), deathTimer(0), explosionSize(0), explosionSpeed(0),
	  fireTexture(nullptr), interior(nullptr), isTurret(0), turretSide(0), queryId(0), visibleLastFrame(1),
	  queryCounted(false), glowSize(0), glowTarget(1), random(rand) {
	enemyFile[0] = 0;
	enemyModel[0] = 0;
}

// Frees only what this enemy allocated (guns and both marker arrays). mesh and exhaustModel come
// from the interior's cache and are left alone.
Enemy::~Enemy() {
	releaseQuery();
	delete[] guns;
	delete[] gunMarkers;
	delete[] exhaustMarkers;
}

// The query and the markers are set up before the mesh check, so an inert enemy still keeps them.
// Guns, hull and shield are set up only when a model with vertices exists.
bool Enemy::Load(const char* path, ShipInterior* in) {
	occlusionQueryCreate(&queryId, &visibleLastFrame, &queryCounted);
	EnemyFile f;
	loadEnemyFile(path, &f);
	if (f.hasModel && in) {
		mesh = in->loadCollisionModel(f.model);
		snprintf(enemyModel, sizeof(enemyModel), "%s", f.model);
	}
	maxHull = f.maxHull;
	maxShield = f.maxShield;
	floater = f.floater;
	isTurret = f.isTurret;
	for (const EnemyGunRecord& g : f.guns) AddGunPosition(g.pos, g.dir, g.name);
	for (const EnemyExhaustRecord& e : f.exhausts) AddExhaustPort(e.pos, e.scale, e.rotation);
	interior = in;
	copyBounded(enemyFile, sizeof(enemyFile), path ? path : "", path ? strlen(path) : 0);

	// A file that names no model, or a model without vertices, gives an
	// enemy with nothing to draw, test or explode: it stays inert.
	if (mesh && !mesh->model.vertexBounds(bbMin, bbMax)) mesh = nullptr;
	if (!mesh) {
		bbMin = bbMax = Vector();
		return false;
	}
	if (in) exhaustModel = in->loadModel("Models/exhaust.obj");

	// One gun per marker present now. weaponCount is fixed here, so markers added later get no
	// gun. Each gun takes its marker's scale as beam shape.
	if (gunCount > 0) {
		guns = new EnemyGun[(size_t)gunCount];
		weaponCount = gunCount;
		for (int i = 0; i < gunCount; i++) {
			guns[i].beamShape = gunMarkers[i].scale;
			guns[i].ammo = 10000.0f;
			guns[i].bulletSpeed = 6.0f;
			guns[i].fireDelay = 2;
		}
	}
	hull = maxHull;
	shield = maxShield;
	if (in) fireTexture = in->enemyFireTexture;
	// The sphere is centred on the box, with each half-extent grown by 1.4: a box from -1 to 1 on
	// an axis gives 1.4. It is built for GL only when a context is current.
	if (maxShield >= 1) {
		Model& sphere = shieldSphere.model;
		sphere.LoadData("Models/unitSphere.obj");
		Vector half = (bbMax - bbMin) * 0.5f;
		shieldSphere.modifyVertices((bbMin + bbMax) * 0.5f, half * 1.4f);
		shieldSphere.calculatePlanes();
		if (glContextCurrent()) sphere.Build();
		hasShieldSphere = true;
		if (in) shieldTexture = in->enemyShieldTexture;
	}
	return true;
}

// Mirrors Load's AddGunPosition: the gun direction goes back out from scale and the name from
// laserColor. strnlen keeps the read inside that field.
void Enemy::toFile(EnemyFile* out) const {
	out->clear();
	snprintf(out->model, sizeof(out->model), "%s", enemyModel);
	out->hasModel = enemyModel[0] != 0;
	out->maxHull = maxHull;
	out->maxShield = maxShield;
	out->floater = floater;
	out->isTurret = isTurret;
	for (int i = 0; i < gunCount; i++) {
		EnemyGunRecord g;
		g.pos = gunMarkers[i].offset;
		g.dir = gunMarkers[i].scale;
		copyBounded(g.name, sizeof(g.name), gunMarkers[i].laserColor,
		            strnlen(gunMarkers[i].laserColor, sizeof(gunMarkers[i].laserColor)));
		out->guns.push_back(g);
	}
	for (int i = 0; i < exhaustCount; i++)
		out->exhausts.push_back({exhaustMarkers[i].offset, exhaustMarkers[i].scale, exhaustMarkers[i].rotation});
}

void Enemy::turretFrame(int side, Vector* up, Vector* fwd, Vector* sideOut) {
	// Every frame is right-handed, (-side) x up = forward: the side walls'
	// frames taken as mirror images would turn the steering around (the
	// turret turns away from its target) and draw the model inside out.
	static const Vector frames[6][3] = {
		{Vector(0, 1, 0), Vector(0, 0, 1), Vector(-1, 0, 0)}, {Vector(0, -1, 0), Vector(0, 0, 1), Vector(1, 0, 0)},
		{Vector(-1, 0, 0), Vector(0, 0, 1), Vector(0, -1, 0)}, {Vector(1, 0, 0), Vector(0, 0, 1), Vector(0, 1, 0)},
		{Vector(0, 0, 1), Vector(-1, 0, 0), Vector(0, 1, 0)}, {Vector(0, 0, -1), Vector(-1, 0, 0), Vector(0, -1, 0)},
	};
	// An out-of-range mounting falls back to side 0, so the table lookup always stays inside its
	// six rows.
	if (side < 0 || side > 5) side = 0;
	*up = frames[side][0];
	*fwd = frames[side][1];
	*sideOut = frames[side][2];
}

// False without a target or an interior. Otherwise the interior tests a ray from from to the
// target's position.
bool Enemy::visible(Vector from) {
	return target && interior && interior->checkForRayVisibility(from, target->pos);
}

void Enemy::Update() {
	if (!mesh) return;
	if (deathTimer > 0) {
		// The explosion grows by explosionSpeed, and the speed loses 1.5% a tick: 0.1 becomes
		// 0.0985, then about 0.097. The timer stops near INT_MAX / 2 so it cannot overflow.
		explosionSize += explosionSpeed;
		explosionSpeed -= 0.015f * explosionSpeed;
		if (deathTimer < INT_MAX / 2) deathTimer++;
	} else if (target) {
		switch (aiState) {
		case AI_ENEMY_ATTACK: {
			Vector to = target->pos - pos;
			if (to.magnitude() > 0.0f) {
				to.normalize();
				aim = to;
			}
			// Fires only when the target lies within about 37 degrees of the nose (cosine 0.8).
			if (aim.dot(aim, forward) > 0.8f) fire_gun();
			break;
		}
		case AI_ENEMY_MOVE: acceleration += forward * 0.1f; break;
		case AI_ENEMY_RETURN:
			aim = homePos - pos;
			// The home direction is set once. The enemy then moves for 0 to 99 ticks.
			aiTimer = random() % 100;
			aiState = AI_ENEMY_MOVE;
			break;
		case AI_ENEMY_DORMANT:
			// A dormant enemy looks for its target every 3 to 29 ticks. On sight, the timer of 0
			// drops to -1 below, so a next state is chosen in this same tick.
			if (aiTimer < 1) {
				aiTimer = 3 + random() % 27;
				if (visible(pos)) {
					aiState = AI_ENEMY_MOVE;
					aiTimer = 0;
				}
			}
			if (aiState == AI_ENEMY_DORMANT) aiTimer--;
			break;
		default: break;
		}
		if (aiState != AI_ENEMY_DORMANT) {
			// Height is dropped before the length is judged: a goal straight
			// above or below a walker would otherwise normalise to nothing.
			if (!floater) aim.y = 0.0f;
			// The negated test also catches a NaN length, which fails every comparison. Such an
			// aim falls back to straight ahead.
			if (!(aim.magnitude() >= 0.1f) || !finite3(aim)) aim = Vector(0, 0, 1);
			aim.normalize();
			aiTimer--;
			// When attack ends, a turret moves and a walker or floater returns, and either goes
			// dormant if the target is hidden. When move ends, a walker or floater returns half
			// the time; otherwise the enemy attacks for 100 to 199 ticks.
			if (aiTimer < 1) {
				if (aiState == AI_ENEMY_ATTACK) {
					if (isTurret) {
						aiState = AI_ENEMY_MOVE;
						aiTimer = random() % 100;
					} else {
						aiState = AI_ENEMY_RETURN;
					}
					if (!visible(pos)) aiState = AI_ENEMY_DORMANT;
				} else if (aiState == AI_ENEMY_MOVE) {
					if (!isTurret && random() % 2 == 0) {
						aiState = AI_ENEMY_RETURN;
					} else {
						aiState = AI_ENEMY_ATTACK;
						aiTimer = 100 + random() % 100;
					}
				} else {
					aiState = AI_ENEMY_RETURN;
					aiTimer = 100;
				}
			}
			autopilot();
			move();
			upAxis.normalize();
			sideAxis.normalize();
			forward.normalize();
			// Spin decays by 1/1.1 each tick. The impulse is cleared so that it acts for one tick
			// only.
			angularVelocity = angularVelocity * (1.0f / 1.1f);
			angularImpulse = Vector();
			if (maxShield > 0) {
				shieldTimer++;
				shieldScroll++;
				// The shield refills by 1 a tick, but only after 100 ticks without damage, since
				// damage() resets shieldTimer.
				if (shieldTimer > 100 && shield < maxShield) shield++;
			}
		}
	}
	for (int i = 0; i < weaponCount; i++) guns[i].Update();
}

void Enemy::move() {
	if (isTurret) {
		// The frame is rebuilt from the mounting each tick. Yaw is then applied about the
		// mounting's up, and pitch, held to 0..1.573, about the side that yaw has turned.
		turretFrame(turretSide, &upAxis, &forward, &sideAxis);
		angularVelocity += angularImpulse;
		rotation += angularVelocity;
		if (rotation.x < 0.0f) {
			rotation.x = 0.0f;
			angularVelocity.x = 0.0f;
		} else if (rotation.x > 1.573f) {
			rotation.x = 1.573f;
			angularVelocity.x = 0.0f;
		}
		// The yaw is unlimited; held within a turn so it keeps its precision.
		rotation.y = fmodf(rotation.y, 6.2831853f);
		turnPair(upAxis, rotation.y, &forward, &sideAxis);
		turnPair(sideAxis, rotation.x, &forward, &upAxis);
		return;
	}
	onGround = 0;
	limitY = -9999.0f;
	if (!floater) acceleration.y -= 0.15f;
	velocity += acceleration;
	prevPos = pos;
	pos += velocity;
	worldBoxMin = bbMin + pos;
	worldBoxMax = bbMax + pos;
	// checkForCollision sets hitX/Y/Z and limitX/Y/Z. The preset limitY stands when no floor is
	// found.
	if (interior) interior->checkForCollision(this);
	if (hitY == 1) {
		if (pos.y < limitY) onGround = 1;
		pos.y = limitY;
		velocity.y = 0.0f;
	}
	if (hitX == 1) {
		pos.x = limitX;
		velocity.x = 0.0f;
	}
	if (hitZ == 1) {
		pos.z = limitZ;
		velocity.z = 0.0f;
	}
	// Friction per tick: a horizontal speed of 1.44 falls to 1.0, and vertical speed is divided by
	// 1.212.
	velocity.x /= 1.44f;
	velocity.y /= 1.212f;
	velocity.z /= 1.44f;
	acceleration = Vector();
	angularVelocity += angularImpulse;
	// Yaw, pitch and roll are applied in that order, each about axes already turned by the step
	// before.
	turnPair(upAxis, angularVelocity.y, &forward, &sideAxis);
	turnPair(sideAxis, angularVelocity.x, &forward, &upAxis);
	turnPair(forward, angularVelocity.z, &sideAxis, &upAxis);
}

void Enemy::autopilot() {
	float u = aim.dot(aim, upAxis);
	float s = aim.dot(aim, sideAxis);
	// Steering is at full rate once the aim's component exceeds 0.05. Damping fades to nothing at
	// 0.2. For example, s = 0.1 gives yaw 1 and dy 0.3.
	float pitch = clampUnit(u / 0.05f);
	float yaw = clampUnit(s / 0.05f);
	float dp = 0.6f * (1.0f - fminf(1.0f, fabsf(u) / 0.2f));
	float dy = 0.6f * (1.0f - fminf(1.0f, fabsf(s) / 0.2f));
	angularImpulse.y = -turnRate * yaw - angularVelocity.y * dy;
	angularImpulse.x = turnRate * pitch - angularVelocity.x * dp;
	if (isTurret) return;
	// Walkers and floaters keep their nose off the vertical and roll to level their side axis.
	// Inside ±0.3 the roll is proportional and the roll spin is damped.
	if (forward.y > 0.8f) angularImpulse.x -= turnRate;
	if (forward.y < -0.8f) angularImpulse.x += turnRate;
	if (sideAxis.y > 0.3f) {
		angularImpulse.z += turnRate;
	} else if (sideAxis.y < -0.3f) {
		angularImpulse.z -= turnRate;
	} else {
		angularImpulse.z += turnRate * sideAxis.y / 0.3f;
		angularVelocity.z /= 1.2f;
	}
}

void Enemy::damage(int amount) {
	if (!mesh) return;
	// Any hit wakes a dormant enemy with an expired timer, so it picks a state on its next tick.
	if (aiState == AI_ENEMY_DORMANT) {
		aiState = AI_ENEMY_MOVE;
		aiTimer = 0;
	}
	// While shield is at least 1, it takes the whole hit and nothing carries over to the hull. A
	// hull of exactly 0 does not yet destroy the enemy.
	if (shield < 1) {
		hull -= amount;
		if (hull < 0) {
			if (interior && deathTimer == 0) interior->playSound(SFX_LASER_EXPLOSION, 2.0f, pos);
			destroy();
		}
	} else {
		shield -= amount;
	}
	shieldTimer = 0;
}

void Enemy::destroy() {
	// Repeated calls leave an explosion already in progress untouched.
	if (deathTimer != 0) return;
	explosionSpeed = 0.1f;
	explosionSize = 0.0f;
	deathTimer = 1;
}

void Enemy::setPlayerBase(playerBase* p) {
	target = p;
	// Only the guns made at load exist; markers added since have none.
	for (int i = 0; i < weaponCount; i++) guns[i].owner = p;
}

void Enemy::modifyIncomingVectors(Vector* start, Vector* dir) const {
	// Projects the ray onto the model axes (-side, up, forward), the transpose of
	// getRotationMatrix. The start is turned about pos, and the direction is only turned.
	Vector side = sideAxis * -1.0f;
	Vector s = *start - pos;
	*start = Vector(s.dot(s, side), s.dot(s, upAxis), s.dot(s, forward)) + pos;
	Vector d = *dir;
	*dir = Vector(d.dot(d, side), d.dot(d, upAxis), d.dot(d, forward));
}

float Enemy::checkForRayCollision(Vector start, Vector end) {
	// An inert enemy reports 0 without testing. The end is turned as a direction and rebuilt from
	// the turned start.
	if (!mesh) return 0.0f;
	Vector d = end - start;
	modifyIncomingVectors(&start, &d);
	return GameBase::checkForRayCollision(start, start + d);
}

Matrix Enemy::getRotationMatrix() const {
	Matrix r;
	// The columns are the model axes in world space, so r times a model offset gives a world
	// offset, as fire_gun uses.
	Vector cols[3] = {sideAxis * -1.0f, upAxis, forward};
	for (int c = 0; c < 3; c++) {
		r(0, c) = cols[c].x;
		r(1, c) = cols[c].y;
		r(2, c) = cols[c].z;
		r(3, c) = 0.0f;
	}
	r(0, 3) = r(1, 3) = r(2, 3) = 0.0f;
	r(3, 3) = 1.0f;
	return r;
}

void Enemy::fire_gun() {
	if (!gunMarkers || !interior) return;
	Matrix r = getRotationMatrix();
	// Bounded by both counts, since markers can outnumber the guns made at load. Only guns with
	// negative cooldown fire, each from its mount along forward over 400 units.
	for (int i = 0; i < weaponCount && i < gunCount; i++) {
		if (guns[i].cooldown >= 0) continue;
		LevelMarker& m = gunMarkers[i];
		m.pos = pos + r * m.offset;
		float range = interior->checkForRayCollision(m.pos, m.pos + forward * 400.0f);
		if (guns[i].Fire(m.pos, forward, range, interior->rayHitPoint))
			interior->playSound(SFX_BULLET_GUN, 1.0f, pos);
	}
}

void Enemy::AddGunPosition(Vector position, Vector shape, const char* name) {
	// Markers beyond ENEMY_MAX_MARKERS are dropped without notice. A null name is stored as empty.
	if (gunCount >= ENEMY_MAX_MARKERS) return;
	gunMarkers = growMarkers(gunMarkers, gunCount);
	LevelMarker m = newMarker(position);
	m.scale = shape;
	if (!name) name = "";
	copyBounded(m.laserColor, sizeof(m.laserColor), name, strlen(name));
	gunMarkers[gunCount] = m;
	gunCount++;
}

void Enemy::AddExhaustPort(Vector position, Vector scale, Vector rotation_) {
	if (exhaustCount >= ENEMY_MAX_MARKERS) return;
	exhaustMarkers = growMarkers(exhaustMarkers, exhaustCount);
	LevelMarker m = newMarker(position);
	m.scale = scale;
	m.rotation = rotation_;
	exhaustMarkers[exhaustCount] = m;
	exhaustCount++;
}

void Enemy::copyMarkersFrom(const Enemy& from) {
	// Copying from itself would free the very arrays that are about to be read, hence the early
	// return.
	if (&from == this) return;
	delete[] gunMarkers;
	delete[] exhaustMarkers;
	gunMarkers = exhaustMarkers = nullptr;
	gunCount = exhaustCount = 0;
	if (from.gunCount > 0) {
		gunMarkers = new LevelMarker[(size_t)from.gunCount];
		for (int i = 0; i < from.gunCount; i++) gunMarkers[i] = from.gunMarkers[i];
		gunCount = from.gunCount;
	}
	if (from.exhaustCount > 0) {
		exhaustMarkers = new LevelMarker[(size_t)from.exhaustCount];
		for (int i = 0; i < from.exhaustCount; i++) exhaustMarkers[i] = from.exhaustMarkers[i];
		exhaustCount = from.exhaustCount;
	}
}
