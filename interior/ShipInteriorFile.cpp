/*
 * Reads a level's text into an InteriorFile, applies it to the interior, and writes the interior
 * back out through the same record type. Load reads the file and hands the text to LoadFromText.
 * LoadFromText empties the current level, seeds the file with the present marker values and
 * parses. It then applies the records, places the body at a marker and gathers the wall panels
 * that show the panel texture. toFile and Save do the reverse, and initPlayer parses only to place
 * a body at the pilot marker.
 */
#include "ShipInterior.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "Body.h"
#include "Enemy.h"
#include "Model.h"

namespace {

// Rewritten from scratch, one model name per line, each time applyFile runs with writeModelList
// set.
const char* const platformListPath = "Levels/platformList.txt";

}  // namespace

void ShipInterior::Load(const char* path, Body* b, const char* shipModelPath, int useExitMarker) {
	char* text = nullptr;
	size_t len = 0;
	bool read = loadInteriorFileText(path, &text, &len);
	if (!read) {
		// The level stays empty and the body where it is.
		parentShipModel[0] = 0;
		body = b;
		Destroy();
		return;
	}
	// LoadFromText gets the text only for parsing, so it is released here after the call.
	LoadFromText(text, len, b, shipModelPath, useExitMarker);
	delete[] text;
}

void ShipInterior::Load(const char* path, Body* b, const char* shipModelPath, Vector at) {
	// Placed at the pilot marker first, then moved; pos and prevPos are both set to at.
	Load(path, b, shipModelPath, 0);
	if (!b) return;
	b->pos = at;
	b->prevPos = at;
}

void ShipInterior::LoadFromText(const char* text, size_t len, Body* b, const char* shipModelPath,
                                int useExitMarker) {
	// The parent name and body are set before Destroy, so a parent name read from the file can
	// overwrite the cleared one.
	parentShipModel[0] = 0;
	body = b;
	Destroy();
	std::unique_ptr<InteriorFile> f(new InteriorFile());
	// Marker lines that lack values keep those of the level before.
	f->pilotPos = pilotMarker.pos;
	f->pilotScale = pilotMarker.scale;
	f->exitPos = exitMarker.pos;
	f->exitScale = exitMarker.scale;
	f->flipped = flipped;
	f->panelKind = panelKind;
	parseInteriorFile(text, len, f.get());
	applyFile(*f, true);

	if (body) {
		// A nonzero useExitMarker starts the body at the exit marker, otherwise at the pilot
		// marker, with velocity and acceleration zeroed.
		const GameBase& at = useExitMarker ? exitMarker : pilotMarker;
		body->pos = at.pos;
		body->prevPos = at.pos;
		body->velocity = Vector();
		body->acceleration = Vector();
	}
	// A parent name of fewer than two characters, such as "" or "x", is replaced by shipModelPath
	// when one is given.
	if (strlen(parentShipModel) < 2 && shipModelPath)
		snprintf(parentShipModel, sizeof(parentShipModel), "%s", shipModelPath);
	if (drawParent) setInteriorParent(nullptr);

	// The wall panels: every platform material that shows the panel texture.
	for (Platform* p = platforms; p; p = p->next) {
		// Without a panel texture no platform is collected, so panels stays as Destroy left it.
		if (!p->model || !panelTexture) continue;
		for (int i = 0; i < p->model->numMaterials; i++)
			if (p->model->materials[i].hasTexture && p->model->materials[i].texture == panelTexture)
				addToObjectList(&panels, p);
	}
	shopDetail = 1;
	// A level without wall panels has no screen to show.
	if (panels) drawTextures();
}

void ShipInterior::applyFile(const InteriorFile& f, bool writeModelList) {
	// Markers and the flipped flag change only when the file had their lines; docking areas are
	// added to those already there.
	if (f.hasPilotMarker) {
		pilotMarker.scale = f.pilotScale;
		pilotMarker.setPos(f.pilotPos);
	}
	if (f.hasExitMarker) {
		exitMarker.scale = f.exitScale;
		exitMarker.setPos(f.exitPos);
	}
	for (const InteriorDockingRecord& d : f.dockingAreas) addDockingMarker(d.centre, d.halfExtent);
	if (f.hasFlipped) flipped = f.flipped;

	// If the list cannot be opened, the models still load; only the list is skipped.
	FILE* list = writeModelList ? fopen(platformListPath, "w") : nullptr;
	for (int i = 0; i < f.modelCount && i < INTERIOR_MODEL_SLOTS; i++) {
		if (list) fprintf(list, "%s\n", f.models[i]);
		levelModels[i] = new Model();
		levelModelNames[i] = new char[INTERIOR_NAME_SIZE];
		snprintf(levelModelNames[i], INTERIOR_NAME_SIZE, "%s", f.models[i]);
		levelModels[i]->Load(f.models[i], panelScreenTextures[0], panelScreenTextures[1], panelScreenTextures[2],
		                     panelTexture);
		// Counts the slots filled, so three models give modelCount 3, capped at
		// INTERIOR_MODEL_SLOTS.
		modelCount = i + 1;
	}
	if (list) fclose(list);

	for (const InteriorPlatformRecord& r : f.platforms) {
		// Records hold a zero-based model index and AddPlatform takes it one-based, as
		// LoadPlatform also passes. A null platform is skipped.
		Platform* p = AddPlatform(r.modelIndex + 1, r.scale, r.rotation);
		if (!p) continue;
		p->texScaleS = r.texScaleS;
		p->texScaleT = r.texScaleT;
		p->setPos(r.pos);
		p->isLadder = r.isLadder;
		p->visible = r.visible;
		// The world box is rebuilt after setPos, since it depends on the final position.
		p->worldMin = p->pos + p->bbMin;
		p->worldMax = p->pos + p->bbMax;
	}
	for (const InteriorLightRecord& r : f.lights) {
		// AddLight(1) adds a light and leaves lightCursor on it, while AddLight(2) below does the
		// same for blooms through bloomCursor.
		AddLight(1);
		Light* l = lightCursor;
		l->attenuation = r.attenuation;
		l->flickerMax = r.flickerMax;
		l->flickerMin = r.flickerMin;
		l->flickerRange = r.flickerRange;
		l->lightType = r.lightType;
		l->colour = r.colour;
		l->flickerPeriod = l->flickerRange;
		l->easedAttenuation = l->attenuation;
		l->setPos(r.pos);
	}
	for (const InteriorBloomRecord& r : f.blooms) {
		AddLight(2);
		lightBloom* b = bloomCursor;
		b->bloomSize = r.bloomSize;
		b->intensity = r.intensity;
		b->colour = r.colour;
		b->setPos(r.pos);
	}
	for (const InteriorPickupRecord& r : f.pickups) {
		pickUp* p = AddPickup(r.modelFile);
		p->setPos(r.pos);
		p->scale = r.scale;
		p->rotation = r.rotation;
		p->rotating = r.rotating;
		p->keyItem = r.keyItem;
		p->pickupKind = r.pickupKind;
		p->setItemName(r.itemName);
		// Scales the model's bounds per axis; bbMax (1,2,1) at scale (2,1,1) becomes (2,2,1). If
		// vertexBounds fails, the earlier box is kept.
		if (p->model && p->model->vertexBounds(p->bbMin, p->bbMax)) {
			p->bbMin = Vector(p->bbMin.x * p->scale.x, p->bbMin.y * p->scale.y, p->bbMin.z * p->scale.z);
			p->bbMax = Vector(p->bbMax.x * p->scale.x, p->bbMax.y * p->scale.y, p->bbMax.z * p->scale.z);
		}
		p->worldMin = p->pos + p->bbMin;
		p->worldMax = p->pos + p->bbMax;
	}
	// The enemy lines stay as spawn records (the editor edits them and a
	// save writes them back); the boarders are built from them, but online
	// no enemies are loaded.
	InteriorEnemySpawn** tail = &enemySpawns;
	// Appended through a tail pointer so spawns keep file order.
	for (const InteriorEnemyRecord& r : f.enemies) {
		InteriorEnemySpawn* e = new InteriorEnemySpawn();
		e->record = r;
		e->setPos(r.pos);
		*tail = e;
		tail = &e->next;
	}
	if (!socket) spawnEnemies();
	if (f.hasParent) snprintf(parentShipModel, sizeof(parentShipModel), "%s", f.parentShipModel);
	if (f.hasLog) {
		// Any kind other than PANEL_SHOP becomes PANEL_LOG.
		panelKind = (unsigned char)(f.panelKind == PANEL_SHOP ? PANEL_SHOP : PANEL_LOG);
		// The two shop models are loaded once and kept while shopShipModels[0] is set.
		if (panelKind == PANEL_SHOP && !shopShipModels[0]) {
			shopShipModels[0] = new Model();
			shopShipModels[0]->Load("Models/Aphex.obj");
			shopShipModels[1] = new Model();
			shopShipModels[1]->Load("Models/Eris.obj");
		}
		memcpy(logPages, f.pages, sizeof(logPages));
		pageCount = f.pageCount;
		// The page being read stays within the pages there are.
		if (pageIndex > pageCount) pageIndex = pageCount;
		if (pageIndex < 0) pageIndex = 0;
	}
	// Run last, after every object has been added.
	calculateBounds();
}

void ShipInterior::toFile(InteriorFile* f) const {
	// Every has* flag is set true, so a reload of this file applies each section.
	f->clearRecords();
	f->pilotPos = pilotMarker.pos;
	f->pilotScale = pilotMarker.scale;
	f->hasPilotMarker = true;
	f->exitPos = exitMarker.pos;
	f->exitScale = exitMarker.scale;
	f->hasExitMarker = true;
	f->flipped = flipped;
	f->hasFlipped = true;
	for (const LevelMarker* d = dockingAreas; d; d = d->next) f->dockingAreas.push_back({d->pos, d->scale});
	for (int i = 0; i < modelCount && i < INTERIOR_MODEL_SLOTS; i++)
		snprintf(f->models[i], INTERIOR_NAME_SIZE, "%s", levelModelNames[i] ? levelModelNames[i] : "");
	f->modelCount = modelCount < INTERIOR_MODEL_SLOTS ? modelCount : INTERIOR_MODEL_SLOTS;
	for (const Platform* p = platforms; p; p = p->next) {
		InteriorPlatformRecord r;
		// Stored zero-based; applyFile adds one when it rebuilds the platform.
		r.modelIndex = p->modelIndex;
		r.pos = p->pos;
		r.rotation = p->rotation;
		r.scale = p->scale;
		r.texScaleS = p->texScaleS;
		r.texScaleT = p->texScaleT;
		r.visible = p->visible;
		r.isLadder = p->isLadder;
		f->platforms.push_back(r);
	}
	for (const Light* l = lights; l; l = l->next)
		f->lights.push_back({l->pos, l->attenuation, l->flickerMax, l->flickerMin, l->flickerRange, l->lightType,
		                     l->colour});
	for (const lightBloom* b = blooms; b; b = b->next)
		f->blooms.push_back({b->pos, b->bloomSize, b->intensity, b->colour});
	for (const pickUp* p = pickups; p; p = p->next) {
		InteriorPickupRecord r;
		snprintf(r.modelFile, sizeof(r.modelFile), "%s", p->modelFile);
		r.pos = p->pos;
		r.keyItem = p->keyItem;
		r.rotating = p->rotating;
		r.pickupKind = p->pickupKind;
		r.rotation = p->rotation;
		r.scale = p->scale;
		snprintf(r.itemName, sizeof(r.itemName), "%s", p->itemName);
		f->pickups.push_back(r);
	}
	for (const InteriorEnemySpawn* e = enemySpawns; e; e = e->next) {
		f->enemies.push_back(e->record);
		// The spawn's own position replaces the record's, as editing moves the spawn and not the
		// record.
		f->enemies.back().pos = e->pos;
	}
	snprintf(f->parentShipModel, sizeof(f->parentShipModel), "%s", parentShipModel);
	f->hasParent = true;
	f->panelKind = panelKind;
	f->hasLog = true;
	f->pageCount = pageCount < INTERIOR_LOG_PAGES ? pageCount : INTERIOR_LOG_PAGES;
	memcpy(f->pages, logPages, sizeof(f->pages));
}

bool ShipInterior::Save(const char* path) {
	if (!path) return false;
	std::unique_ptr<InteriorFile> f(new InteriorFile());
	toFile(f.get());
	return saveInteriorFile(path, *f);
}

void ShipInterior::initPlayer(const char* path, Body* b) {
	char* text = nullptr;
	size_t len = 0;
	// Nothing here touches the level; only the body is placed and faced.
	if (!b || !loadInteriorFileText(path, &text, &len)) return;
	std::unique_ptr<InteriorFile> f(new InteriorFile());
	parseInteriorFile(text, len, f.get());
	delete[] text;
	b->pos = f->pilotPos;
	b->netPos = f->pilotPos;
	b->yaw = 1.57f;
	b->netYaw = 1.57f;
	b->pitch = 0.0f;
	b->netPitch = 0.0f;
}
