#ifndef TALVOK_SOLARSYSTEM_H
#define TALVOK_SOLARSYSTEM_H

#include "EditorLevel.h"
#include "SpaceDust.h"
#include "Vector.h"

class SoundSystem;
class Ship;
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
};

#endif
