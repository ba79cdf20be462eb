/*
 * Editor side of a level: it keeps a cache of collision meshes keyed by path, a linked list of
 * lights, and a linked list of selected objects. EditorView keeps its own modelview, projection
 * and viewport, so gluProject and gluUnProject work from those arrays rather than from live GL
 * state. A pick runs beginPick, then considerPick for each candidate, then endPick. A band
 * selection runs beginBand, then bandTake for each object. projectTool stores the tool's screen
 * points, which hoverTest and MovePlatform then read.
 */
#include <GL/glew.h>

#include "EditorLevel.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <GL/glu.h>

#include <cmath>

#include "CollisionStructure.h"
#include "GameBase.h"
#include "LevelMarker.h"
#include "Light.h"

// Key hook: until it is set, editorKeyDown reports every key as up.
bool (*editorKeyHeld)(int keyCode) = nullptr;

bool editorKeyDown(int keyCode) { return editorKeyHeld && editorKeyHeld(keyCode); }

// Textures are loaded through the same hook as model textures so the level
// base can be built in tests without a GL context.
EditorLevel::EditorLevel()
	: viewWidth(850), viewHeight(650), selected(nullptr), picked(nullptr), lastPicked(nullptr),
	  toolType(TOOL_MOVE), selectionBoxActive(false), toolSize(1.0f), hoverX(false), hoverY(false),
	  hoverZ(false), hoverCentre(false), toolUpdatePending(false), fireTexture(nullptr), markerScale(1.0f),
	  fieldScroll(0.0f), selection(nullptr), collisionModels(nullptr), lightCount(0), lights(nullptr),
	  lightCursor(nullptr), lightIcon(nullptr), degToRad(0.01745328f), blinkPhase(0.0f) {
	// Four projected tool points (centre, then the x, y and z arm tips), each stored as window x,
	// y and depth.
	for (int i = 0; i < 12; i++) toolScreen[i] = 0;
	for (int i = 0; i < NEAREST_LIGHT_COUNT; i++) nearestLights[i] = nullptr;
}

EditorLevel::~EditorLevel() {
	// The cache, the lights and the selection nodes belong to this object
	// too: free what Destroy would, so nothing outlives the level.
	Destroy();
	deleteObjectList(&selection);
	// Textures are handed back only through the release hook; without that hook they are left
	// alone.
	if (modelTextureRelease) {
		if (fireTexture) modelTextureRelease(fireTexture);
		if (lightIcon) modelTextureRelease(lightIcon);
	}
}

void EditorLevel::Init() {
	fireballModel.Load("Models/FireBall.obj");
	markerDiskModel.Load("Models/marker_disk.obj");
	if (modelTextureLoader) {
		// Mode 1 is TEXTURE_MIPMAP of the image loader.
		if (!fireTexture) fireTexture = modelTextureLoader("Textures/FireWhite.png", 1);
		// Models are reloaded on every call, but a texture already held is kept.
		if (!lightIcon) lightIcon = modelTextureLoader("Textures/fxlighticon.png", 1);
	}
}

void EditorLevel::Destroy() {
	collisionModelList* node = collisionModels;
	while (node) {
		collisionModelList* next = node->next;
		delete node;
		node = next;
	}
	collisionModels = nullptr;
	// These slots point into the light list freed below, so they are cleared first.
	for (int i = 0; i < NEAREST_LIGHT_COUNT; i++) nearestLights[i] = nullptr;
	Light* light = lights;
	while (light) {
		Light* next = light->next;
		// The editor may hold the light: let go of it before it is freed.
		if (selected == light) selected = nullptr;
		if (picked == light) picked = nullptr;
		if (lastPicked == light) lastPicked = nullptr;
		deleteFromObjectList(&selection, light);
		delete light;
		light = next;
	}
	lights = nullptr;
	lightCount = 0;
	// The cursor pointed into the list just freed.
	lightCursor = nullptr;
}

CollisionStructure* EditorLevel::findCollisionModelInList(const char* path) {
	// A node whose stored path is empty never matches, so a too-long path is loaded again on each
	// request.
	if (!path) return nullptr;
	// Whole paths only: "Models/ship.obj" must not answer "Models/bigship.obj".
	for (collisionModelList* n = collisionModels; n; n = n->next)
		if (n->path[0] && strcmp(n->path, path) == 0) return &n->structure;
	return nullptr;
}

// The node goes at the tail of the list; a null path loads the empty path and is never remembered.
CollisionStructure* EditorLevel::addCollisionModel(const char* path) {
	collisionModelList* node = new collisionModelList();
	if (!collisionModels) {
		collisionModels = node;
	} else {
		collisionModelList* tail = collisionModels;
		while (tail->next) tail = tail->next;
		tail->next = node;
	}
	node->structure.Load(path ? path : "");
	// A path too long for the node is loaded but not remembered, so it can
	// never be confused with another path sharing its first characters.
	if (path && strlen(path) < sizeof(node->path)) snprintf(node->path, sizeof(node->path), "%s", path);
	return &node->structure;
}

CollisionStructure* EditorLevel::loadCollisionModel(const char* path) {
	CollisionStructure* s = findCollisionModelInList(path);
	return s ? s : addCollisionModel(path);
}

// Slots are kept sorted by ascending distance. A light qualifies when d² < 39/attenuation
// (attenuation 1 gives d < 6.24) or when its unnormalised offset dotted with dir exceeds 0.6. It
// is inserted before the first empty or farther slot, the rest shift down, and the last one drops
// off. Equal distances go after the light already there.
void EditorLevel::getNearestLights(Vector eye, Vector dir) {
	for (int i = 0; i < NEAREST_LIGHT_COUNT; i++) nearestLights[i] = nullptr;
	for (Light* l = lights; l; l = l->next) l->targetAttenuation = 1.0f;
	for (Light* l = lights; l; l = l->next) {
		Vector diff = l->pos - eye;
		l->lightDistance = diff.magnitude();
		float d2 = l->lightDistance * l->lightDistance;
		bool eligible = 0.975f / (0.025f * l->attenuation) > d2 || diff.dot(diff, dir) > 0.6f;
		if (!eligible) continue;
		for (int i = 0; i < NEAREST_LIGHT_COUNT; i++) {
			if (nearestLights[i] && !(nearestLights[i]->lightDistance > l->lightDistance)) continue;
			for (int j = NEAREST_LIGHT_COUNT - 1; j > i; j--) nearestLights[j] = nearestLights[j - 1];
			nearestLights[i] = l;
			break;
		}
	}
	// Chosen lights aim for their own attenuation; every other light keeps the 1.0 set above.
	for (int i = 0; i < NEAREST_LIGHT_COUNT; i++)
		if (nearestLights[i]) nearestLights[i]->targetAttenuation = nearestLights[i]->attenuation;
}

// Frees the nodes only, never the objects they point at.
void EditorLevel::deleteObjectList(objectList** list) {
	if (!list) return;
	objectList* n = *list;
	while (n) {
		objectList* next = n->next;
		delete n;
		n = next;
	}
	*list = nullptr;
}

bool EditorLevel::objectInList(objectList* list, GameBase* o) {
	for (objectList* n = list; n; n = n->next)
		if (n->object == o) return true;
	return false;
}

// Appends at the tail with no duplicate check.
void EditorLevel::addToObjectList(objectList** list, GameBase* o) {
	if (!list) return;
	objectList* node = new objectList();
	node->object = o;
	if (!*list) {
		*list = node;
		return;
	}
	objectList* tail = *list;
	while (tail->next) tail = tail->next;
	tail->next = node;
}

// Walks the links so that every node holding o is removed, including the head.
void EditorLevel::deleteFromObjectList(objectList** list, GameBase* o) {
	if (!list) return;
	objectList** link = list;
	while (*link) {
		if ((*link)->object == o) {
			objectList* dead = *link;
			*link = dead->next;
			delete dead;
		} else {
			link = &(*link)->next;
		}
	}
}

int EditorLevel::countObjectsInList(objectList* list) {
	int n = 0;
	for (objectList* node = list; node; node = node->next) n++;
	return n;
}

objectList* EditorLevel::findObjectInList(objectList** list, GameBase* o) {
	if (!list) return nullptr;
	for (objectList* n = *list; n; n = n->next)
		if (n->object == o) return n;
	return nullptr;
}

// Mean of homePos over non-null entries: (0,0,0) and (2,4,0) give (1,2,0). An empty selection
// gives the zero vector.
void EditorLevel::calculateToolPosition() {
	Vector sum;
	int n = 0;
	for (objectList* node = selection; node; node = node->next) {
		if (!node->object) continue;
		sum += node->object->homePos;
		n++;
	}
	toolPos = n ? sum / (float)n : Vector();
}

// Reads and clears the flag, so each endPick selection is reported once.
bool EditorLevel::pullToolUpdate() {
	bool pending = toolUpdatePending;
	toolUpdatePending = false;
	return pending;
}

// ------------------------------------------------------------ editor view

EditorView::EditorView() {
	// i % 5 == 0 picks indices 0, 5, 10 and 15, the diagonal of a column-major identity.
	for (int i = 0; i < 16; i++) model[i] = proj[i] = (i % 5 == 0) ? 1.0 : 0.0;
	viewport[0] = viewport[1] = 0;
	viewport[2] = viewport[3] = 1;
}

// Column-major perspective matrix with fovY in degrees; f = cot(fovY/2), so 90 degrees gives f =
// 1.
void EditorView::setPerspective(double fovY, double aspect, double zNear, double zFar) {
	for (int i = 0; i < 16; i++) proj[i] = 0.0;
	double f = 1.0 / tan(fovY * 3.14159265358979 / 360.0);
	proj[0] = f / aspect;
	proj[5] = f;
	proj[10] = (zFar + zNear) / (zNear - zFar);
	proj[11] = -1.0;
	proj[14] = 2.0 * zFar * zNear / (zNear - zFar);
}

// Column-major view matrix whose rows are s, u and -f. The translation is minus that rotation
// applied to eye, which is why m[14] uses +f.
void EditorView::setLookAt(Vector eye, Vector at, Vector up) {
	Vector f = at - eye;
	f.normalize();
	Vector s = f.cross(f, up);
	s.normalize();
	Vector u = s.cross(s, f);
	double m[16] = {s.x, u.x, -f.x, 0, s.y, u.y, -f.y, 0, s.z, u.z, -f.z, 0, 0, 0, 0, 1};
	m[12] = -(s.x * eye.x + s.y * eye.y + s.z * eye.z);
	m[13] = -(u.x * eye.x + u.y * eye.y + u.z * eye.z);
	m[14] = f.x * eye.x + f.y * eye.y + f.z * eye.z;
	for (int i = 0; i < 16; i++) model[i] = m[i];
}

bool EditorView::project(Vector p, double* wx, double* wy, double* wz) const {
	return gluProject(p.x, p.y, p.z, model, proj, viewport, wx, wy, wz) == GL_TRUE;
}

bool EditorView::ray(int x, int y, Vector* nearPoint, Vector* farPoint) const {
	// Mouse y counts down from the top while GL window y counts up, so y is flipped against the
	// viewport height.
	double wy = (double)(viewport[3] - y);
	double a[3], b[3];
	// Depths 0 and 1 unproject to the points on the near and far planes under the cursor.
	if (gluUnProject(x, wy, 0.0, model, proj, viewport, &a[0], &a[1], &a[2]) != GL_TRUE) return false;
	if (gluUnProject(x, wy, 1.0, model, proj, viewport, &b[0], &b[1], &b[2]) != GL_TRUE) return false;
	*nearPoint = Vector((float)a[0], (float)a[1], (float)a[2]);
	*farPoint = Vector((float)b[0], (float)b[1], (float)b[2]);
	return true;
}

// ------------------------------------------------------------ the tool

void EditorLevel::projectTool(const EditorView& view, Vector c) {
	// The centre and the tips of the three arms, each toolSize long.
	Vector ends[4] = {c, c + Vector(toolSize, 0, 0), c + Vector(0, toolSize, 0), c + Vector(0, 0, toolSize)};
	for (int i = 0; i < 4; i++) {
		double w[3] = {0, 0, 0};
		view.project(ends[i], &w[0], &w[1], &w[2]);
		for (int k = 0; k < 3; k++) {
			// Far off-screen points must not overflow the int.
			double v = w[k];
			// NaN fails both tests and becomes -1e8.
			if (!(v > -1e8)) v = -1e8;
			if (!(v < 1e8)) v = 1e8;
			toolScreen[i * 3 + k] = (int)v;
		}
	}
}

bool EditorLevel::hoverTest(int mx, int my) {
	clearHover();
	if (!selected) return false;
	// A tool behind the eye (window depth past 1) projects mirrored, its
	// boxes anywhere on the window: it must not swallow the clicks.
	if (toolScreen[2] != 0) return false;
	int cx = toolScreen[0], cy = toolScreen[1];
	int xx = toolScreen[3], xy = toolScreen[4];
	int yx = toolScreen[6], yy = toolScreen[7];
	int zx = toolScreen[9], zy = toolScreen[10];
	// Tests run centre, y arm, x arm, z arm; the first hit sets its flag and returns true. The
	// centre box is 4 px either side. The y strip is ±9 px around the y tip and only counts
	// between the centre and tip heights when the tip is above in y. The x and z boxes span centre
	// to tip, padded by 4 px.
	if (abs(mx - cx) < 5 && abs(my - cy) < 5) return hoverCentre = true;
	if (mx - yx >= -9 && mx - yx <= 9 && cy < my && my < yy) return hoverY = true;
	if (min(cx, xx) - 5 < mx && mx < max(cx, xx) + 5 && min(cy, xy) - 5 < my && my < max(cy, xy) + 5)
		return hoverX = true;
	if (min(cx, zx) - 5 < mx && mx < max(cx, zx) + 5 && min(cy, zy) - 5 < my && my < max(cy, zy) + 5)
		return hoverZ = true;
	return false;
}

void EditorLevel::MovePlatform(int handle, int dx, int dy) {
	// Integer halving for finer drags: 3 px becomes 1.
	if (editorKeyDown(EDITOR_KEY_SPACE)) {
		dx /= 2;
		dy /= 2;
	}
	GameBase* o = selected;
	if (!o) return;
	switch (toolType) {
	case TOOL_MOVE: {
		Vector p = o->pos;
		// Handles 1, 2 and 3 are x, y and z; z follows horizontal motion. An unknown handle
		// returns before setPos.
		if (handle == 1) p.x += dx * 0.02f;
		else if (handle == 2) p.y += dy * 0.02f;
		else if (handle == 3) p.z += dx * 0.02f;
		else return;
		o->setPos(p);
		toolPos = p;
		break;
	}
	case TOOL_SCALE:
		// Scale changes by 0.01 per pixel; move above uses 0.02.
		if (handle == 1) o->scale.x += dx * 0.01f;
		else if (handle == 2) o->scale.y += dy * 0.01f;
		else if (handle == 3) o->scale.z += dx * 0.01f;
		break;
	case TOOL_TEXTURE_SCALE:
		if (handle == 1) o->texScaleS += dx * 0.01f;
		else if (handle == 2) o->texScaleT += dy * 0.01f;
		break;
	case TOOL_ROTATE:
		// Rotation changes by 0.1 per pixel; handle 1 turns about z with vertical motion.
		if (handle == 1) o->rotation.z += dy * 0.1f;
		else if (handle == 2) o->rotation.y += dx * 0.1f;
		else if (handle == 3) o->rotation.x -= dy * 0.1f;
		break;
	default: break;
	}
}

void EditorLevel::checkGameBaseClick(GameBase* o, Vector start, Vector end, float* distance) {
	if (!o || !distance) return;
	// The box test of the base class, never an override.
	considerPick(o, o->GameBase::checkForRayCollision(start, end), distance);
}

void EditorLevel::checkForMouseClick(int x, int y) {
	if (handleHovered()) return;
	EditorView view;
	view.readCurrent();
	// While a handle is hovered the click drives the tool and picks nothing.
	pickAt(view, x, y);
}

void EditorLevel::pickAt(const EditorView& view, int x, int y) {
	if (handleHovered()) return;
	Vector a, b;
	if (!view.ray(x, y, &a, &b)) return;
	pickRay(a, b);
}

float EditorLevel::beginPick() {
	picked = nullptr;
	// Shift keeps the current selection so the pick adds to it; 9999 is the first nearest distance
	// to beat.
	if (!editorKeyDown(EDITOR_KEY_SHIFT)) deleteObjectList(&selection);
	return 9999.0f;
}

bool EditorLevel::considerPick(GameBase* o, float t, float* nearest) {
	// Only distances that are positive and strictly nearer win; NaN and ties keep the earlier
	// pick.
	if (!(t > 0.0f && t < *nearest)) return false;
	*nearest = t;
	picked = o;
	return true;
}

void EditorLevel::endPick() {
	// Clicking an object already selected, or the last one picked, removes it. Otherwise the pick
	// is added and becomes selected; a click on nothing leaves selected null. lastPicked takes
	// selected, so a second click on the same object deselects it.
	if (picked && (objectInList(selection, picked) || picked == lastPicked)) {
		deleteFromObjectList(&selection, picked);
		if (selected == picked) selected = nullptr;
	} else {
		if (picked) addToObjectList(&selection, picked);
		selected = picked;
		toolUpdatePending = true;
	}
	calculateToolPosition();
	lastPicked = selected;
}

void EditorLevel::checkForBoxSelection() {
	EditorView view;
	view.readCurrent();
	boxSelect(view);
}

bool EditorLevel::checkForBoxSelected(GameBase* o) {
	EditorView view;
	view.readCurrent();
	return boxSelected(view, o);
}

bool EditorLevel::beginBand() {
	// A band needs more than 5 px on both axes and no hovered handle; when it starts, the old
	// selection is dropped.
	if (!bandIsLarge() || handleHovered()) return false;
	deleteObjectList(&selection);
	selected = nullptr;
	return true;
}

void EditorLevel::bandTake(const EditorView& view, GameBase* o) {
	if (!boxSelected(view, o)) return;
	addToObjectList(&selection, o);
	// The last object taken ends up as the selected one.
	selected = o;
}

void EditorLevel::moveSelection(int handle, int sx, int sy) {
	// Each node in turn becomes selected so MovePlatform acts on it; afterwards selected is the
	// last node's object.
	for (objectList* n = selection; n; n = n->next) {
		if (!n->object) continue;
		selected = n->object;
		MovePlatform(handle, sx, sy);
	}
	calculateToolPosition();
}

void EditorLevel::checkGameBaseClick(GameBase* o, Vector start, Vector end) {
	// Sets selected only; the selection list is not touched.
	if (o && o->GameBase::checkForRayCollision(start, end) > 0.0f) selected = o;
}

void EditorLevel::forgetObject(const GameBase* o) {
	if (!o) return;
	if (selected == o) selected = nullptr;
	if (picked == o) picked = nullptr;
	if (lastPicked == o) lastPicked = nullptr;
	deleteFromObjectList(&selection, const_cast<GameBase*>(o));
}

// Addresses of the freed array are compared, never read.
void EditorLevel::remapMarkers(const LevelMarker* oldArray, int n, LevelMarker* newArray, objectList* also) {
	if (!oldArray || !newArray || oldArray == newArray || n <= 0) return;
	// An address in [lo, hi) lies in the old array; the offset divided by the element size gives
	// its index, so with 64-byte elements an offset of 130 maps to element 2.
	uintptr_t lo = (uintptr_t)oldArray, hi = lo + (uintptr_t)n * sizeof(LevelMarker);
	auto moved = [&](GameBase* p) -> GameBase* {
		uintptr_t a = (uintptr_t)p;
		if (!p || a < lo || a >= hi) return p;
		size_t i = (size_t)(a - lo) / sizeof(LevelMarker);
		return &newArray[i];
	};
	selected = moved(selected);
	picked = moved(picked);
	lastPicked = moved(lastPicked);
	for (objectList* node = selection; node; node = node->next) node->object = moved(node->object);
	for (objectList* node = also; node; node = node->next) node->object = moved(node->object);
}

bool EditorLevel::bandIsLarge() const {
	return fabsf(boxStart.x - boxEnd.x) > 5.0f && fabsf(boxStart.y - boxEnd.y) > 5.0f;
}

bool EditorLevel::inBand(const EditorView& view, const GameBase* o) const {
	if (!o) return false;
	float x0 = boxStart.x < boxEnd.x ? boxStart.x : boxEnd.x;
	float x1 = boxStart.x < boxEnd.x ? boxEnd.x : boxStart.x;
	float y0 = boxStart.y < boxEnd.y ? boxStart.y : boxEnd.y;
	float y1 = boxStart.y < boxEnd.y ? boxEnd.y : boxStart.y;
	// Bits 0, 1 and 2 of c choose min or max on x, y and z, covering all eight box corners.
	for (int c = 0; c < 8; c++) {
		Vector corner((c & 1) ? o->bbMax.x : o->bbMin.x, (c & 2) ? o->bbMax.y : o->bbMin.y,
		              (c & 4) ? o->bbMax.z : o->bbMin.z);
		Vector p = corner + o->pos;
		// A corner behind the camera projects mirrored onto the screen.
		const double* m = view.model;
		// The modelview's third row gives eye-space z; a corner counts only when that z is
		// negative, in front of the camera.
		if (!(m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14] < 0.0)) continue;
		double wx, wy, wz;
		if (!view.project(p, &wx, &wy, &wz)) continue;
		// The band edges are strict, and bandCornerCounts has the final say; one qualifying corner
		// selects the object.
		if (wx > x0 && wx < x1 && wy > y0 && wy < y1 && bandCornerCounts(o, p)) return true;
	}
	return false;
}
