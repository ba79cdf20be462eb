#include "EditorLevel.h"

#include <cstdio>
#include <cstring>

#include "CollisionStructure.h"
#include "GameBase.h"
#include "Light.h"

// Textures are loaded through the same hook as model textures so the level
// base can be built in tests without a GL context.
EditorLevel::EditorLevel()
	: viewWidth(850), viewHeight(650), selected(nullptr), picked(nullptr), lastPicked(nullptr),
	  toolType(TOOL_MOVE), selectionBoxActive(false), toolSize(1.0f), hoverX(false), hoverY(false),
	  hoverZ(false), hoverCentre(false), toolUpdatePending(false), fireTexture(nullptr), markerScale(1.0f),
	  fieldScroll(0.0f), selection(nullptr), collisionModels(nullptr), lightCount(0), lights(nullptr),
	  lightCursor(nullptr), lightIcon(nullptr), degToRad(0.01745328f) {
	for (int i = 0; i < 12; i++) toolScreen[i] = 0;
	for (int i = 0; i < NEAREST_LIGHT_COUNT; i++) nearestLights[i] = nullptr;
}

EditorLevel::~EditorLevel() {
	// The cache, the lights and the selection nodes belong to this object
	// too: free what Destroy would, so nothing outlives the level.
	Destroy();
	deleteObjectList(&selection);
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
	if (!path) return nullptr;
	// Whole paths only: "Models/ship.obj" must not answer "Models/bigship.obj".
	for (collisionModelList* n = collisionModels; n; n = n->next)
		if (n->path[0] && strcmp(n->path, path) == 0) return &n->structure;
	return nullptr;
}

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
	for (int i = 0; i < NEAREST_LIGHT_COUNT; i++)
		if (nearestLights[i]) nearestLights[i]->targetAttenuation = nearestLights[i]->attenuation;
}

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

bool EditorLevel::pullToolUpdate() {
	bool pending = toolUpdatePending;
	toolUpdatePending = false;
	return pending;
}
