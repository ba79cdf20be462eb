/*
 * Creates, fills and empties the single interior level object. The constructor nulls every
 * pointer, and Init stores the game's links and loads the shared textures, the font and the crew
 * figure. Destroy frees every list and model slot and clears the editor's picks, so the next load
 * starts from an empty level. Each editor add appends its object to the tail of a singly linked
 * list and places it at editorPlacePoint. Pickup models are cached by path, so pickups asking for
 * the same file share one Model.
 */
#include "ShipInterior.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Body.h"
#include "Enemy.h"
#include "MD2_Model.h"
#include "Model.h"
#include "RenderGlobals.h"
#include "TextFields.h"
#include "wxImageLoader.h"

// A spawn point is a body-sized box standing on its position.
InteriorEnemySpawn::InteriorEnemySpawn() : next(nullptr), definition(nullptr) {
	// The box spans -1..1 in x and z and 0..3 in y, so the spawn's pos is where its feet stand.
	record = InteriorEnemyRecord();
	bbMin = Vector(-1, 0, -1);
	bbMax = Vector(1, 3, 1);
}

// The editor definition is owned by the spawn and goes with it.
InteriorEnemySpawn::~InteriorEnemySpawn() { delete definition; }

// The "()" after both slot arrays value-initialises them, so every slot starts null;
// freeModelSlots deletes all slots and relies on unused ones being null.
ShipInterior::ShipInterior()
	: platforms(nullptr), platformCursor(nullptr), collisionCursor(nullptr), copiedPlatform(nullptr),
	  levelModels(new Model*[INTERIOR_MODEL_SLOTS]()), levelModelNames(new char*[INTERIOR_MODEL_SLOTS]()),
	  modelCount(0), dockingAreas(nullptr), dockingCursor(nullptr), blooms(nullptr), bloomCursor(nullptr),
	  copiedBloom(nullptr), bloomCount(0), pickups(nullptr), pickupCursor(nullptr), pickupModels(nullptr),
	  enemySpawns(nullptr), enemies(nullptr), enemyCursor(nullptr), enemyTarget(nullptr), enemyRandom(rand),
	  shopAccount(nullptr), panels(nullptr), bodyList(nullptr), bodyCursor(nullptr), flipped(1), parentModel(nullptr),
	  drawParent(false), panelKind(PANEL_LOG), pageCount(0), pageIndex(0), shopOption(0), shopDetail(1),
	  selectType(0), clipboard(nullptr), glowTexture(0), explosionTexture1(nullptr), explosionTexture3(nullptr),
	  panelTexture(nullptr), enemyFireTexture(nullptr), enemyShieldTexture(nullptr), fontLoaded(false), heroModel(nullptr),
	  heroSkin(0), heroHandVertex(0), body(nullptr), sound(nullptr), missionState(nullptr),
	  difficulty(nullptr), menu(nullptr), socket(nullptr), painVoiceTimer(0),
	  framesDrawn(0), shopScreenFrame(0) {
	parentShipModel[0] = 0;
	memset(logPages, 0, sizeof(logPages));
	shopShipModels[0] = shopShipModels[1] = nullptr;
	panelScreenTextures[0] = panelScreenTextures[1] = panelScreenTextures[2] = nullptr;
	// The local body's hooks are installed by default; tests may replace them afterwards.
	enemyHooks.bodyShotHits = bodyShotHitsEnemy;
	enemyHooks.bodyDamaged = bodyTakesEnemyShot;
}

ShipInterior::~ShipInterior() {
	// Destroy runs first because it walks levelModels and levelModelNames; only then are the
	// arrays themselves freed.
	Destroy();
	delete[] levelModels;
	delete[] levelModelNames;
	delete parentModel;
	delete shopShipModels[0];
	delete shopShipModels[1];
	delete heroModel;
}

void ShipInterior::Init(unsigned int* screen1, unsigned int* screen2, unsigned int* screen3, SoundSystem* s,
                        int* ms, int* diff) {
	EditorLevel::Init();
	loadHeroModel("Models/hero.md2");
	heroSkin = loadImageName("Models/texture.jpg");
	sound = s;
	glowTexture = loadImageName("Textures/BigGlow3.bmp");
	explosionTexture1 = loadImage("Textures/explosion1.png", 0);
	explosionTexture3 = loadImage("Textures/explosion3.png", 0);
	panelTexture = loadImage("Textures/cloudWhite.png", 0);
	enemyFireTexture = loadImage("Textures/FireWhite.png", 0);
	enemyShieldTexture = loadImage("Textures/ether.bmp", 0);
	panelScreenTextures[0] = screen1;
	panelScreenTextures[1] = screen2;
	panelScreenTextures[2] = screen3;
	missionState = ms;
	difficulty = diff;
	// fontLoaded is false when glFontCreate returns 0.
	fontLoaded = glFontCreate(&font, "Textures/whiterabbit", 783) != 0;
}

void ShipInterior::loadHeroModel(const char* path) {
	// The figure object is reused across calls; Release drops whatever an earlier load left before
	// the new Load.
	if (!heroModel) heroModel = new MD2Model();
	heroModel->Release();
	// An unreadable file leaves the figure empty: it draws nothing.
	heroModel->Load(path, 2);
	heroModel->SetAnim(0);
	// The hand vertex is searched for only after the model is loaded and animation 0 is set.
	heroHandVertex = heroModel->findFrontVertex();
}

void ShipInterior::freeModelSlots() {
	// All INTERIOR_MODEL_SLOTS entries are walked, not just modelCount, and each is nulled so a
	// second call deletes nothing twice.
	for (int i = 0; i < INTERIOR_MODEL_SLOTS; i++) {
		delete levelModels[i];
		levelModels[i] = nullptr;
		delete[] levelModelNames[i];
		levelModelNames[i] = nullptr;
	}
	modelCount = 0;
}

ShipInterior* ShipInterior::Destroy() {
	EditorLevel::Destroy();
	deleteObjectList(&panels);
	while (pickupModels) {
		modelList* n = pickupModels->next;
		delete pickupModels;
		pickupModels = n;
	}
	while (platforms) {
		Platform* n = platforms->next;
		delete platforms;
		platforms = n;
	}
	// These cursors point into the nodes just freed.
	platformCursor = collisionCursor = copiedPlatform = nullptr;
	// Every slot is freed, whatever the count says, so none can leak.
	freeModelSlots();
	while (dockingAreas) {
		LevelMarker* n = dockingAreas->next;
		delete dockingAreas;
		dockingAreas = n;
	}
	dockingCursor = nullptr;
	while (blooms) {
		lightBloom* n = blooms->next;
		delete blooms;
		blooms = n;
	}
	bloomCursor = copiedBloom = nullptr;
	while (pickups) {
		pickUp* n = pickups->next;
		delete pickups;
		pickups = n;
	}
	pickupCursor = nullptr;
	destroyEnemies();
	while (enemySpawns) {
		InteriorEnemySpawn* n = enemySpawns->next;
		delete enemySpawns;
		enemySpawns = n;
	}
	while (bodyList) {
		BodyList* n = bodyList->next;
		delete bodyList;
		bodyList = n;
	}
	bodyCursor = nullptr;
	// The next level shows log pages unless its file says otherwise.
	panelKind = PANEL_LOG;
	bloomCount = 0;
	// Nothing of the emptied level may stay reachable from the editor.
	selected = picked = lastPicked = nullptr;
	// A handle lit over the old selection would take the next click.
	clearHover();
	deleteObjectList(&selection);
	deleteObjectList(&clipboard);
	return this;
}

Model* ShipInterior::findModelInList(const char* path) {
	if (!path) return nullptr;
	// A match is a substring test: a cached "Models/ammo.obj" answers for "../Models/ammo.obj".
	// Empty cached paths are skipped because strstr finds "" in every string.
	for (modelList* n = pickupModels; n; n = n->next)
		if (n->path[0] && strstr(path, n->path)) return &n->model;
	return nullptr;
}

Model* ShipInterior::addModel(const char* path) {
	// The node is linked before Load, so a model that fails to load still stays cached under its
	// path.
	modelList* node = new modelList();
	modelList** tail = &pickupModels;
	while (*tail) tail = &(*tail)->next;
	*tail = node;
	if (!path) path = "";
	node->model.Load(path);
	// A path too long for the node is not kept: as a cut prefix it would
	// answer for other files.
	if (strlen(path) < sizeof(node->path)) snprintf(node->path, sizeof(node->path), "%s", path);
	return &node->model;
}

Model* ShipInterior::loadModel(const char* path) {
	Model* m = findModelInList(path);
	return m ? m : addModel(path);
}

Vector ShipInterior::editorPlacePoint() const {
	if (!body) return Vector();
	float yaw = body->editorCamYaw, pitch = body->editorCamPitch;
	// The direction is not unit length except when level or vertical: at a pitch of 30 degrees,
	// flat is 0.5 and the offset is (0.5·sin yaw, 0.5, 0.5·cos yaw)·10, about 7.07 units from the
	// camera.
	float flat = 1.0f - fabsf(sinf(pitch));
	return body->editorCamPos + Vector(sinf(yaw) * flat, sinf(pitch), cosf(yaw) * flat) * 10.0f;
}

Platform* ShipInterior::AddPlatform(int index, Vector scale, Vector rotation) {
	// index is 1-based: index 1 draws slot 0. An out-of-range or empty slot returns null and
	// appends nothing.
	int slot = index - 1;
	if (slot < 0 || slot >= modelCount || !levelModels[slot]) return nullptr;
	Platform* p = new Platform();
	Platform** tail = &platforms;
	while (*tail) tail = &(*tail)->next;
	*tail = p;
	p->modelIndex = slot;
	occlusionQueryCreate(&p->queryId, &p->visibleLastFrame, &p->queryCounted);
	p->rotation = rotation;
	p->scale = scale;
	p->setModel(levelModels[slot]);
	// The collision copy holds the vertices scaled and rotated as drawing
	// places them: its box is the platform's.
	const std::vector<Vector>& v = p->boundary.vertices;
	for (size_t i = 0; i < v.size(); i++) {
		for (int k = 0; k < 3; k++) {
			// The first vertex seeds the box; with no vertices, bbMin and bbMax keep Platform's
			// own values.
			if (i == 0 || v[i][k] < p->bbMin[k]) p->bbMin[k] = v[i][k];
			if (i == 0 || v[i][k] > p->bbMax[k]) p->bbMax[k] = v[i][k];
		}
	}
	p->setPos(editorPlacePoint());
	// Added while a platform is selected: it stands on top of that one.
	Platform* under = getSelectedPlatform();
	if (under && under != p) {
		Vector at = under->pos;
		// For example, with under at y 4, its bbMax.y 2 and the new bbMin.y -1, y becomes 7, so
		// the new bottom (6) meets under's top (6).
		at.y = under->pos.y + under->bbMax.y - p->bbMin.y;
		p->setPos(at);
	}
	// The world box is taken from the final position; the collision box tests read worldMin and
	// worldMax.
	p->worldMin = p->pos + p->bbMin;
	p->worldMax = p->pos + p->bbMax;
	return p;
}

InteriorEnemySpawn* ShipInterior::AddEnemy(const char* enemyFile) {
	InteriorEnemySpawn* e = new InteriorEnemySpawn();
	// A null file is stored as an empty name; a name longer than the field is cut by snprintf.
	snprintf(e->record.enemyFile, sizeof(e->record.enemyFile), "%s", enemyFile ? enemyFile : "");
	InteriorEnemySpawn** tail = &enemySpawns;
	while (*tail) tail = &(*tail)->next;
	*tail = e;
	e->setPos(editorPlacePoint());
	return e;
}

pickUp* ShipInterior::AddPickup(const char* modelFile) {
	if (!modelFile) modelFile = "";
	pickUp* p = new pickUp();
	pickUp** tail = &pickups;
	while (*tail) tail = &(*tail)->next;
	*tail = p;
	// loadModel hands back the cached model when its path matches, so pickups of one file share
	// it.
	p->init(modelFile, loadModel(modelFile));
	p->setPos(editorPlacePoint());
	return p;
}

namespace {

}  // namespace

void ShipInterior::setInteriorParent(const char* path) {
	if (path) {
		// Only a base name containing ".obj" replaces parentShipModel; otherwise, or for a null
		// path, the previous name is loaded again into a fresh Model.
		const char* base = baseName(path);
		if (strstr(base, ".obj")) snprintf(parentShipModel, sizeof(parentShipModel), "Models/%s", base);
	}
	delete parentModel;
	parentModel = new Model();
	parentModel->Load(parentShipModel);
}

void ShipInterior::calculateBounds() {
	// With no platforms the old bounds are kept. Otherwise the first platform seeds them and the
	// loop leaves platformCursor null.
	if (!platforms) return;
	platformCursor = platforms;
	boundsMin = platforms->pos + platforms->bbMin;
	boundsMax = platforms->pos + platforms->bbMax;
	for (platformCursor = platforms->next; platformCursor; platformCursor = platformCursor->next) {
		Vector lo = platformCursor->pos + platformCursor->bbMin;
		Vector hi = platformCursor->pos + platformCursor->bbMax;
		for (int k = 0; k < 3; k++) {
			boundsMin[k] = fminf(boundsMin[k], lo[k]);
			boundsMax[k] = fmaxf(boundsMax[k], hi[k]);
		}
	}
}

void ShipInterior::addDockingMarker(Vector pos, Vector size) {
	LevelMarker* m = new LevelMarker(5.0f);
	m->attached = false;
	m->scale = size;
	m->setPos(pos);
	m->offset = pos;
	// The first marker of a level resets flipped to 0.
	if (!dockingAreas) flipped = 0;
	LevelMarker** tail = &dockingAreas;
	while (*tail) tail = &(*tail)->next;
	*tail = m;
}

bool ShipInterior::isPointInsideDockingArea(const LevelMarker* area, Vector p) const {
	if (!area) return false;
	for (int k = 0; k < 3; k++)
		if (!(area->offset[k] - area->scale[k] < p[k] && p[k] < area->offset[k] + area->scale[k])) return false;
	return true;
}

