#ifndef TALVOK_PLAYER_H
#define TALVOK_PLAYER_H

#include "Body.h"
#include "Hud.h"
#include "Vector.h"

class Ship;
class SolarSystem;
class ShipInterior;
class SoundSystem;
class Menu;
class GameBase;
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
// player.cpp: life, views and the per-tick step; PlayerControls.cpp: keys
// and mouse; PlayerPiloting.cpp: seat, boarding and docking; HudDraw.cpp:
// the cockpit HUD.
class Player {
public:
	int mode;						// PLAYER_PILOTING .. PLAYER_PANEL
	int kills;						// kills credited to this participant
	unsigned char keys[KEY_COUNT];	// action-key slots, 1 held
	int holdCounters[KEY_COUNT];	// ticks each slot has been held
	Ship* ship;						// ship piloted or stood in; not owned
	Hud hud;						// cockpit and chase-view sway
	Body body;						// first-person body
	int playerId;					// server slot, -1 offline
	char name[52];					// participant name
	Vector mapCamera;				// mission-map camera
	Vector mapCameraTarget;
	SoundSystem* sound;				// audio service
	unsigned char fireLatch = 0;	// KEY_FIRE was down on the previous tick
	unsigned char thrusting = 0;	// a thrust key moved a flying ship this tick
	float enginePitch = 0.3f;		// eased engine-loop pitch
	float enginePitchTarget = 0.0f;
	SolarSystem* level;				// the space level
	ShipInterior* interior;			// the interior level
	GLFONT* mainFont;
	GLFONT* menuFont;
	unsigned int* tabKeyTexture = nullptr;	// HUD images; null when missing
	unsigned int* shiftKeyTexture = nullptr;
	unsigned int* healthBarTexture = nullptr;
	unsigned int* shieldBarTexture = nullptr;
	unsigned int* ammoBarTexture = nullptr;
	Vector turretReturnPos;			// body position kept when a turret is boarded
	unsigned char missilesArmed = 1;	// missile lock-on runs
	char hintText[103] = "";		// one-line HUD hint
	int hintAge = 100;				// frames since hintText was set
	float mouseSensitivity;			// mouse-delta scale (settings)
	float cursorAlpha = 0.0f;		// alpha of the HUD mouse cursor
	int steeringSource = 2;			// last steering input: 1 mouse, 2 keyboard
	int scoreFlashTimer = 0;		// frames left of the faction-score panel
	Menu* menu;						// the game's menu
	unsigned char cameraMode;		// CAMERA_COCKPIT, CAMERA_FRAMED, CAMERA_CHASE
	const float* fieldOfView = nullptr;	// the game's FOV (degrees) the aim cursor stays inside; 45 unset

	Player();
	~Player();
	void setLevel(SolarSystem* s, ShipInterior* i);
	void init(SolarSystem* s);
	void init(SolarSystem* s, GLFONT* mainFont, GLFONT* menuFont);
	void SetSound(SoundSystem* s) { sound = s; }
	void SetShip(Ship* s);
	void update();
	int getMode() const { return mode; }
	int getEditorMode() const;

	// Views: each multiplies its transform into the current modelview.
	void apply();					// chase view
	void apply1stPerson();			// the body's eye with the cockpit sway
	void applyShipWindow();			// space through the ship windows
	void applyShipWindowEditor();
	void applyMissionMap();
	void applyEditor();
	Vector getPlacePosition() const;

	// Controls (one tick).
	void check_for_movement();
	void check_editor_movement();
	void mouseCursor();
	void processMouseLook(int dx, int dy);	// one pointer motion, by mouse mode
	void camera_wheel(float d);
	void set_angle_x(float d);
	void set_angle_y(float d);

	// Piloting, boarding and docking.
	void switchPiloting();
	void boardShip(Ship* s);
	void exitShip();
	void dockShip();

	// Cockpit HUD.
	void draw();
	bool proximityCheck(const GameBase* marker) const;
};

#endif
