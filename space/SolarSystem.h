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
};

#endif
