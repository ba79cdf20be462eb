#ifndef TALVOK_SHIPINTERIOR_H
#define TALVOK_SHIPINTERIOR_H

#include "EditorLevel.h"
#include "GameBase.h"
#include "InteriorFile.h"
#include "LevelMarker.h"
#include "Light.h"
#include "Platform.h"
#include "Vector.h"
#include "glfont.h"
#include "lists.h"

class SoundSystem;
class Menu;
class Body;
class Enemy;
class ShipInterior;
class Model;
class MD2Model;
class wxSocketBase;

enum {
	PANEL_LOG = 0,		// wall panels show the log pages
	PANEL_SHOP = 1		// wall panels show the ship shop
};

enum {
	PICKUP_PLAIN = 0,
	PICKUP_ITEM = 1,
	PICKUP_PLASMA_AMMO = 2,
	PICKUP_PLASMA_GUN = 3,
	PICKUP_HEALTH = 4,
	PICKUP_CHAINGUN_AMMO = 5,
	PICKUP_CHAINGUN = 6,
	PICKUP_BOMB = 8
};

// The multiplayer character the ship shop trades for, as the game hands it
// over: its faction's score, the score the HUD shows, the ship it flies and
// the shop ships it owns (0 Aphex, 1 Eris).
struct ShopAccount {
	int* score = nullptr;
	float* displayedScore = nullptr;
	unsigned char* shipType = nullptr;
	unsigned char* owns[2] = {nullptr, nullptr};
};

// Shop prices.
const int SHOP_PRICE = 100000;
const int SHOP_RESALE = 50000;
// How near the body must stand to a wall panel or bomb site to use it.
const float PANEL_REACH = 5.0f;

// Node of the list of remote players' bodies standing in the interior.
class BodyList {
public:
	BodyList* next;		// null at the tail
	Body* body;		// not owned

	BodyList() : next(nullptr), body(nullptr) {}
};

// What the enemies' share of the tick asks of the walking side: the hand
// weapons' bullet test and the body's damage. Every interior starts with
// the local body's (ShipInterior::bodyShotHitsEnemy, bodyTakesEnemyShot);
// tests put in their own. A hook left null is skipped (no hand weapon can
// hit, and enemy hits on the body are not applied).
struct EnemyTickHooks {
	// The local body's current weapon's bullets hit this (living) enemy
	// this tick; at most one bullet bursts on it.
	bool (*bodyShotHits)(ShipInterior* interior, Enemy* enemy) = nullptr;
	// One enemy bullet reached the local body: take amount hit points.
	void (*bodyDamaged)(ShipInterior* interior, int amount) = nullptr;
};

// An enemy line of the level file, kept so a save writes it back; the
// enemies themselves are built from it. The editor picks and moves it as a
// spawn point: its pos is the record's position.
class InteriorEnemySpawn : public GameBase {
public:
	InteriorEnemyRecord record;	// file and turret side; record.pos is kept by toFile
	InteriorEnemySpawn* next;
	// The editor's copy of the enemy this line places, loaded from the
	// record's file when the editor first needs it (ShipInterior::
	// enemyDefinition); never ticked, owned, freed with the spawn. Its
	// markers are what "Save Enemy" writes; play never sees them.
	Enemy* definition;

	InteriorEnemySpawn();
	~InteriorEnemySpawn();
	InteriorEnemySpawn(const InteriorEnemySpawn&) = delete;
	InteriorEnemySpawn& operator=(const InteriorEnemySpawn&) = delete;
};

// Select types of the interior editor.
enum {
	ISEL_ALL = 0,
	ISEL_PLATFORMS = 1,
	ISEL_LIGHTS = 2,
	ISEL_BLOOMS = 3,
	ISEL_MARKERS = 4,
	ISEL_PICKUPS = 5,
	ISEL_ENEMIES = 6
};

// The one walkable interior level; every ship or station interior is
// loaded into it in turn, and each load empties it first.
class ShipInterior : public EditorLevel {
public:
	// Level content (emptied by Destroy, filled by Load and the editor).
	Platform* platforms;		// static geometry, linked through next
	Platform* platformCursor;	// walks of drawing, saving, bounds, editing
	Platform* collisionCursor;	// walks of collision and the selected-platform lookup
	Platform* copiedPlatform;	// editor: platform found for paste
	Model** levelModels;		// INTERIOR_MODEL_SLOTS entries; slot i drawn by platforms of modelIndex i
	char** levelModelNames;		// slot i's path, an INTERIOR_NAME_SIZE buffer per used slot
	int modelCount;			// slots in use, 0 .. INTERIOR_MODEL_SLOTS
	GameBase pilotMarker;		// pilot seat; scale is its half-extent
	GameBase exitMarker;		// where a body leaving a docked ship is put
	LevelMarker* dockingAreas;	// docking bays inside the interior (offset, half-extent scale)
	LevelMarker* dockingCursor;
	lightBloom* blooms;		// glow sprites
	lightBloom* bloomCursor;	// after an add, the new bloom
	lightBloom* copiedBloom;	// editor: bloom found for paste
	int bloomCount;
	pickUp* pickups;		// collectible items
	pickUp* pickupCursor;
	modelList* pickupModels;	// cache of pickup models by path
	InteriorEnemySpawn* enemySpawns;	// the level's enemy lines, in file order; the editor edits these
	Enemy* enemies;			// live boarders built from enemySpawns, linked through next; owned
	Enemy* enemyCursor;		// after a spawn, the new enemy
	playerBase* enemyTarget;	// what the enemies hunt: the local body unless set otherwise
	EnemyTickHooks enemyHooks;
	// Fills the shop's account from the game's selected character; false
	// (or null) when there is none: the shop then shows no deal.
	bool (*shopAccount)(ShipInterior* interior, ShopAccount* out);
	int (*enemyRandom)();		// random source handed to new enemies (rand)
	objectList* panels;		// wall-panel platforms, collected at each load
	BodyList* bodyList;		// remote players' bodies in this interior
	BodyList* bodyCursor;
	Vector boundsMin, boundsMax;	// union of the platforms' world boxes
	int flipped;			// the hull overlay is turned 90 degrees about y
	char parentShipModel[INTERIOR_PARENT_SIZE];	// hull overlay shown in the editor
	Model* parentModel;		// the loaded overlay, null when none
	bool drawParent;		// the editor draws the overlay
	unsigned char panelKind;	// PANEL_LOG or PANEL_SHOP
	char logPages[INTERIOR_LOG_PAGES][INTERIOR_LOG_LINES][INTERIOR_LOG_LINE_SIZE];
	int pageCount;			// log pages, 0 .. INTERIOR_LOG_PAGES
	int pageIndex;			// current page (or shop ship), 0 .. pageCount
	unsigned char shopOption;	// highlighted shop option
	unsigned char shopDetail;	// the shop shows a ship's detail page
	Model* shopShipModels[2];	// "Models/Aphex.obj" and "Models/Eris.obj", kept for the run
	int selectType;			// editor pick filter
	objectList* clipboard;		// editor copy of the selection

	// Shared resources, set once by Init.
	unsigned int glowTexture;	// blooms, shop power bars
	unsigned int* explosionTexture1;
	unsigned int* explosionTexture3;
	unsigned int* panelTexture;	// marks wall-panel materials; panels are drawn into it
	unsigned int* panelScreenTextures[3];	// the space level's cockpit screens
	unsigned int* enemyFireTexture;	// enemy beams ("Textures/FireWhite.png")
	unsigned int* enemyShieldTexture;	// enemy shield glow ("Textures/ether.bmp")
	GLFONT font;			// "Textures/whiterabbit" under name 783
	bool fontLoaded;
	MD2Model* heroModel;		// "Models/hero.md2", the remote crew's figure; empty when unreadable
	unsigned int heroSkin;		// "Models/texture.jpg"; 0 when missing
	int heroHandVertex;		// triangle where the figure holds its weapon

	// Links and shared state.
	Body* body;			// the local player's body, set by every Load
	SoundSystem* sound;
	int* missionState;		// set to MISSION_OVER when the body dies
	int* difficulty;		// DIFF_ value of the game
	Menu* menu;			// set by Game::Init
	wxSocketBase* socket;		// the client socket, null offline
	int painVoiceTimer;		// ticks until the next pain voice
	unsigned int framesDrawn;	// frames of Draw so far (wraps)
	unsigned int shopScreenFrame;	// framesDrawn when the tick last drew the shop screen
	Vector rayHitPoint;		// hit point of the last checkForRayCollision

	ShipInterior();
	~ShipInterior();
	ShipInterior(const ShipInterior&) = delete;
	ShipInterior& operator=(const ShipInterior&) = delete;

	void Init(unsigned int* screen1, unsigned int* screen2, unsigned int* screen3, SoundSystem* s,
	          int* missionState, int* difficulty);
	// Empties the level for the next load; returns the object.
	ShipInterior* Destroy();

	// Pickup-model cache.
	Model* loadModel(const char* path);
	Model* findModelInList(const char* path);
	Model* addModel(const char* path);

	// Content (ShipInterior.cpp). AddPlatform draws slot index - 1 and
	// returns null when no such slot is loaded.
	Platform* AddPlatform(int index, Vector scale, Vector rotation);
	pickUp* AddPickup(const char* modelFile);
	// Editor import of an OBJ as a new platform; true when a model slot was
	// added (the caller then lists it in "Levels/platformList.txt"). A
	// refused or failed import says why in *why (may be null).
	bool LoadPlatform(const char* path, const char** why = nullptr);
	// A spawn point for the enemy file at the editor place point.
	InteriorEnemySpawn* AddEnemy(const char* enemyFile);
	void setInteriorParent(const char* path);
	void calculateBounds();
	void addDockingMarker(Vector pos, Vector size);
	// Cuts the docking bays of a capital ship's definition out of its hull
	// and writes them as Models/docking_station1.obj and .mtl; the bays
	// also become docking areas of this interior. False when the ship file
	// did not open or a model file could not be written.
	bool loadDockingMarkers(const char* shipFile);
	bool isPointInsideDockingArea(const LevelMarker* area, Vector p) const;
	// Where the editor puts new objects: 10 units ahead of its camera.
	Vector editorPlacePoint() const;

	// The level file (ShipInteriorFile.cpp).
	void Load(const char* path, Body* body, const char* shipModelPath, int useExitMarker);
	void Load(const char* path, Body* body, const char* shipModelPath, Vector at);
	// Parses text already read (Load's second half; tests and the fuzzer).
	void LoadFromText(const char* text, size_t len, Body* body, const char* shipModelPath, int useExitMarker);
	// Through a temporary file and a rename; false when nothing was written.
	bool Save(const char* path);
	// The live level as file records.
	void toFile(InteriorFile* out) const;
	void initPlayer(const char* path, Body* body);

	// Enemies (ShipInteriorEnemies.cpp). The live boarders are built from
	// the spawn records at each load. spawnEnemy appends one built from
	// r's file at r's place, aimed at enemyTarget (the body when null);
	// spawnEnemies rebuilds them all from enemySpawns.
	Enemy* spawnEnemy(const InteriorEnemyRecord& r);
	void spawnEnemies();
	void destroyEnemies();
	// The hooks every interior starts with: the local body's current
	// weapon's bullets against the enemy, and the local body's damage.
	static bool bodyShotHitsEnemy(ShipInterior* interior, Enemy* enemy);
	static void bodyTakesEnemyShot(ShipInterior* interior, int amount);
	// Writes the definition of the selected spawn's enemy, with the
	// markers the editor gave it, in order; false when no spawn is
	// selected or the file could not be written.
	bool SaveEnemy(const char* path);
	// The spawn's editor definition (loaded on first use), standing at the
	// spawn as a placed enemy would, its markers' world positions (pos and
	// homePos) refreshed from their offsets. Null for a null spawn.
	Enemy* enemyDefinition(InteriorEnemySpawn* s);
	// The definition whose gun or exhaust markers hold o (only loaded
	// definitions are searched), its spawn in *spawn and in *gun whether o
	// is a gun marker; null when o is no enemy marker.
	Enemy* enemyMarkerOwner(const GameBase* o, InteriorEnemySpawn** spawn = nullptr, bool* gun = nullptr);
	// Appends a marker to a definition. The array is reallocated: every
	// editor reference into the old one (selection, clipboard, picks) is
	// moved to the new one. Returns the new marker (null when full).
	LevelMarker* addEnemyGunMarker(Enemy* e, Vector position, Vector shape, const char* name);
	LevelMarker* addEnemyExhaustMarker(Enemy* e, Vector position, Vector scale, Vector rotation);
	// "Add Gun Marker" (exhaust 0) and "Add Exhaust Marker" (exhaust 1) on
	// the selected spawn's enemy: at its origin, size (1,1,1); false, and
	// nothing added, without a selected spawn.
	bool addMarkerToSelectedEnemy(int exhaust);
	// After a marker's world position was moved or typed: its offset in the
	// enemy's frame follows. Nothing for anything but an enemy marker.
	void enemyMarkerMoved(GameBase* o);
	// Lets go of every marker of the spawn's definition (before it is freed).
	void forgetEnemyDefinition(InteriorEnemySpawn* s);
	// Hit points one hand-weapon hit takes off an enemy, and one enemy
	// bullet off the body, at the game's difficulty.
	int bodyShotDamage() const;
	int enemyShotDamage() const;
	// Living enemies.
	int aliveEnemyCount() const;

	// The tick (ShipInteriorUpdate.cpp).
	void Update(bool editing);
	void updateEnemies();
	void SetPiloting(int capitalSeat);
	void InitPiloting();
	// The pickup collection of the tick, for the local body.
	void updatePickups();

	// Drawing and lights (ShipInteriorDraw.cpp).
	void Draw();
	void setLights(int relative);
	void getNearestLights();
	void getNearestEditorLights();
	void AddLight(int kind);
	void drawBody(BodyList* node);
	// Adding a body already in the list changes nothing: a repeated crew
	// announcement must not draw or step it twice.
	void addBodyToList(Body* b);
	void deleteBodyFromList(Body* b);
	bool hasBody(const Body* b) const;
	// Loads the crew figure (headless; Init adds its skin).
	void loadHeroModel(const char* path);
	void playSound(int effectId, float volume, Vector position);
	void playSound(unsigned int source, float volume, Vector position);
	// Volume of a sound at position as heard by the local body.
	float soundVolume(float volume, Vector position) const;

	// Collision and rays (ShipInteriorCollision.cpp).
	void checkForCollision(playerBase* mover);
	float checkForRayCollision(Vector start, Vector end);
	bool checkForRayVisibility(Vector start, Vector end);
	int getNearestDockingIndex(Vector point);
	Vector checkNearestCollision(Vector start, Vector end);
	Vector getLevelPosition(Vector v) const;
	Vector getAbsolutePosition(Vector v) const;

	// Panels, bombs and the weapon part of the save slots
	// (ShipInteriorPanels.cpp).
	Platform* isNearPanel();
	pickUp* isNearBomb();
	// A panel key (PANEL_KEY_ action of the game's input), then a redraw.
	void turnPage(int action);
	// The shop's select: buy, sell or fly ship pageIndex.
	void shopSelect();
	// Renders the panel screen into panelTexture (needs a GL context; does
	// nothing without one). Draws in the current frame buffer and leaves it
	// cleared black; every other piece of GL state is left as it was.
	void drawTextures();
	void drawPowerLevel(float level);
	// The square of the window the panel screen is drawn in and copied
	// from: at most 512 pixels, never outside the window.
	int panelScreenSize() const;
	// Whether this tick redraws the shop screen: a shop level whose first
	// panel was seen in the last frame, while the editor is off, once for
	// each frame drawn (ticks caught up between two frames draw it once).
	bool shopScreenDue(bool editing) const;
	// Reads the weapon lines of a save slot into the local body; false
	// when the file did not open.
	bool loadProgress(const char* path);
	// Appends the weapon lines to the slot; false when not written.
	bool saveProgress(const char* path);

	// Editing (ShipInteriorEditor.cpp). The click and band entry points
	// are EditorLevel's.
	void pickRay(Vector start, Vector end) override;
	void boxSelect(const EditorView& view) override;
	bool boxSelected(const EditorView& view, GameBase* object) override;
	bool bandCornerCounts(const GameBase* object, Vector corner) const override;
	bool checkIfSelected(GameBase* object);
	void setSelectType(int t);
	void moveToolOnList(int handle, int dx, int dy);
	void MovePlatform(int handle, int dx, int dy) override;
	void Copy();
	void Paste();
	void CopyObject();
	void PasteObject();
	void Delete();
	void Flip();
	void scaleLevel(float factor);
	void recalculatePlatform();
	void hideSelected();
	void toggleDrawParent();
	void toggleLadder();
	Platform* getSelectedPlatform();
	Light* getSelectedLight();
	lightBloom* getSelectedBloom();
	pickUp* getSelectedPickup();
	InteriorEnemySpawn* getSelectedEnemy();
	// Lets go of o everywhere the editor and the light slots may hold it.
	void forgetEdited(const GameBase* o);
	// The pickup's or platform's world box after it moved or changed.
	void refreshWorldBox(GameBase* o);

	// Editor drawing (ShipInteriorEditorDraw.cpp).
	void DrawEditor();
	void drawTool(Vector cameraPos);
	void drawEnemyMarkers();

private:
	void applyFile(const InteriorFile& f, bool writeModelList);
	void freeModelSlots();
};

// A textured square of half-size s at a point, turned to the viewer by a
// sprite matrix (blooms, and the editor's icons).
void facingQuad(Vector at, float s, const float face[16]);

#endif
