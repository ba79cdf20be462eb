// Ship lifecycle: construction, init, respawn, destroy and destruction.
#include <GL/glew.h>
#include <GL/glx.h>

#include "Ship.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Globals.h"
#include "Lazers.h"
#include "Light.h"
#include "Model.h"
#include "RenderGlobals.h"
#include "SolarSystem.h"

namespace {

// Ships whose file names no model share this empty mesh, so every user of
// mesh finds a model with no faces rather than a null pointer.
CollisionStructure* emptyShipMesh() {
	// A single function-local static shared by every ship, so no ship owns or frees it.
	static CollisionStructure empty;
	return &empty;
}

unsigned int* loadShipTexture(const char* path) {
	return modelTextureLoader ? modelTextureLoader(path, 1) : nullptr;
}

// Missile ammunition after the difficulty rule.
int missilesForDifficulty(int base, const SolarSystem* level) {
	if (!level || !level->difficulty) return base;
	switch (*level->difficulty) {
	// Example: a base of 4 gives 5 on veteran, 8 on rookie, and 4 otherwise or when there is no
	// level or difficulty.
	case DIFF_VETERAN: return base + 1;
	case DIFF_ROOKIE: return base * 2;
	default: return base;
	}
}

}  // namespace

Ship::Ship()
	: shieldTexture(nullptr), bayTexture(nullptr), smokeTexture(nullptr), primaryThrust(0.06f),
	  secondaryThrust(0.03f), shipID(0), deathTimer(0), pendingKill(0), killerID(0), engineGlowTarget(0.1f),
	  engineGlow(0.1f), viewer(nullptr), nextShip(nullptr), dockingStations(nullptr), gunPositions(nullptr),
	  gunCount(0), laserCount(0), exhaustPositions(nullptr), exhaustCount(0), ownerLevel(nullptr),
	  netForward(0, 0, 1), netUp(0, 1, 0), netSide(-1, 0, 0), forward(0, 0, 1), currentHull(100),
	  currentShield(0), maxShield(0), maxHull(100), ticksSinceHit(0), frameTicks(0), boost(400), maxBoost(400),
	  boostIdleTicks(0), boostOverheated(0), shipRadius(0.0f), targetForward(0, 0, 1), targetUp(0, 1, 0),
	  targetSide(-1, 0, 0), carrier(nullptr), shipState(SHIP_FLYING), dockSide(0), turretSide(0),
	  minTurretAngle(0.0f), maxMissile(4), laserCannons(nullptr), gunCooldown(0), rotationSpeed(0.005f),
	  remotePiloted(0), shieldBoxHit(0), hullBoxHit(0), shieldMeshHit(0), hullMeshHit(0), explosionRadius(0.0f),
	  explosionGrowth(0.0f), isTurret(0), hasInterior(1), laserCooldown(4), laserSpeed(3.0f),
	  spaceFriction(1.01f), spaceRotationFriction(1.03f), hudSpeed(5.0f), hasSegments(0), segmentsFromFile(0),
	  aiControlled(AI_CONTROL_NONE), aiRoutine(AI_ROUTINE_STANDARD), aiMode(AI_MODE_PATROL_OUT), aiTimer(0),
	  allegiance(ALLEGIANCE_HOSTILE), rollDirection(0), rollTimer(0), aimQuality(1.0f), desiredDir(0, 0, 1),
	  escort(nullptr), screenX(0), screenY(0), screenDepth(0.0f), viewerDistance(0), detectionRange(4000),
	  weaponSetCount(0), currentWeaponSet(0), targetShip(nullptr), nextMissile(0), missiles(nullptr),
	  launcherCount(0), trailLength(0), trailPoints(nullptr), trailAlphas(nullptr), trailSizes(nullptr),
	  trailIndex(0), lockCounter(0), missileAmmo(0), burstCounter(0), restCounter(0), queryId(0),
	  query1Samples(1), query2Id(0), query2Samples(1), idleTicks(0), flashSize(0.0f), flashTarget(1.0f),
	  syncShip(nullptr), netShipType(0) {
	upAxis = Vector(0, 1, 0);
	sideAxis = Vector(-1, 0, 0);
	mesh = emptyShipMesh();
	pilotName[0] = 0;
	interiorLevel[0] = 0;
	shipFile[0] = 0;
	shipName[0] = 0;
	segmentFile[0] = 0;
	modelPath[0] = 0;
	for (int i = 0; i < SHIP_WEAPON_SETS; i++) weaponSets[i].first = weaponSets[i].last = 0;
	for (int i = 0; i < SHIP_LIGHT_SLOTS; i++) lights[i] = nullptr;
}

void Ship::releaseTexture(unsigned int** handle) {
	// Freed by whether the handle exists, not by what the ship is now: the
	// editor can add a docking station or clear the shield after loading.
	if (*handle && modelTextureRelease) modelTextureRelease(*handle);
	*handle = nullptr;
}

Ship::~Ship() {
	releaseTexture(&bayTexture);
	LevelMarker* station = dockingStations;
	// next is read before each delete, because the node is gone afterwards.
	while (station) {
		LevelMarker* next = station->next;
		delete station;
		station = next;
	}
	dockingStations = nullptr;
	delete[] gunPositions;
	delete[] exhaustPositions;
	delete[] laserCannons;
	delete[] trailPoints;
	delete[] trailAlphas;
	delete[] trailSizes;
	delete[] missiles;
	releaseTexture(&smokeTexture);
	releaseTexture(&shieldTexture);
	if (queryId && glDeleteQueriesARB) glDeleteQueriesARB(1, &queryId);
	if (query2Id && glDeleteQueriesARB) glDeleteQueriesARB(1, &query2Id);
}

void Ship::buildShield() {
	Model& sphere = shieldMesh.model;
	sphere.LoadData("Models/unitSphere.obj");
	// Example: bounds from (-10,-5,-20) to (10,5,20) give a sphere at the origin with radii 14, 7
	// and 28, which is 1.4 times the half extents.
	Vector half = (bbMax - bbMin) * 0.5f;
	Vector centre = (bbMin + bbMax) * 0.5f;
	shieldMesh.modifyVertices(centre, half * 1.4f);
	shieldMesh.calculatePlanes();
	// The GL build is skipped when glContextCurrent is false; the planes above are computed either
	// way.
	if (glContextCurrent()) sphere.Build();
	releaseTexture(&shieldTexture);
	shieldTexture = loadShipTexture("Textures/ether.bmp");
}

void Ship::init(SolarSystem* level, const char* path, playerBase* v) {
	// Creates the two queries once per ship, guarded by queryId. The empty begin/end pairs turn
	// the names into query objects with a result before the ship is first drawn.
	if (useOcclusionQuery && glGenQueriesARB && glBeginQueryARB && glEndQueryARB && !queryId) {
		glGenQueriesARB(1, &queryId);
		glGenQueriesARB(1, &query2Id);
		glBeginQueryARB(GL_SAMPLES_PASSED_ARB, queryId);
		glEndQueryARB(GL_SAMPLES_PASSED_ARB);
		glBeginQueryARB(GL_SAMPLES_PASSED_ARB, query2Id);
		glEndQueryARB(GL_SAMPLES_PASSED_ARB);
	}
	ownerLevel = level;
	viewer = v;
	Load(path);
	// Set after Load, so they take whatever maxima Load leaves.
	currentHull = maxHull;
	currentShield = maxShield;
	if (maxShield > 0) buildShield();
	calculateBounds();
	if (isCapitalShip()) {
		releaseTexture(&bayTexture);
		bayTexture = loadShipTexture("Textures/ray.png");
	}
	if (launcherCount > 0) {
		releaseTexture(&smokeTexture);
		smokeTexture = loadShipTexture("Textures/cloudWhite.png");
	}
	// Arrays from an earlier init are freed first, so init may run again on the same ship.
	delete[] laserCannons;
	laserCannons = nullptr;
	if (laserCount > 0) laserCannons = new LaserCannon[laserCount];
	delete[] missiles;
	missiles = nullptr;
	if (launcherCount > 0) {
		missiles = new Ship[launcherCount];
		missileAmmo = missilesForDifficulty(maxMissile, level);
	}
	int launcher = 0, laser = 0;
	for (int g = 0; g < gunCount; g++) {
		LevelMarker& mount = gunPositions[g];
		// A mount whose colour text contains "missile" becomes a launcher and any other mount a
		// laser cannon, with separate counters for each. Example: mounts laser, missile, laser
		// give cannon 0 on mount 0, launcher 0, and cannon 1 on mount 2. Mounts beyond
		// launcherCount or laserCount stay unused.
		if (strstr(mount.laserColor, "missile")) {
			if (launcher >= launcherCount) continue;
			Ship& m = missiles[launcher++];
			m.init(level, "Models/missile.obj", v);
			m.makeIdleMissile();
		} else {
			if (laser >= laserCount) continue;
			LaserCannon& c = laserCannons[laser++];
			c.Init(v, mount.laserColor, mount.scale);
			c.mount = g;
			c.hullDamage = mount.hPower;
			c.shieldDamage = mount.sPower;
			c.capacity = (float)mount.chargeCapacity;
		}
	}
	// Example: bbMax (10,5,20) gives 35 / 1.8, about 19.4, or 17.5 for a turret.
	shipRadius = (bbMax.x + bbMax.y + bbMax.z) / (isTurret ? 2.0f : 1.8f);
	gunCooldown = 0;
}

// A launcher's missile sub-ship at rest, with its smoke-trail ring.
void Ship::makeIdleMissile() {
	shipState = SHIP_INACTIVE;
	deathTimer = 200;
	allegiance = ALLEGIANCE_NEUTRAL;
	delete[] trailPoints;
	delete[] trailSizes;
	delete[] trailAlphas;
	// Each missile gets a 100-point trail ring, with its sizes and alphas starting at 1; the
	// points are not set here.
	trailLength = 100;
	trailPoints = new Vector[100];
	trailSizes = new float[100];
	trailAlphas = new float[100];
	for (int i = 0; i < 100; i++) trailSizes[i] = trailAlphas[i] = 1.0f;
}

void Ship::respawn() {
	aiMode = AI_MODE_PATROL_OUT;
	currentShield = maxShield;
	currentHull = maxHull;
	deathTimer = 0;
	// A turret goes back to docked and keeps its carrier; any other ship flies free.
	if (isTurret) {
		shipState = SHIP_DOCKED;
	} else {
		shipState = SHIP_FLYING;
		carrier = nullptr;
	}
	// Ammunition refills only for ships with launchers, by the same difficulty rule that init
	// uses.
	if (launcherCount > 0) missileAmmo = ownerLevel ? missilesForDifficulty(maxMissile, ownerLevel) : maxMissile;
	flashSize = 0.0f;
	flashTarget = 1.0f;
	for (int i = 0; i < SHIP_DEBRIS_PIECES; i++) {
		pieceOffsets[i] = Vector();
		pieceAngles[i] = Vector();
	}
	// Checked last so that a dormant AI ship stays parked, whatever state was chosen above.
	if (aiControlled == AI_CONTROL_DORMANT) shipState = SHIP_PARKED;
}

void Ship::respawn(Vector position, Ship* c) {
	// A turret whose carrier is in its death sequence stays down, and nothing is reset.
	if (isTurret && carrier && carrier->deathTimer > 0) return;
	respawn();
	pos = position;
	// A ship passed as its own carrier spawns as if no carrier was given.
	if (c == this) c = nullptr;
	if (c) {
		c->queryPoint = position;
		c->modifyIncomingVectors();
		// The side comes from the spawn point's x after the carrier's modifyIncomingVectors,
		// compared against the carrier's pos.x. A carrier whose model name contains "Talvok-1"
		// always gives the forward face.
		dockSide = c->queryPoint.x < c->pos.x ? DOCK_FACE_SIDE : DOCK_FACE_OTHER_SIDE;
		if (strstr(c->modelName, "Talvok-1")) dockSide = DOCK_FACE_FORWARD;
		velocity = Vector();
		acceleration = Vector();
		angularVelocity = Vector();
		upAxis = c->upAxis;
		dockAxes(c, dockSide, &forward, &sideAxis);
		targetUp = upAxis;
		targetSide = sideAxis;
		targetForward = forward;
		// A turret only takes the orientation, since respawn() already left it docked with its
		// carrier unchanged. Other ships record the offset in the carrier's frame and dock.
		if (!isTurret) {
			carrier = c;
			dockOffset = c->modifyInverseVector(position - c->pos);
			shipState = SHIP_DOCKED;
		}
		velocity = c->velocity;
		acceleration = c->acceleration;
	} else {
		sideAxis = spawnSide;
		upAxis = spawnUp;
		forward = spawnForward;
		if (viewer) viewer->shakeAmount = 0.0f;
	}
	// The network copies restart at the spawn pose rather than at the old one.
	netPosition = pos;
	netSide = sideAxis;
	netForward = forward;
	netUp = upAxis;
}

void Ship::destroy() {
	// Runs once per life: deathTimer stays nonzero until respawn clears it.
	if (deathTimer != 0) return;
	if (isCapitalShip()) {
		explosionGrowth = 0.01f;
		explosionRadius = 0.1f;
		const Model& m = mesh->model;
		for (int i = 0; i < SHIP_FIRE_POINTS; i++) {
			// A model without faces has nowhere to burn but its centre.
			firePoints[i] = modelCenter;
			fireDirections[i] = Vector();
			if (m.numFaces < 1) continue;
			const Face& f = m.faces[(size_t)(rand() % m.numFaces)];
			// Face vertex indices are treated as counting from 1, hence the - 1. An index outside
			// the vertex list leaves that point at the centre.
			size_t vi = (size_t)(f.vertexIndex[0] - 1);
			if (vi >= m.vertices.size()) continue;
			Vector v = m.vertices[vi];
			Vector d = v - modelCenter;
			d.normalize();
			fireDirections[i] = d;
			// Each fire point sits shipRadius out from a random face corner, along the line from
			// the model centre through that corner.
			firePoints[i] = v + d * shipRadius;
		}
	} else {
		explosionGrowth = 0.1f;
		explosionRadius = 0.0f;
	}
	deathTimer = 1;
	shipState = SHIP_INACTIVE;
}

void Ship::setPlayerBase(playerBase* v) {
	viewer = v;
	// Each cannon keeps its own viewer for facing its sprites, so each one is pointed at the new
	// viewer.
	for (int i = 0; i < laserCount && laserCannons; i++) laserCannons[i].setParentModel(v);
}

void Ship::AddLight(Light* light) {
	for (int i = 0; i < SHIP_LIGHT_SLOTS; i++) {
		// Fills the first free slot; when all SHIP_LIGHT_SLOTS are taken, the light is not kept.
		if (!lights[i]) {
			lights[i] = light;
			return;
		}
	}
}
