#ifndef TALVOK_SOLARSYSTEM_H
#define TALVOK_SOLARSYSTEM_H

#include "EditorLevel.h"
#include "SpaceDust.h"
#include "Vector.h"

class SoundSystem;
class Ship;
class Light;
struct GLFONT;

// The one space level: free play, missions, the mission map and every
// multiplayer area are loaded into it in turn.
class SolarSystem : public EditorLevel {
public:
	Ship* shipList;			// head of the ship list, in order of creation
	Ship* p1Ship;			// the local player's ship
	SoundSystem* sound;		// audio service, set once by Game::Init
	int* difficulty;		// the game's DIFF_ value
	int* missionState;		// the game's mission state
	GLFONT* mainFont;		// fonts kept from Init
	GLFONT* menuFont;
	float nebulaeDetail;	// fraction of each nebula's sprites in use
	int cursorX;			// map / briefing cross-hair, pixels from the bottom
	int cursorY;
	bool rightButtonHeld;	// right mouse button held (written by the canvas)
	unsigned int panelScreenTextures[3];	// cockpit screens, 128 x 128
	SpaceDust dust;			// space dust around the player's ship
	Ship* nearestCollider;	// ship the player's ship last touched
	Vector collisionNormal;	// normal of the last contact checkForCollision found

	SolarSystem();
	~SolarSystem();

	void setSound(SoundSystem* s);
	void Init(GLFONT* mainFont, GLFONT* menuFont, int* missionState, int* difficulty);
	void Load(const char* path);
	void Update(bool editing, unsigned char missionEvent);
	void mapUpdate();
	void LoadInitialPositions(const char* path);

	// Reached from the key and mouse routing; the space level and the
	// campaign fill them in.
	Ship* findNextTarget();
	void markShip();
	void loadMapProgress(const char* path);
	void saveMapProgress(int mode, const char* path, const char* slotName);
	void recalculateNebulae(float detail);

	// What ships call in their level.
	Ship* AddShip(const char* file, Vector position);
	Light* AddLight(Vector position);
	Ship* getSelectedShip();
	bool SaveShip(const char* path);
	bool checkForCollision(Vector start, Vector delta, Ship* ship);
	bool checkForLaserCollision(int cannon, int bolt, Ship* shooter);
	Vector getCollisionNormal() const { return collisionNormal; }
	void destroyShip(Ship* ship);
	void playSound(int id, float gain, Vector position);
	void deleteShips();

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

	// Level content the passes read; the level object declares these with
	// the rest of its content.
	unsigned int* skyTextures[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};	// right, left, top, bottom, front, back
	unsigned int sunQueries[2] = {0, 0};	// far and near sun tests
	Model exhaustModel;	// "Models/exhaust.obj", the flame every ship draws
	bool sunVisible = false;	// this frame's sun test
	Vector sunWindowPos;	// the sun's window position (depth-read test)
	class Planet* planetList = nullptr;
	class Nebulae* nebulaList = nullptr;
	struct {
		Vector pos;
	} sun;			// the level's sun position
	Vector sunDirection;	// the sun position, normalised
	int useSun = 1;		// the level has a sun
};

#endif
