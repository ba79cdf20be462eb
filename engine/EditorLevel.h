#ifndef TALVOK_EDITORLEVEL_H
#define TALVOK_EDITORLEVEL_H

#include "Model.h"
#include "Vector.h"
#include "lists.h"

class GameBase;
class LevelMarker;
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

// Toolkit key codes the editor reads from the live keyboard state.
enum { EDITOR_KEY_SPACE = 32, EDITOR_KEY_SHIFT = 306 };

// The live state of a key (toolkit key code) for the editor's drags and
// picks; the game sets it, tests replace it. Null reads every key as up.
extern bool (*editorKeyHeld)(int keyCode);
bool editorKeyDown(int keyCode);

// The GL matrices and viewport a pick or a rubber band works with. The
// editor reads them from GL after its camera is applied; tests build them.
class EditorView {
public:
	double model[16];	// modelview, column-major as GL keeps it
	double proj[16];	// projection
	int viewport[4];	// x, y, width, height

	EditorView();
	void readCurrent();	// from the current GL state
	void setPerspective(double fovY, double aspect, double zNear, double zFar);
	void setLookAt(Vector eye, Vector at, Vector up);
	// World point to window point (y from the bottom); false when it cannot
	// be projected.
	bool project(Vector p, double* wx, double* wy, double* wz) const;
	// The pick ray under window point (x, y from the top): the points at
	// depth 0 and depth 1.
	bool ray(int x, int y, Vector* nearPoint, Vector* farPoint) const;
};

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
	float blinkPhase;	// phase of the selection blink, advanced by the editor drawing

	EditorLevel();
	virtual ~EditorLevel();
	EditorLevel(const EditorLevel&) = delete;
	EditorLevel& operator=(const EditorLevel&) = delete;

	// One drag step of the tool on `selected`: handle 1 x, 2 y, 3 z; dx
	// and dy are the scaled mouse movement.
	virtual void MovePlatform(int handle, int dx, int dy);

	// The tool (EditorLevel.cpp for the maths, EditorLevelDraw.cpp for GL).
	void getMoveTool(Vector c);		// projects the tool into toolScreen
	void projectTool(const EditorView& view, Vector c);
	bool CheckForMouseOver(int mx, int my);	// window point, y from the top
	bool hoverTest(int mx, int myFromBottom);	// against toolScreen
	void clearHover() { hoverX = hoverY = hoverZ = hoverCentre = false; }
	bool handleHovered() const { return hoverX || hoverY || hoverZ; }
	void drawMoveTool();
	void drawHalfCircle(int axis);
	void drawCube(float x, float y, float z, float h);
	void drawSelectionBox();
	void drawToolAndBand(float size);
	void DrawMarker(Vector p, float size);
	void DrawMarker(Vector p) { DrawMarker(p, 0.02f); }
	void DrawMarker(Vector p, float size, Vector lo, Vector hi);
	void drawCircle(int step);
	void drawCircle() { drawCircle(20); }
	// Pick step: o's box distance along start..end, kept in *distance and
	// `picked` when it is above 0 and nearer than *distance.
	void checkGameBaseClick(GameBase* o, Vector start, Vector end, float* distance);
	void checkGameBaseClick(GameBase* o, Vector start, Vector end);
	// Lets go of o everywhere the editor may hold it (before o is freed).
	void forgetObject(const GameBase* o);
	// Moves the editor's references into a marker array that was
	// reallocated: n markers of oldArray (already freed, never read) now
	// live at newArray.
	void remapMarkers(const LevelMarker* oldArray, int n, LevelMarker* newArray, objectList* also = nullptr);
	// The editor's band corners in window pixels (y up) and the band test:
	// o is in the band when a corner of its box in front of the eye projects
	// inside it and bandCornerCounts lets that corner count.
	bool bandIsLarge() const;
	bool inBand(const EditorView& view, const GameBase* o) const;
	virtual bool bandCornerCounts(const GameBase* o, Vector corner) const {
		(void)o;
		(void)corner;
		return true;
	}

	// Click picking. The entry points read the GL view; pickRay is each
	// level's own walk over its kinds, framed by beginPick (the selection
	// cleared unless Shift is held; returns the starting distance),
	// considerPick (o kept in `picked` when t is above 0 and nearer) and
	// endPick (a click on the selected object, or on the last pick,
	// toggles it out; anything else becomes the selection).
	void checkForMouseClick(int x, int y);
	void pickAt(const EditorView& view, int x, int y);
	virtual void pickRay(Vector start, Vector end) {
		(void)start;
		(void)end;
	}
	float beginPick();
	bool considerPick(GameBase* o, float t, float* nearest);
	void endPick();

	// The rubber band. boxSelect is each level's walk over its kinds,
	// started by beginBand (false when the band is a click or a handle is
	// held; otherwise the selection is cleared) and fed through bandTake.
	void checkForBoxSelection();
	bool checkForBoxSelected(GameBase* o);
	virtual void boxSelect(const EditorView& view) { (void)view; }
	virtual bool boxSelected(const EditorView& view, GameBase* o) { return inBand(view, o); }
	bool beginBand();
	void bandTake(const EditorView& view, GameBase* o);

	// One drag of the tool over the whole selection with steps already
	// scaled for the modifier keys.
	void moveSelection(int handle, int sx, int sy);

	// The node of a list threaded through `next` that is the selection.
	template <class T> T* selectedIn(T* head) const {
		for (T* n = head; n && selected; n = n->next)
			if (n == selected) return n;
		return nullptr;
	}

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
