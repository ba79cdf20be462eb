#ifndef TALVOK_PLAYER_H
#define TALVOK_PLAYER_H

#include "Body.h"
#include "Vector.h"

class Ship;
class SolarSystem;
class ShipInterior;
class SoundSystem;
class Menu;
struct GLFONT;

enum {
	PLAYER_PILOTING = 1,
	PLAYER_WALKING = 2,
	PLAYER_MAP = 3,
	PLAYER_PANEL = 4
};

// Camera modes while piloting.
enum { CAMERA_COCKPIT = 0, CAMERA_FRAMED = 1, CAMERA_CHASE = 2 };

// Which level the editor works on.
enum {
	VIEW_SPACE = 1,
	VIEW_INTERIOR = 2,
	VIEW_MISSION_MAP = 3
};

enum {
	KEY_FORWARD = 0, KEY_BACK, KEY_STRAFE_LEFT, KEY_STRAFE_RIGHT, KEY_ROLL_LEFT, KEY_ROLL_RIGHT,
	KEY_PITCH_UP, KEY_PITCH_DOWN, KEY_TURN_LEFT, KEY_TURN_RIGHT, KEY_FIRE, KEY_HAND_FIRE, KEY_MISSILE,
	KEY_BOOST, KEY_COUNT
};

// One participant of the running game: the local player, or a remote one.
class Player {
public:
	int mode;						// PLAYER_PILOTING .. PLAYER_PANEL
	int kills;						// kills credited to this participant
	unsigned char keys[KEY_COUNT];	// action-key slots, 1 held
	int holdCounters[KEY_COUNT];	// ticks each slot has been held
	Ship* ship;						// ship piloted or stood in; not owned
	Body body;						// first-person body
	int playerId;					// server slot, -1 offline
	char name[52];					// participant name
	Vector mapCamera;				// mission-map camera
	Vector mapCameraTarget;
	SoundSystem* sound;				// audio service
	SolarSystem* level;				// the space level
	ShipInterior* interior;			// the interior level
	GLFONT* mainFont;
	GLFONT* menuFont;
	Vector turretReturnPos;			// body position kept when a turret is boarded
	float mouseSensitivity;			// mouse-delta scale (settings)
	Menu* menu;						// the game's menu
	unsigned char cameraMode;		// CAMERA_COCKPIT, CAMERA_FRAMED, CAMERA_CHASE
	// Set by the key and mouse routing; the HUD and the controls read them.
	unsigned char missilesArmed = 1;	// missile lock-on runs
	char hintText[103] = "";		// one-line HUD hint
	int hintAge = 100;				// frames since hintText was set
	int steeringSource = 2;			// last steering input: 1 mouse, 2 keyboard
	int scoreFlashTimer = 0;		// frames left of the faction-score panel

	Player();
	void setLevel(SolarSystem* s, ShipInterior* i);
	void init(SolarSystem* s, GLFONT* mainFont, GLFONT* menuFont);
	void SetShip(Ship* s);
	void update();
	void mouseCursor();
	void check_for_movement();
	void check_editor_movement();
	int getEditorMode() const;
};

#endif
