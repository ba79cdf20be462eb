#ifndef TALVOK_SHIPINTERIOR_H
#define TALVOK_SHIPINTERIOR_H

#include "EditorLevel.h"
#include "GameBase.h"
#include "Vector.h"

class SoundSystem;
class Menu;
class Body;
class Platform;
class pickUp;
class LevelMarker;

// The one walkable interior level; every ship or station interior is
// loaded into it in turn.
class ShipInterior : public EditorLevel {
public:
	Menu* menu;					// the game's menu, set by Game::Init
	SoundSystem* sound;			// audio service
	int* missionState;			// the game's mission state
	int* difficulty;			// the game's DIFF_ value
	unsigned int* panelTextures[3];	// the space level's cockpit screens
	GameBase pilotMarker;		// the pilot seat; scale is its half-extent
	GameBase exitMarker;		// where a docked ship is left
	Body* playerBody;			// the body last loaded into this interior
	LevelMarker* dockingAreas = nullptr;	// docking bays inside; non-null: a station interior
	int pageIndex = 0;			// log page (or shop ship) being read
	int pageCount = 0;			// log pages
	int painVoiceTimer = 0;		// ticks until the next pain voice
	Vector rayHitPoint;			// hit point of the last checkForRayCollision

	ShipInterior();
	~ShipInterior();

	void Init(unsigned int* panel1, unsigned int* panel2, unsigned int* panel3, SoundSystem* s,
	          int* missionState, int* difficulty);
	void Load(const char* path, Body* body, const char* shipModel, int atExit);
	// The same, then the body moved to p (leaving a ship for its carrier).
	void Load(const char* path, Body* body, const char* shipModel, Vector p);
	void InitPiloting();
	void SetPiloting(int mode);
	Platform* isNearPanel();
	pickUp* isNearBomb();
	void Update(bool editorActive);
	void Draw();
	void setLights(int relative);
	void playSound(unsigned int source, float volume, Vector position);

	// Collision and rays.
	void checkForCollision(playerBase* mover);
	float checkForRayCollision(Vector start, Vector end);

	// Reached from the key routing and the save slots; the interior fills
	// them in.
	void turnPage(int action);
	void loadProgress(const char* path);
	void saveProgress(const char* path);
};

#endif
