#ifndef TALVOK_SHIP_H
#define TALVOK_SHIP_H

#include <cstddef>
#include <vector>

#include "CollisionStructure.h"
#include "DeathCause.h"
#include "GameBase.h"
#include "LevelMarker.h"
#include "Matrix.h"
#include "NetPredict.h"
#include "Vector.h"
#include "VectorMath.h"

class SolarSystem;
class Light;
class LaserCannon;

// shipState
enum {
	SHIP_FLYING = 0,	// free flight: controls, integration, collisions
	SHIP_DOCKING = 1,	// easing into its carrier
	SHIP_DOCKED = 2,	// docked in or mounted on a carrier; turrets always
	SHIP_INACTIVE = 4,	// destroyed, or an idle missile
	SHIP_PARKED = 5		// dormant until a trigger launches it
};

// aiControlled
enum {
	AI_CONTROL_NONE = 0,
	AI_CONTROL_ON = 1,
	AI_CONTROL_DORMANT = 2	// parked at every respawn
};

// aiMode
enum {
	AI_MODE_ATTACK = 0,
	AI_MODE_TURN = 1,
	AI_MODE_WANDER = 2,
	AI_MODE_PATROL_OUT = 3,
	AI_MODE_PATROL_BACK = 4,
	AI_MODE_GOTO = 5,
	AI_MODE_MISSILE = 6
};

// aiRoutine; any negative value cruises.
enum {
	AI_ROUTINE_CRUISE = -1,
	AI_ROUTINE_STANDARD = 0,
	AI_ROUTINE_STANDARD_ALT = 1,
	AI_ROUTINE_PERSISTENT = 2,
	AI_ROUTINE_CLOSE_GUARD = 3,
	AI_ROUTINE_ESCORT = 4
};

// allegiance; any negative value is neutral.
enum {
	ALLEGIANCE_NEUTRAL = -1,
	ALLEGIANCE_HOSTILE = 0,
	ALLEGIANCE_ALIEN = 1,
	ALLEGIANCE_SERVICE = 2,
	ALLEGIANCE_PIRATE = 3
};

// currentWeaponSet
enum {
	WEAPONSET_SHIELD = 0,	// used while the target's shield is up
	WEAPONSET_HULL = 1	// used once it is down
};

// dockSide: attitude in the carrier; negative keeps the ship's own axes.
enum {
	DOCK_FACE_SIDE = 0,
	DOCK_FACE_OTHER_SIDE = 1,
	DOCK_FACE_FORWARD = 2,
	DOCK_FACE_BACK = 3	// and any larger value
};

// turretSide: base axes of a turret on its carrier.
enum {
	TURRET_TOP = 0,		// and any value outside 1..3
	TURRET_BOTTOM = 1,
	TURRET_SIDE = 2,
	TURRET_OTHER_SIDE = 3
};

const int SHIP_LIGHT_SLOTS = 5;
const int SHIP_WEAPON_SETS = 5;
const int SHIP_GRID = 10;		// grid cells per axis
const int SHIP_FIRE_POINTS = 100;
const int SHIP_DEBRIS_PIECES = 8;
const float TURRET_MAX_PITCH = 1.573f;	// radians; the lower limit is the ship's own

// One cell of a capital ship's collision grid: the faces that touch it.
class ShipSegment {
public:
	int* indices;		// 0-based face indices
	int count;		// entries in use
	int capacity;		// entries allocated

	ShipSegment() : indices(nullptr), count(0), capacity(0) {}
	~ShipSegment() { delete[] indices; }
	ShipSegment(const ShipSegment&) = delete;
	ShipSegment& operator=(const ShipSegment&) = delete;

	// Drops the list and makes room for n entries (none for n < 1).
	void reset(int n);
	// Appends a face; false when the cell is full.
	bool AddIndex(int i);
};

// First and last gun of a weapon set (last included).
struct WeaponSet {
	int first;
	int last;
};

// ------------------------------------------------------------ ship file

// Appended records of a ship file, kept in file order.
enum {
	SHIPFILE_DOCKING_STATION = 0,	// v[0] offset, v[1] half-size
	SHIPFILE_GUN = 1,		// v[0] offset, v[1] size, name laserColor, n[0..2] hPower, sPower, chargeCapacity
	SHIPFILE_EXHAUST = 2,		// v[0] offset, v[1] scale, v[2] rotation
	SHIPFILE_LIGHT = 3,		// v[0] attachOffset, v[1] colour, f[0..3] attenuation, flickerMax, flickerMin, flickerRange, n[0] lightType
	SHIPFILE_DOCKED_SHIP = 4	// name file, v[0] offset, v[1] forward, v[2] up, v[3] side, n[0..4] turretSide, aiControlled, aiRoutine, allegiance, dockSide
};

struct ShipFileItem {
	int kind;		// SHIPFILE_*
	Vector v[4];
	float f[4];
	int n[5];
	char name[255];
};

// Scalar keys a ship file set (bits of ShipFileData::seen).
enum {
	SHIPKEY_MODEL = 1 << 0,
	SHIPKEY_INTERIOR = 1 << 1,
	SHIPKEY_IS_TURRET = 1 << 2,
	SHIPKEY_HAS_INTERIOR = 1 << 3,
	SHIPKEY_ROTATION_SPEED = 1 << 4,
	SHIPKEY_PRIMARY_THRUST = 1 << 5,
	SHIPKEY_SECONDARY_THRUST = 1 << 6,
	SHIPKEY_MAX_HULL = 1 << 7,	// from "maxHull:" or an older "hull:"
	SHIPKEY_MAX_SHIELD = 1 << 8,
	SHIPKEY_MIN_TURRET_ANGLE = 1 << 9,
	SHIPKEY_LASER_COOLDOWN = 1 << 10,
	SHIPKEY_LASER_SPEED = 1 << 11,
	SHIPKEY_SPACE_FRICTION = 1 << 12,
	SHIPKEY_ROTATION_FRICTION = 1 << 13,
	SHIPKEY_HUD_SPEED = 1 << 14,
	SHIPKEY_SHIP_NAME = 1 << 15,
	SHIPKEY_MAX_MISSILE = 1 << 16,
	SHIPKEY_DETECTION_RANGE = 1 << 17,
	SHIPKEY_SEGMENT_FILE = 1 << 18
};

// What a ship file says, read from its text alone: nothing here loads a
// model, a texture or a sound.
class ShipFileData {
public:
	unsigned int seen;	// SHIPKEY_ bits of the scalar keys present
	char shipModel[255];
	char interiorLevel[255];
	char shipName[255];
	char segmentFile[255];
	int isTurret;
	int hasInterior;
	float rotationSpeed;
	float primaryThrust;
	float secondaryThrust;
	int maxHull;
	bool maxHullKeyed;	// a "maxHull:" line came; later "hull:" lines are ignored
	int maxShield;
	float minTurretAngle;
	int laserCooldown;
	float laserSpeed;
	float spaceFriction;
	float spaceRotationFriction;
	float hudSpeed;
	int maxMissile;
	int detectionRange;
	WeaponSet weaponSets[SHIP_WEAPON_SETS];
	int weaponSetCount;	// weaponSet lines with an index 0..4, at most 5
	std::vector<ShipFileItem> items;	// appended records, file order

	ShipFileData();
};

// Parses ship file text. Lines longer than 254 characters with their line
// end are skipped whole; values that do not parse leave their field as it
// was; a record without its required values is dropped.
void parseShipFile(const char* text, size_t len, ShipFileData* out);

// "Ships/<base name>" of a docked ship's file, or "Models/<base name>" for an
// .obj: the path the level loads it from. False when it does not fit.
bool shipPathFor(const char* file, char* out, size_t size);

// The grid file that goes with a ship file: "Ships/<base name without its
// extension>.seg". False when it does not fit.
bool segmentPathFor(const char* shipPath, char* out, size_t size);

// Reads a collision grid file image into cells (10 x 10 x 10, file order i,
// j, k). Refuses, leaving cells untouched, a file whose counts are negative,
// whose length is not exactly 4 x (1000 + the sum of the counts), or which
// names a face outside 0..faceCount-1.
bool readSegmentGrid(const unsigned char* data, size_t len, int faceCount,
                     ShipSegment (*cells)[SHIP_GRID][SHIP_GRID]);
// The file image of a grid.
void writeSegmentGrid(ShipSegment (*cells)[SHIP_GRID][SHIP_GRID], std::vector<unsigned char>* out);

class Ship;

// Forward and side axes of a ship docked on carrier with a DOCK_ side (the
// Thrust and turn rate of a missile launched by a ship with these values.
void missileDrive(float launcherThrust, float launcherTurn, int difficulty, bool aiLauncher, float* thrust,
                  float* turn);

// up axis is always the carrier's).
void dockAxes(const Ship* carrier, int side, Vector* forward, Vector* sideAxis);

// ------------------------------------------------------------------ Ship

// Every craft of a space level: fighters, capital ships (those with a
// docking station), turrets, the missiles a ship fires, and billboards.
class Ship : public GameModel {
public:
	CollisionStructure shieldMesh;	// shield sphere, built when maxShield > 0
	unsigned int* shieldTexture;	// "Textures/ether.bmp"
	unsigned int* bayTexture;	// "Textures/ray.png", capital ships
	unsigned int* smokeTexture;	// "Textures/cloudWhite.png", ships with launchers
	VectorMath vectorMath;		// segment and plane intersection object
	char pilotName[32];		// remote player flying the ship
	float primaryThrust;		// forward acceleration per tick
	float secondaryThrust;		// reverse and strafe acceleration per tick
	short shipID;			// number in the level and on the network
	int deathTimer;			// 0 alive; counts up while dying; idle missiles 200
	int pendingKill;		// destroyed locally, not yet reported
	int killerID;			// shipID credited with the kill
	DeathCause harm;		// what last hit it, for the player's death notice
	float engineGlowTarget;		// exhaust glow target
	float engineGlow;		// exhaust glow, eased toward the target
	playerBase* viewer;		// the local viewer (camera shake, bolt sprites)
	Ship* nextShip;			// next ship of the level's list
	LevelMarker* dockingStations;	// linked list; non-null makes a capital ship
	LevelMarker* gunPositions;	// gun mounts (laser guns and launchers)
	int gunCount;			// length of gunPositions
	int laserCount;			// laser guns = length of laserCannons
	LevelMarker* exhaustPositions;	// exhaust ports
	int exhaustCount;		// length of exhaustPositions
	char interiorLevel[255];	// interior level file
	char shipFile[255];		// path the ship was loaded from
	char shipName[255];		// display name
	SolarSystem* ownerLevel;	// the level the ship belongs to
	Vector lastDockTarget;		// docking target of the previous tick
	Vector netPosition;		// network copy of the motion state
	Vector netVelocity;
	Vector netAngularVelocity;
	Vector netTurretAngles;		// a turret's pitch (x) and yaw (y)
	Vector netForward;
	Vector netUp;
	Vector netSide;
	Vector acceleration;		// thrust of this tick
	Vector angularImpulse;		// turn impulse of this tick: x pitch, y yaw, z roll
	Vector angularVelocity;		// radians per tick: x pitch, y yaw, z roll
	Vector forward;			// nose direction
	int currentHull;
	int currentShield;
	int maxShield;
	int maxHull;
	int ticksSinceHit;		// ticks since the last damage
	int frameTicks;			// ticks lived (exhaust and shield animation)
	short boost;			// boost energy
	short maxBoost;
	int boostIdleTicks;		// ticks since boost was last used
	unsigned char boostOverheated;
	Vector shieldBoxMin;		// shield sphere box, model coordinates
	Vector shieldBoxMax;
	float shipRadius;		// size radius from the model box
	Vector dockOffset;		// place in carrier coordinates
	Vector destination;		// docking target or go-to point
	Vector targetForward;		// axes to reach while docking
	Vector targetUp;
	Vector targetSide;
	Ship* carrier;			// carrier docked in or mounted on; a missile's launcher
	unsigned char shipState;	// SHIP_*
	signed char dockSide;		// DOCK_*
	int turretSide;			// TURRET_*
	float minTurretAngle;		// lower pitch limit of a turret, radians
	int maxMissile;			// ammunition at (re)spawn before the difficulty rule
	LaserCannon* laserCannons;	// laserCount cannons
	int gunCooldown;		// ticks until the guns may fire; a missile's fuel
	Matrix turnMatrix;		// rotation last built by the tick
	float rotationSpeed;		// turn impulse per control unit
	Vector rotForce;		// constant angular acceleration per tick
	unsigned char remotePiloted;	// the ship follows its network copy
	Vector queryPoint;		// last tested point, in ship axes about pos
	Vector queryDirection;		// its direction, in ship axes
	unsigned char shieldBoxHit;	// box pre-test results
	unsigned char hullBoxHit;
	unsigned char shieldMeshHit;	// precise test results
	unsigned char hullMeshHit;
	float explosionRadius;		// explosion size while dying
	float explosionGrowth;		// its growth per tick
	Vector fireDirections[SHIP_FIRE_POINTS];	// a dying capital ship's fire points
	Vector firePoints[SHIP_FIRE_POINTS];
	Vector modelCenter;		// centre of the model box
	Vector rotatedCenter;		// modelCenter in world orientation
	ShipSegment segments[SHIP_GRID][SHIP_GRID][SHIP_GRID];	// collision grid [x][y][z]
	int isTurret;			// 1 for a turret; on a missile, the small-explosion flag
	int hasInterior;		// 0: boarding goes straight to piloting
	int laserCooldown;		// ticks between volleys
	float laserSpeed;		// bolt speed factor
	float spaceFriction;		// velocity divisor per tick
	float spaceRotationFriction;	// angular velocity divisor per tick
	Vector spawnSide;		// axes at spawn
	Vector spawnUp;
	Vector spawnForward;
	float hudSpeed;			// speed scale for the HUD
	unsigned char hasSegments;	// a valid grid is in segments; the hull test uses it
	unsigned char segmentsFromFile;	// that grid was read from segmentFile
	char segmentFile[255];		// grid file named by the ship file
	int aiControlled;		// AI_CONTROL_*
	int aiRoutine;			// AI_ROUTINE_*
	int aiMode;			// AI_MODE_*
	int aiTimer;			// ticks left in the AI mode; the docking timer
	signed char allegiance;		// ALLEGIANCE_*
	int rollDirection;		// 0 left, 1 right while wandering
	int rollTimer;			// ticks left of a wandering roll
	float aimQuality;		// AI lead factor, 0..1
	Vector lastTargetForward;	// target's axes on the previous attack tick
	Vector lastTargetVelocity;
	Vector desiredDir;		// autopilot heading, x negated
	Ship* escort;			// carrier escorted
	int screenX;			// screen marker; screenY below -900 hides it
	int screenY;
	float screenDepth;
	int viewerDistance;
	int detectionRange;		// beyond it no screen marker
	WeaponSet weaponSets[SHIP_WEAPON_SETS];	// gun ranges of the weapon sets
	int weaponSetCount;
	int currentWeaponSet;		// WEAPONSET_*
	Ship* targetShip;		// current target
	int nextMissile;		// next missile sub-ship to launch
	Ship* missiles;			// launcherCount missile sub-ships
	int launcherCount;
	int trailLength;		// smoke-trail points of a missile (100)
	Vector* trailPoints;
	float* trailAlphas;
	float* trailSizes;
	int trailIndex;			// newest trail point
	int lockCounter;		// missile lock on the target
	int missileAmmo;
	int burstCounter;		// AI shots left in the burst
	int restCounter;		// AI ticks until the next burst
	unsigned int queryId;		// occlusion query of the body
	unsigned int query1Samples;
	unsigned int query2Id;		// occlusion query of the screen marker
	unsigned int query2Samples;
	// The queries hold a count of this ship's own drawing (not only the
	// empty query made with them), so their results can be read: until
	// then the ship counts as seen.
	unsigned char query1Issued = 0;
	unsigned char query2Issued = 0;
	Vector cursor;			// mouse cursor, normalised screen coordinates
	Vector lastCursor;
	Vector aimPoint;		// world point under the cursor; remote aim coefficients
	Vector forwardScreenPoint;	// screen position of the point 5000 ahead
	int idleTicks;			// AI: ticks since last sync; player: since last mouse look
	Light* lights[SHIP_LIGHT_SLOTS];	// lights carried (owned by the level)
	Vector pieceOffsets[SHIP_DEBRIS_PIECES];	// explosion debris
	Vector pieceAngles[SHIP_DEBRIS_PIECES];
	float flashSize;		// explosion flash, eased
	float flashTarget;
	Ship* syncShip;			// player's ship: the AI ship the next full update sends
	unsigned char netShipType;	// ship type of the multiplayer ship list
	char modelPath[255];		// model path of the ship file, written back on save

	Ship();
	~Ship();
	Ship(const Ship&) = delete;
	Ship& operator=(const Ship&) = delete;

	// Lifecycle (Ship.cpp)
	void init(SolarSystem* level, const char* path, playerBase* viewer);
	void respawn();
	void respawn(Vector position, Ship* carrier);
	void destroy();
	void setPlayerBase(playerBase* viewer);
	void AddLight(Light* light);
	bool isCapitalShip() const { return dockingStations != nullptr; }

	// Ship file (ShipFile.cpp)
	void Load(const char* path);
	void applyShipFile(const ShipFileData& data);
	void loadModel(const char* path);
	bool Save(const char* path);

	// Flight (ShipFlight.cpp)
	void move_forward();
	void move_backward();
	void move_left();
	void move_right();
	void tilt_left(float amount);
	void tilt_right(float amount);
	void rotate_left(float amount);
	void rotate_right(float amount);
	void pitch_up(float amount);
	void pitch_down(float amount);
	Matrix getRotationMatrix() const;
	Vector modifyVector(Vector v) const;
	Vector modifyInverseVector(Vector v) const;
	void modifyIncomingVectors();
	void update();
	void mapUpdate();
	void flightStep();
	// Dead reckoning of the network copy (ShipNet.cpp)
	void netPredict(int ticks);		// at most NET_MAX_PREDICT_TICKS steps
	void netStep();
	void netBlend();				// eases a remote-piloted flying ship toward its copy
	bool netCopyFinite() const;		// no NaN or infinity in the copy
	void netResetCopy();			// copy := the ship's own motion state

	// Docking and turrets (ShipDock.cpp)
	Ship* Dock(Ship* carrier, int side);
	void calculateDestinationPosition();
	void dockingStep();
	void dockedStep();
	void turretStep();

	// Markers (ShipMarkers.cpp)
	void AddGunPosition(Vector position, Vector size, const char* name);
	void AddExhaustPort(Vector position, Vector scale);
	void AddDockingStation(Vector position, Vector size);
	void AddDockingStation(Vector position);
	void AddDockingStation();
	void DrawEditor(bool selected, float angle, float scale);

	// Collision grid (ShipSegments.cpp)
	void calculateBounds();
	void initSegments();
	void calculateSegments();
	void compressSegments();
	bool saveSegments(const char* path);
	bool loadSegments(const char* path);
	void clearSegments();

	// Collision (ShipCollision.cpp)
	void applyTransformMatrix() const;
	bool inProximity(Ship* other, Vector p, Vector d);
	bool inProximity(Vector p, Vector d, float k) const;
	bool inProximity(Vector p);
	bool inShieldProximity(Vector p, Vector d) const;
	bool collision_test();
	bool segmentCollisionTest();
	Vector getCollisionNormal() const;
	Vector getCollisionPoint() const;
	float checkForRayCollision(Vector start, Vector end);
	void collisionCheck();
	void gridCell(Vector q, int* i, int* j, int* k) const;

	// Pilot (ShipAI.cpp) and missiles (ShipMissiles.cpp)
	void updateAI();
	void autopilot();
	float findClosestTarget();
	Ship* nearestMothership();
	Ship* switchToAttackMode();
	bool fireMissile();
	void makeIdleMissile();		// a launcher's missile at rest, with its trail ring
	void missileStep();		// the missiles' tick, run by their launcher (ShipMissiles.cpp)

	// Guns and damage (ShipGuns.cpp)
	bool fire_gun();
	void checkLaserCollision();
	// cannon < 0: a missile hit (attacker is the missile).
	void damage(Ship* attacker, int cannon, int bolt, float factor);

	// Drawing (ShipDraw.cpp)
	void Draw();
	void Draw(float factor);
	void drawNoTransform();
	void drawExhaust();
	void drawShield();
	void drawLasers();
	void drawMissiles();
	void drawExplosion();		// (ShipExplosion.cpp)
	void drawCapitolExplosion();
	void explosionStep();		// one drawn frame of debris and flash; no GL
	void occlusionQuery();
	void occlusionQuery2();
	void skipOcclusionQuery2();	// as occlusionQuery2 for a box out of view

	// Chase camera and aim cursor (ShipCamera.cpp)
	void apply(Vector dir, Vector offset);
	void projectCursor();
	void adjustCursor();
	void trajectoryAdjust();

private:
	void releaseTexture(unsigned int** handle);
	void buildShield();
};

// Opacity factor of a smoke-trail sprite of half-size `halfSize` whose
// centre lies `eyeDistance` in front of the camera: a puff that would fill
// much of the view (a missile just launched from the viewer's own ship)
// fades out instead of flaring white over the screen.
float smokeNearFade(float eyeDistance, float halfSize);

#endif
