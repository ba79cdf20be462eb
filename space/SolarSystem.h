#ifndef TALVOK_SOLARSYSTEM_H
#define TALVOK_SOLARSYSTEM_H

#include <AL/al.h>

#include <cstdio>

#include "DeathCause.h"
#include "EditorLevel.h"
#include "GameBase.h"
#include "Model.h"
#include "ShipGrid.h"
#include "SolarSystemHud.h"
#include "SpaceDust.h"
#include "Vector.h"

class SoundSystem;
class Ship;
class SpaceBillboard;
class Light;
class Laser;
class Planet;
class Nebulae;
class Trigger;
class MissionNode;
class ShipProjector;
class LevelMarker;
struct GLFONT;
struct LevelFile;

// Sky-box sets of a level ("skyScape:").
enum {
	SKY_RED_NEBULA = 0,
	SKY_PURPLE_NEBULAE = 1,
	SKY_GREEN_NEBULA = 2,
	SKY_SET_COUNT = 3
};

// Mission states the level writes through missionEndTimer.
enum {
	MISSION_STATE_IDLE = 0,
	MISSION_STATE_OVER = 1000,
	MISSION_STATE_COUNTDOWN = -1900
};

// missionObjective: when the mission is over after a ship is destroyed.
enum {
	OBJECTIVE_NONE = 0,
	OBJECTIVE_DESTROY_AI = 1,	// no AI-flown ship of a fighting side is left
	OBJECTIVE_DESTROY_ALL = 2	// no ship of a fighting side is left
};

// Trigger conditions, actions and the mission events the update is given.
enum {
	TRIG_IN_RANGE = 0,
	TRIG_KEY_ITEM = 1,
	TRIG_NO_ENEMIES = 2,
	TRIG_NO_ENEMIES_NEAR = 3,
	TRIG_ICARUS_OR_DOCK = 4,
	TRIG_BOMB_ARMED = 5
};
enum {
	TRIG_NO_ACTION = 0,
	TRIG_END_MISSION = 1,
	TRIG_ATTACK_NEAR = 2,
	TRIG_ALL_WANDER = 3,
	TRIG_LAUNCH_PARKED = 4,
	TRIG_START_COUNTDOWN = 5
};
enum {
	TRIG_EVENT_NONE = 0,
	TRIG_EVENT_KEY_ITEM = 1,
	TRIG_EVENT_BOMB_ARMED = 2
};


const int BRIEFING_LINES = 30;
// Deepest chain of carriers the level follows (allegiance, destruction,
// respawn). Only a loop made in the editor gets this deep.
const int MAX_CARRIER_DEPTH = 64;
const int BRIEFING_LINE_SIZE = 255;
const int LEVEL_PATH_SIZE = 256;

// The nearest hull point on start..start + delta in the ship's model
// frame, through its collision grid when it has one and useGrid is set.
bool shipRayNearest(Ship* s, Vector start, Vector delta, bool useGrid, Vector* hit);

// The one space level: free play, missions, the mission map and every
// multiplayer area are loaded into it in turn; each load empties it first.
// Every list is singly linked in order of creation, and its cursor is left
// on the element appended last.
class SolarSystem : public EditorLevel {
public:
	Vector lastCollisionNormal;	// normal of the last contact checkForCollision found
	GLFONT* mainFont;		// fonts kept from Init
	GLFONT* menuFont;
	SpaceBillboard* billboardList;	// billboards, linked through nextBillboard
	SpaceBillboard* billboardCursor;
	char levelPath[LEVEL_PATH_SIZE];	// path last given to Load
	unsigned int* skyTextures[6];	// sky faces right, left, top, bottom, front, back; owned handles
	int cursorX;			// map / briefing cross-hair, pixels from the bottom
	int cursorY;
	unsigned int panelScreenTextures[3];	// cockpit screens, 128 x 128
	PanelStatus panelStatus[2];		// what the own-ship and target screens last showed
	SpaceDust dust;			// space dust around the player's ship
	SoundSystem* sound;		// audio service, set once by Game::Init
	int numLevelShips;		// ships in shipList as last counted
	Ship* shipList;			// head of the ship list (linked through nextShip)
	Ship* shipCursor;		// the update's walk over the ships
	Ship* innerShipCursor;		// walks nested inside the update's walk
	Ship* p1Ship;			// the local player's ship
	DeathCause playerDeath;		// what destroyed the player's ship last
	int playerDeaths;		// times the player's ship was destroyed, over the run
	Planet* planetList;
	Planet* planetCursor;
	Nebulae* nebulaList;
	Nebulae* nebulaeCursor;
	Trigger* triggerList;
	Trigger* triggerCursor;
	Ship* nearestCollider;		// ship the player's ship last touched or respawned on
	Ship* markerOwner;		// editor: owner of the marker found last
	GameBase sun;			// its pos is the level's sun position
	Vector sunDirection;		// sun position, normalised
	bool sunVisible;		// sun test result of the drawing
	Vector sunWindowPos;		// sun position in the window
	MissionNode* nodeList;		// mission-map nodes
	MissionNode* nodeCursor;
	MissionNode* edgeNodeA;		// the two nodes connectNodes joins
	MissionNode* edgeNodeB;
	MissionNode* currentNode;	// node the map ship is at
	int destinationNodeID;		// id of the current or target node
	Vector levelCenter;		// centre the briefing camera circles
	char briefing[BRIEFING_LINES][BRIEFING_LINE_SIZE];	// briefing text
	int briefingCounter;		// characters of the briefing revealed so far
	int* missionEndTimer;		// the game's mission state
	int* difficulty;		// the game's DIFF_ value
	int missionObjective;		// OBJECTIVE_ value of the level
	int selectType;			// editor pick filter
	Model unitSphereModel;		// "Models/unitSphere.obj"
	int globalRange;		// radar range and cap of every ship's detection range
	bool enemyInRange;		// radio call-out state
	bool enemyOnScreen;
	bool enemyBehind;
	bool enemyOnLeft;
	bool enemyOnRight;
	int voiceCooldown;		// frames until the next radio call-out
	int warningCooldown;		// frames until the next missile-warning voice
	unsigned char inRangeCalled = 1;	// the player's "in range" call-out was given for this target
	int inRangeTicks = 0;		// ticks the target has been ahead and in range
	objectList* targetList;		// ships on screen in the order they came into view
	int lockBeepCountdown;		// frames until the next missile-lock beep
	float nebulaeDetail;		// fraction of each nebula's sprites in use
	unsigned int sunQueries[2];	// the two sun occlusion queries
	Model exhaustModel;		// "Models/exhaust.obj", drawn by the ships
	int useSun;			// the level has a sun
	char commanderVoice[100];	// commander voice file of the level
	int skyScape;			// SKY_ set in skyTextures
	int targetUnseenTicks;		// frames since the player's target was last on screen
	int targetListTicks;		// frames since a ship last started an empty targetList
	Ship* markedShip;		// editor docking target
	Ship* timerTargetShip;		// destroyed when the mission countdown runs out
	bool rightButtonHeld;		// right mouse button held (written by the canvas)
	int missileBeepCounter;		// incoming-missile beep timing (the HUD)
	int missileBeepInterval;
	signed char impactSourceIndex;	// impact source that plays next (0..2)
	ALuint impactSources[3];	// laser impacts, used in turn
	ALuint gunSource;		// the player's gun
	ALuint nearShipGunSource;	// gun of nearestShip
	ALuint lockToneSource;		// missile-lock beeps and locked tone
	ALuint laserPassSources[3];	// hum of the three nearest foreign bolts
	float nearestShipDistance;	// distance of nearestShip
	Ship* nearestShip;		// nearest ship to the viewer this frame
	float nearestBoltDistances[3];	// the three nearest foreign bolts this tick
	Laser* nearestBolts[3];
	void (*reportMessage)(const char* text);	// message log; null: nothing reported
	ShipGrid shipGrid;		// the ships by region while the update walks them

	SolarSystem();
	~SolarSystem();

	void setSound(SoundSystem* s);
	void Init(GLFONT* mainFont, GLFONT* menuFont, int* missionEndTimer, int* difficulty);
	void Destroy();
	void Reset();
	void Update(bool editing, unsigned char missionEvent);
	void mapUpdate();

	// Level file (SolarSystemFile.cpp).
	void Load(const char* path);
	bool Save(const char* path);
	void LoadInitialPositions(const char* path);
	void loadLevelFile(LevelFile* lf);
	void fillLevelFile(LevelFile* lf);
	bool loadSkySet(int set);

	// Ships.
	Ship* AddShip(const char* file, Vector position);
	void DeleteShip(Ship* s);
	void deleteTurrets(Ship* s);
	void deleteShips();
	Ship* findShipFromID(int id);
	Ship* findShipFromObject(GameBase* o);
	void calculateNumLevelShips();
	void setP1Ship(Ship* s);
	void setAllegiance(Ship* s, int a);
	void setTurretIDs(Ship* s);
	bool doesShipHaveChild(Ship* s);
	bool enemiesInWell(int a);
	void hideShip(Ship* s);
	Ship* getNearestBoardingShip(Vector p);
	void respawnShip(Ship* s, Vector position, Ship* carrier);
	void sortShips();
	Ship* getSelectedShip();
	bool SaveShip(const char* path);

	// Other content.
	SpaceBillboard* AddBillboard(const char* model, const char* prefix, int count, Vector position);
	Light* AddLight(Vector position);
	Trigger* AddTrigger(Vector position);
	Nebulae* AddNebulae(Vector position, int count, float size, float radiusXZ, float radiusY);
	Planet* AddPlanet(const char* name, Vector position, Vector spin, Vector scale, float orbitSpeed);
	void recalculateNebulae(float detail);
	MissionNode* addMissionNode(Vector position, const char* missionFile, const char* missionName);
	void connectNodes();
	MissionNode* findNodeByID(int id);

	// Collisions, hits, destruction and respawn (SolarSystemCombat.cpp).
	bool checkForCollision(Vector start, Vector delta, Ship* ship);
	bool checkForLaserCollision(int cannon, int bolt, Ship* shooter);
	Vector getCollisionNormal() const { return lastCollisionNormal; }
	// Docking of the player's ship (SolarSystemDocking.cpp): the bay test
	// and the downward probe against the ship it last touched.
	static bool proximityCheck(Vector p, const GameBase* box);
	bool dockingProximity(Vector p);
	bool checkNearestCollision(Vector start, Vector delta);
	void destroyShip(Ship* ship);
	// Damage factor of a bolt from shooter on victim, by sides and difficulty.
	float laserDamageFactor(const Ship* shooter, const Ship* victim) const;
	// A foreign bolt passing the player's ship at distance (fly-by hum).
	void recordPassingBolt(Laser* bolt, float distance);
	// The destroy objectives after a ship (possibly the player's) is gone.
	void checkObjectives(Ship* destroyed);
	void destroyShipChain(Ship* s, Ship** chain, int depth);
	void respawnShipChain(Ship* s, Vector position, Ship* carrier, Ship** chain, int depth);
	void playSound(int id, float gain, Vector position);
	bool playSound(ALuint source, float gain, Vector position);
	// Volume of an effect heard at distance from the player's ship, or
	// below 0 when it is out of earshot and must not play at all.
	static float effectVolume(int id, float gain, float distance);
	// The same for a level-owned source (200 for the near ship's gun, 400
	// for the others).
	static float sourceVolume(bool nearShipGun, float gain, float distance);

	// Reached from the key and mouse routing; the targeting, the editor and
	// the campaign fill them in.
	Ship* findNextTarget();
	void markShip();
	// Campaign progress files (MapProgress.cpp): null path means
	// "cfg/mapProgress.txt"; both report failures in the message log.
	bool loadMapProgress(const char* path);
	bool readMapProgress(FILE* f);
	bool saveMapProgress(int fromLevel, const char* path, const char* slotName);
	void placeMapShip();

	// Mission map (SolarSystemMap.cpp, SolarSystemMapDraw.cpp) and the
	// briefing screen (SolarSystemBriefing.cpp).
	void unlockNode(int id);
	void calculatePlanetRadius();
	const char* checkForMouseOverlap(int mouseX, int mouseY, bool click, int gameMode, int* launchedNodeId);
	bool briefingButtonHit(float x0, float y0, float x1, float y1) const;
	void projectNodes();
	void drawMissionMap(Vector cameraPosition);
	void drawMissionEdges();
	void drawMissionNames();
	void drawOrbitalPath();
	void drawWireframe();
	void drawExitButton();

	// Editor: picking and selection (SolarSystemEditor.cpp), editing
	// operations (SolarSystemEditOps.cpp), drawing (SolarSystemEditorDraw.cpp).
	// The click and band entry points are EditorLevel's.
	void pickRay(Vector start, Vector end) override;
	void boxSelect(const EditorView& view) override;
	Planet* getSelectedPlanet();
	Nebulae* getSelectedNebulae();
	Trigger* getSelectedTrigger();
	Light* getSelectedLight();
	MissionNode* getSelectedNode();
	LevelMarker* getSelectedMarker();
	LevelMarker* getSelectedExhaust();
	LevelMarker* getSelectedDockingStation(Ship** owner);
	void MovePlatform(int handle, int dx, int dy) override;
	void moveToolOnList(int handle, int dx, int dy);
	static int dragStep(int v, bool shift, bool space);
	void rotateShip();
	void Delete();
	void Copy();
	void Paste();
	void PasteObject();
	void removeAllegiance();
	void AddDockingStation();
	void calculateDockingBounds();
	void findMinMaxBounds(int axis, Vector origin, Vector* min, Vector* max);
	// Gun mounts and exhaust ports added to a ship; the editor's references
	// follow the ship's reallocated marker arrays.
	LevelMarker* addGunMarker(Ship* s, Vector position, Vector size, const char* name);
	LevelMarker* addExhaustMarker(Ship* s, Vector position, Vector scale);
	void forgetShipMarkers(Ship* s);
	void DrawEditor(Vector cameraPosition, bool missionMap);
	void drawShipMarkers();
	void followDockedSelection();
	Ship* boundsShip = nullptr;	// ship calculateDockingBounds is visiting
	bool boundsUseGrid = true;	// its rays walk the ship's collision grid
	objectList* pasteWork = nullptr;	// Paste's copy of the selection while it runs

	// Helpers of the above.
	void report(const char* fmt, const char* arg);
	void forgetShip(Ship* s);

	// The tick's mission and ambience (SolarSystemUpdate.cpp).
	void updateTriggers(unsigned char missionEvent);
	bool triggerConditionHolds(const Trigger* t, unsigned char missionEvent);
	void runTriggerAction(const Trigger* t);
	void updateLockTone();
	void updateEngineDrone();
	void updateLaserPassHum();
	void setMissionState(int state);	// through missionEndTimer, nothing without one
	bool objectiveShipsLeft();		// a ship the level's objective waits for is left
	void checkMissionObjective();		// after a destruction: the objective met ends the mission
	void advanceCountdown();		// one frame of a negative mission state (the game's message layer)
	// Levels of the ambience; pitches stay above 0, which OpenAL refuses.
	static float droneGain(float distance);
	static float dronePitch(float distance, float closing);
	static float laserPassGain(float distance, float sfxLevel);
	static float laserPassPitch(float distance, float closing);
	static int lockBeepInterval(int lock);	// ticks to the next lock beep

	// Drawing (SolarSystemDraw.cpp): sky box, sun, planets and haze, level
	// lights, ships, nebulae, bolts and dust, the field pass and the
	// occlusion passes. Init calls InitDraw once the default sky set is in
	// skyTextures.
	unsigned int skyBoxList = 0;	// first of the six sky-box face lists (geometry only)
	unsigned int* bigGlowTexture = nullptr;	// "Textures/BigGlow3.bmp", sun glow and haze
	unsigned int* haloTexture = nullptr;	// "Textures/Halo3.bmp", flare and haze
	unsigned int* hardGlowTexture = nullptr;	// "Textures/HardGlow2.bmp", sun core and flare
	unsigned int* streaksTexture = nullptr;	// "Textures/Streaks4.bmp", sun rays
	unsigned int* explosion2Texture = nullptr;	// ship explosion sprites
	unsigned int* explosion3Texture = nullptr;
	unsigned int* edgeTexture = nullptr;	// mission-map edges
	unsigned int* missionMarkerTexture = nullptr;	// mission-map markers
	unsigned int* nebulaTexture = nullptr;	// "Textures/cloudWhite.png", bound once for all nebulae
	const Light* boundLights[8] = {};	// level light on each GL light after SetLights, null for none
	float boundAttenuation[8] = {};	// the attenuation it was bound with
	bool lightLit[8] = {};	// GL lights 1..7 switched on for the ship being drawn
	bool lastCallouts[5] = {true, true, true, true, true};	// the call-out flags of the previous frame, CALLOUT_FLAG_ order

	void InitDraw();
	void releaseDrawResources();
	void build_stars();
	void draw_stars();
	void drawDistantStars();
	void Draw();
	void SetLights();
	void lightShip(const Ship* s);
	void relightAll();
	void getNearestLights();
	void getShipOcclusions();
	void drawFields();
	void drawNearestFields();
	void checkForSunOcclusion();
	void drawLateLenseFlare();
	void drawLenseFlare();

	// Target list, markers, radio call-outs and the cockpit screens
	// (SolarSystemHud.cpp).
	void getShipScreenPositions(Vector eye, Vector viewDir);
	void screenPass(Vector eye, Vector viewDir, ShipProjector* projector);
	bool placeOnScreen(Ship* s, Vector win, float testDepth, float referenceDepth);
	int radioCallout(const Ship* s, Vector d, Vector viewDir);
	int rangeCallout();
	void drawShipHud();
	void drawTextures();
	Ship* nearestMissile();
	bool isMissileOnPlayer();
};

#endif
