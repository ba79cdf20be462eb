#ifndef TALVOK_GAME_H
#define TALVOK_GAME_H

#include "Menu.h"
#include "MultiplayerProgress.h"
#include "Settings.h"
#include "ShipInterior.h"
#include "SolarSystem.h"
#include "SoundSystem.h"
#include "glfont.h"
#include "particleEffect.h"
#include "player.h"

class wxSocketClient;
class gravityWell;
class NetLink;
class NetFrame;
class ShipData;
class ShipList;
class AreaSetup;
class LevelMarker;
class Light;
class lightBloom;

enum { MESSAGE_LINES = 10, MESSAGE_LENGTH = 255, MAX_REMOTE_PLAYERS = 16, PARTICLE_EFFECTS = 15 };

enum {
	OVERLAY_NONE = 0,
	OVERLAY_SCORE = 1,
	OVERLAY_INVENTORY = 2,
	OVERLAY_WELL_INSET = 3,
	OVERLAY_WELL_FULL = 4
};

// missionState: 0 running; above 0 the end screen counting down; below 0 a
// countdown counting up to 0.
enum {
	MISSION_IDLE = 0,
	MISSION_OVER = 1000,				// ended: the end screen decides on its next frame
	MISSION_SUCCESS_FRAMES = 400,		// success screen, counted down to 1
	MISSION_FAILURE_FRAMES = 10000,		// failure screen, counted down to 1
	MISSION_COUNTDOWN = -1900,			// started by a trigger
	MISSION_BOMB_COUNTDOWN = -500		// started by arming a bomb
};

// What one step of the mission machine did (Game::stepMission).
enum {
	MISSION_STEP_NONE = 0,				// nothing running
	MISSION_STEP_END_SCREEN = 1,		// an end screen is showing
	MISSION_STEP_COUNTDOWN = 2,			// a countdown is running
	MISSION_STEP_TO_MAP = 3,			// left the end screen for the map
	MISSION_STEP_TO_CREDITS = 4			// left the end screen for the credits
};

const int INTRO_FRAMES = 2050;			// the intro scrolls this long, then the map
const int CREDITS_FRAMES = 2100;		// the credits, likewise

// The one object that owns the running game: both levels, the local
// player, the menu, the audio service and the state the canvas, the menus
// and the network client share.
class Game {
public:
	char (*messageLines)[MESSAGE_LENGTH];	// message-log lines
	int* messageColours;					// per line: 0 green, non-zero blue
	wxSocketClient* socket;					// the frame's socket once connected
	unsigned int splashTexture;				// splash picture
	unsigned int whiteBoxTexture;			// plain white texture
	unsigned int* glowTexture;				// "Textures/HardGlow2.bmp"
	int messageCount;						// lines in the log
	GLFONT mainFont;						// "Textures/Promethian.glf"
	GLFONT menuFont;						// "Textures/whiterabbit"
	int messageTimer;						// ticks until the oldest line drops
	int deathsTold;							// player deaths the log has named
	int cursorBlink;						// chat-line cursor blink counter
	bool menuReady;							// stage 1 has run
	bool splashReady;						// stage 0 has run
	int menuMouseX;							// pointer position for the menu
	int menuMouseY;
	int netTick;							// network tick
	bool playStarted;						// stage 2 or 4 has run
	Player* remotePlayers[MAX_REMOTE_PLAYERS];	// by server player id
	int remotePlayerCount;					// slots in use
	float version;							// game version shown in the menu
	bool online;							// placed in an area by the server
	int viewWidth;							// drawing size
	int viewHeight;
	ShipInterior interior;					// the walkable interior level
	SolarSystem solarSystem;				// the space level and mission map
	Player player;							// the local participant
	Menu menu;								// the in-game menu
	SoundSystem sound;						// the audio service
	bool chatActive;						// the chat line is open
	unsigned char overlay;					// OVERLAY_ value shown
	char chatText[MESSAGE_LENGTH];			// chat line being typed
	bool editorActive;						// the editor is on
	bool menuVisible;						// the in-game menu is open
	bool fourViewports;						// the editor shows four views
	int* gameModePtr;						// address of gameMode
	particleEffect particleEffects[PARTICLE_EFFECTS];
	int missionState;						// mission state and end-screen counter
	int missionNode;						// mission-map node of the mission
	int difficulty;							// DIFF_ROOKIE .. DIFF_ACE
	float FOV;								// vertical field of view, degrees
	int fullscreen;							// full-screen setting
	gravityWell* currentWell;				// area the player is in
	gravityWell* targetWell;				// jump target
	gravityWell* wells;						// areas sent by the server
	unsigned char musicState;				// area music
	unsigned char lastHostility;			// hostility of the previous area
	bool (*loadPump)(void* data);			// lets the window answer between loading steps; null headless
	void* loadPumpData;						// handed to loadPump
	bool loadCancelled;						// loadPump said stop: the window is closing
	Ship* missionShip;						// the ship loadMission gave the player; Continue flies it again
	bool missionSuccess;					// the end screen being shown is a success
	bool endScreenOpen;						// an end screen is counting down
	int endScreenFrames;					// its frames left
	unsigned char mpProgressKnown[MP_PROGRESS_MAX_BYTES];	// roster and scores as last loaded or saved
	int mpProgressKnownSize = 0;			// bytes in mpProgressKnown, 0 before the first load or save
	NetLink* net;							// the connection frames go out on; null offline

	Game();
	~Game();

	void Initialize(int stage);
	bool isInitialized(int stage) const;
	void Init(wxSocketClient* socket, int* gameModeAddress);
	// Loading code calls this between its steps (whole files, models,
	// sounds): it hands the toolkit a moment to paint and take a close
	// request, through loadPump, and is cheap enough to call often. It
	// returns false once loading should stop (the window is closing); the
	// loader then returns at once. A step must not keep GL matrix state
	// across the call: a paint may run inside it.
	bool pumpEvents();
	void Update();
	void CheckForInput();
	void Draw();
	void setWH(int width, int height);
	void initSplash();
	void drawSplash();
	void drawMenu();
	void DrawMissionMap();
	void drawInitialBriefing();
	void drawMissionBriefing();
	void drawCredits();
	void drawScreen(int mode);			// the screen a paint shows in `mode` (MODE_MENU .. MODE_CREDITS)
	void drawBriefingBackground(int withEffects);
	void drawTextScreen(GLFONT* font, int frames);
	bool stepTextScreen(int frames);		// one frame of the intro or credits; true when it ended
	void initializeMission(int stage);
	void loadMission(const char* path);
	int spawnShip(int id, int index);
	void loadMap();

	// Message log.
	void PrintMessage(const char* text, int blue = 0);
	void FadeMessage();
	void DrawMessage();
	void drawScore();
	void drawInventory();

	// Mission end (game/MissionEnd.cpp). stepMission runs one frame of the
	// mission counter (the message layer calls it once per drawn frame
	// while offline) and returns a MISSION_STEP_ value.
	int stepMission();
	bool missionSucceeded();
	static void missionClockText(int state, char* out, int size);
	const char* difficultyName() const;
	void nextDifficulty();

	// Campaign flow (game/GameCampaign.cpp).
	void startNewGame();
	void continueMission();
	Ship* continueShip();
	void launchBriefing();
	static const char* musicForNode(int node);
	static const char* shipForNode(int node);
	static bool isLaunchLabel(const char* label);

	// Settings (cfg/cfg.txt).
	void LoadSettings();
	void SaveSettings();
	const char* settingsPath() const { return "cfg/cfg.txt"; }
	Settings currentSettings() const;
	void applySettings(const Settings& s);

	// Scene composition (GameScene.cpp).
	void drawGameScene();
	void DrawInterior();
	void DrawScene(int withOwnShip);
	void drawMenuBackground();
	void setupOrtho();

	// Editor pass-throughs (editor/GameEditor.cpp).
	void drawEditorScene();
	bool checkForToolbarUpdate();
	void editorSwitch();
	int getMode();
	void AddGun(int exhaust);
	Ship* AddShip(const char* path, int atOrigin);
	void calculateMarkerBounds();
	void camera_wheel(float amount);
	void checkForMouseClick(int x, int y);
	void Copy();
	void Delete();
	void Flip();
	void forceDock();
	void hideSelected();
	void Jump();
	void makeLadder();
	void modifyViewportMouse(int* x, int* y);
	void Paste();
	void processMouseDrag(int dx, int dy, int x, int y);
	void set_angle_x(float delta);
	void set_angle_y(float delta);
	void switchDrawParent();
	void switchViewPorts();
	void editorHover(int x, int y);			// tool hover and the end of a rubber band
	void applyEditorCamera();				// identity, then the camera of the view
	bool spaceView();						// the view edits the space level
	EditorLevel* editedLevel();				// the level the view's selection lives in
	void DrawSceneEditor();
	void DrawOrthoEditor();
	void setToolType(int t);
	void setSelectType(int t);
	bool Save(const char* path);
	void Load(const char* path);
	void AddBillboard(const char* path);
	void AddNode();
	void AddPlanet(const char* path);
	bool SaveShip(const char* path);
	void AddLight(int kind);
	void AddDockingStation(const char* path);
	void setInteriorParent(const char* path);
	void AddPlatform(int index);
	bool LoadPlatform(const char* path);
	void scaleLevel(float factor);
	void recalculateObject();
	LevelMarker* getSelectedMarker();
	GameBase* getSelected();
	Ship* getSelectedShip();
	Light* getSelectedLight();
	lightBloom* getSelectedBloom();

	// Keyboard and menu helpers (game/GameInput.cpp).
	int toggleMenu();
	void keyPress(int slot, bool down);
	void addChar(int keyCode);				// Shift queried from the toolkit
	void addChar(int keyCode, bool shift);
	void removeChar();
	void switchCursor();
	void switchScore();
	void setMouse(int x, int y);
	int checkForMenuClick();
	void applyMenuSlider(int id, float value);
	// The menu commands that change only game state; the driver
	// capabilities gate the render toggles. Returns false for ids it
	// does not handle.
	bool runMenuCommand(int id, bool hasOcclusionQuery, bool hasShaderObjects);
	void nextCameraMode();
	void cycleMouseMode();
	bool toggleWellMap(bool connected);
	void toggleInventory();
	void switchWeapon(int digit);
	void targetNextShip();
	void clearAimCursor();
	void editorBonus();
	void connectFail();

	// Play, campaign and area-map hooks reached from the input routing
	// (game/GameInput.cpp until their subsystems fill them in).
	void checkForMouseHover(int x, int y);
	void contextAction();
	void pilotSwitch();
	void processMouseLook(int dx, int dy);
	void checkForMapClick(int x, int y, bool leftPress);
	int findWellOver();
	gravityWell* findWell(int index);		// null outside the list
	bool areWellsConnected(gravityWell* from, gravityWell* to);
	void startWellTrip();
	// Gravity-well map (game/GravityWell.cpp; drawing in GravityWellDraw.cpp).
	gravityWell* addWell(float x, float y, float z, float radius);	// null when one lies within 0.01
	void connectWell(gravityWell* a, gravityWell* b);	// a link already there is not added again
	int getWellNum(const gravityWell* w);	// -1 when not in the list
	void clearWells();						// also forgets currentWell and targetWell
	void checkForWellHover(int x, int y);	// pointer in window pixels from the top left
	bool wellMapShipPos(Vector* out);		// the own ship on the map, false without one
	int checkWellArrival();					// index of the target once passed, else -1
	void drawWellMap(int mode);				// 1 inset, 2 full window
	// Multiplayer progress file (game/MultiplayerProgress.cpp). Save on
	// every end of a connection; load on Connect, which keeps unsaved
	// roster or score changes instead of reading the file over them.
	bool saveMultiplayerProgress();
	void loadMultiplayerProgress();
	bool multiplayerProgressUnsaved();
	bool playerShipDestroyed();

	// Multiplayer client (game/GameNet.cpp). The handlers of server frames
	// return false for a frame they dropped (a bad slot, count or value).
	void setSocket(wxSocketClient* s);
	void connect();
	void sendFrame(const NetFrame& frame);
	void sendFull();
	void sendPilotingInfo(int piloting);
	void sendBoard(int shipId);
	void sendDock();
	void sendPlayerKilled(int killer);		// the local body was shot by slot killer
	void sendShipChoice(int index);			// shop ship chosen: 0 Aphex, 1 Eris
	void writeShipData(ShipData& record, const Ship* ship);
	void readShipData(const ShipData& record, Ship* ship);
	bool readFull(const NetFrame& frame);
	bool readBody(const NetFrame& frame);
	bool syncPiloting(const NetFrame& frame);
	void syncShips();
	int findAttackingPlayerNum();
	bool readShipList(const ShipList& list);
	bool deleteNetShip(int id);
	bool addPlayer(const NetFrame& frame);
	void setupArea(const AreaSetup& area);
	void chooseAreaMusic(int useSun);
	bool removePlayer(int slot);
	void deleteRemotePlayer(int slot);
	void removeRemotePlayers();
	bool plusPlayer(int slot);
	bool plusPlayer(const NetFrame& frame);
	bool addPlayers(const NetFrame& frame);
	bool delPlayer(const NetFrame& frame);
	bool readNetDock(const NetFrame& frame);
	bool destroyShip(int id, int killer);
	bool spawnPlayer(const NetFrame& frame);
	void spawnShip(Ship* ship, Ship* carrier);
	void creditKill(int killer);
	void setPlayerShipNames();
	bool readWells(const NetFrame& frame);
	void wellsAnswer(const NetFrame& wells, NetFrame& answer);
	Player* remotePlayerAt(int slot);		// null for an empty, invalid or own slot
	Player* participantAt(int slot);		// the local player for its own slot
};

// The ship definition file of a ship-list type, null outside 0-16.
const char* netShipFile(int type);
// Ticks a received state is predicted forward: now - sender, within 0-60.
int netPredictAge(int now, int senderTick);

extern Game game;

#endif
