#ifndef TALVOK_EDITORLEVEL_H
#define TALVOK_EDITORLEVEL_H

#include "Model.h"
#include "Vector.h"
#include "lists.h"

class GameBase;
class Light;
class CollisionStructure;

enum {
	TOOL_MOVE = 1,
	TOOL_SCALE = 2,
	TOOL_TEXTURE_SCALE = 3,
	TOOL_ROTATE = 4
};

// Number of GL light slots the levels bind lights to.
const int NEAREST_LIGHT_COUNT = 7;

// Common base of the space level and the ship interior: the editor's
// selection lists and tool, the light list and the collision-mesh cache.
class EditorLevel {
public:
	int viewWidth;		// drawing size, written by Game::setWH
	int viewHeight;
	GameBase* selected;	// object the panel, tool, delete and copy work on
	GameBase* picked;	// nearest hit so far during one pick
	GameBase* lastPicked;	// selection after the previous click
	int toolType;		// TOOL_*
	bool selectionBoxActive;	// a rubber-band box is being dragged
	Vector boxStart;	// window corner where the band started (y up)
	Vector boxEnd;		// current window corner of the band
	float toolSize;		// length of the tool's handles in world units
	bool hoverX;		// mouse over the x handle
	bool hoverY;		// over the y handle
	bool hoverZ;		// over the z handle
	bool hoverCentre;	// over the tool's centre
	Vector toolPos;		// world position of the tool
	int toolScreen[12];	// window x, y, z of the centre, then of the x, y, z handle ends
	bool toolUpdatePending;	// the property panel must be refreshed
	Model fireballModel;	// "Models/FireBall.obj", drawn by the markers
	Model markerDiskModel;	// "Models/marker_disk.obj", drawn by the markers
	unsigned int* fireTexture;	// "Textures/FireWhite.png"
	float markerScale;	// pulsing extra scale of the marker disk
	float fieldScroll;	// texture scroll of animated fields
	objectList* selection;	// head of the multi-selection list
	collisionModelList* collisionModels;	// head of the collision-mesh cache
	int lightCount;		// lights in the level list
	Light* lights;		// head of the level's light list
	Light* lightCursor;	// iteration cursor over the light list
	Light* nearestLights[NEAREST_LIGHT_COUNT];	// chosen lights, nearest first
	unsigned int* lightIcon;	// "Textures/fxlighticon.png"
	float degToRad;		// degrees to radians for drawCircle

	EditorLevel();
	virtual ~EditorLevel();
	EditorLevel(const EditorLevel&) = delete;
	EditorLevel& operator=(const EditorLevel&) = delete;

	virtual void MovePlatform(int handle, int dx, int dy) {}

	void Init();
	void Destroy();
	CollisionStructure* loadCollisionModel(const char* path);
	CollisionStructure* findCollisionModelInList(const char* path);
	CollisionStructure* addCollisionModel(const char* path);
	void getNearestLights(Vector eye, Vector dir);
	void deleteObjectList(objectList** list);
	bool objectInList(objectList* list, GameBase* o);
	void addToObjectList(objectList** list, GameBase* o);
	void deleteFromObjectList(objectList** list, GameBase* o);
	int countObjectsInList(objectList* list);
	objectList* findObjectInList(objectList** list, GameBase* o);
	void calculateToolPosition();
	bool pullToolUpdate();
	// An animated force field: the box min..max around offset, textured
	// with fireTexture scrolling by fieldScroll, in the current colour
	// (EditorLevelDraw.cpp). Nothing without the texture.
	void DrawField(Vector offset, Vector min, Vector max);
	int min(int a, int b) const { return (a < b) ? a : b; }
	int max(int a, int b) const { return (a > b) ? a : b; }
};

#endif
