// The interior editor's selection and operations: click picking, the
// rubber band, the tool drag, clipboard, delete, flip, level scale and the
// small toggles. Picking reads the GL matrices only at its entry points,
// so the rest runs headless.
#include "ShipInterior.h"

#include <cmath>
#include <cstring>

#include "Body.h"
#include "Enemy.h"
#include "Model.h"

// ------------------------------------------------------------ getters

Platform* ShipInterior::getSelectedPlatform() {
	if (!selected) return nullptr;
	for (collisionCursor = platforms; collisionCursor; collisionCursor = collisionCursor->next)
		if (selected == collisionCursor) return collisionCursor;
	return nullptr;
}

Light* ShipInterior::getSelectedLight() {
	return selectedIn(lights);
}

lightBloom* ShipInterior::getSelectedBloom() {
	return selectedIn(blooms);
}

pickUp* ShipInterior::getSelectedPickup() {
	return selectedIn(pickups);
}

InteriorEnemySpawn* ShipInterior::getSelectedEnemy() {
	return selectedIn(enemySpawns);
}

bool ShipInterior::checkIfSelected(GameBase* o) { return o && objectInList(selection, o); }

void ShipInterior::setSelectType(int t) { selectType = t; }

// ------------------------------------------------------------ click

void ShipInterior::pickRay(Vector a, Vector b) {
	if (handleHovered()) return;
	float nearest = beginPick();
	bool all = selectType == ISEL_ALL;
	if (all || selectType == ISEL_PLATFORMS)
		for (Platform* p = platforms; p; p = p->next)
			// The box first: the mesh test is the expensive one.
			if (p->GameBase::checkForRayCollision(a, b) > 0.0f) considerPick(p, p->checkForRayCollision(a, b), &nearest);
	if (all || selectType == ISEL_LIGHTS)
		for (Light* l = lights; l; l = l->next)
			if (considerPick(l, l->GameBase::checkForRayCollision(a, b), &nearest)) toolUpdatePending = true;
	if (all || selectType == ISEL_BLOOMS)
		for (lightBloom* bl = blooms; bl; bl = bl->next) checkGameBaseClick(bl, a, b, &nearest);
	if (all || selectType == ISEL_PICKUPS)
		for (pickUp* p = pickups; p; p = p->next) checkGameBaseClick(p, a, b, &nearest);
	bool enemiesToo = all || selectType == ISEL_ENEMIES, markersToo = all || selectType == ISEL_MARKERS;
	for (InteriorEnemySpawn* s = enemySpawns; s && (enemiesToo || markersToo); s = s->next) {
		Enemy* e = enemyDefinition(s);
		// The enemy's own box in its frame; a spawn whose file gave no
		// model is picked by its spawn box.
		if (enemiesToo && e->mesh) considerPick(s, e->checkForRayCollision(a, b), &nearest);
		else if (enemiesToo) checkGameBaseClick(s, a, b, &nearest);
		if (!markersToo) continue;
		for (int i = 0; i < e->gunCount; i++) checkGameBaseClick(&e->gunMarkers[i], a, b, &nearest);
		for (int i = 0; i < e->exhaustCount; i++) checkGameBaseClick(&e->exhaustMarkers[i], a, b, &nearest);
	}
	if (markersToo) {
		checkGameBaseClick(&pilotMarker, a, b, &nearest);
		checkGameBaseClick(&exitMarker, a, b, &nearest);
	}
	endPick();
}

// ------------------------------------------------------------ rubber band

void ShipInterior::boxSelect(const EditorView& view) {
	if (!beginBand()) return;
	bool all = selectType == ISEL_ALL;
	if (all || selectType == ISEL_PLATFORMS)
		for (Platform* p = platforms; p; p = p->next) bandTake(view, p);
	if (all || selectType == ISEL_LIGHTS)
		for (Light* l = lights; l; l = l->next) bandTake(view, l);
	if (all || selectType == ISEL_BLOOMS)
		for (lightBloom* b = blooms; b; b = b->next) bandTake(view, b);
	if (all || selectType == ISEL_PICKUPS)
		for (pickUp* p = pickups; p; p = p->next) bandTake(view, p);
	if (all || selectType == ISEL_ENEMIES)
		for (InteriorEnemySpawn* s = enemySpawns; s; s = s->next) {
			// The band takes the spawn by its enemy's box where it has one.
			Enemy* e = enemyDefinition(s);
			if (!boxSelected(view, e->mesh ? (GameBase*)e : s)) continue;
			addToObjectList(&selection, s);
			selected = s;
		}
	if (all || selectType == ISEL_MARKERS) {
		bandTake(view, &pilotMarker);
		bandTake(view, &exitMarker);
	}
	calculateToolPosition();
}

// Only what lies ahead of the camera; with Shift only corners in plain
// view count.
bool ShipInterior::boxSelected(const EditorView& view, GameBase* o) {
	if (!o) return false;
	if (body) {
		float yaw = body->editorCamYaw, pitch = body->editorCamPitch;
		Vector look(sinf(yaw) * cosf(pitch), sinf(pitch), cosf(yaw) * cosf(pitch));
		Vector toObject = o->homePos - body->editorCamPos;
		if (toObject.dot(toObject, look) < 0.0f) return false;
	}
	return inBand(view, o);
}

bool ShipInterior::bandCornerCounts(const GameBase* o, Vector corner) const {
	if (!editorKeyDown(EDITOR_KEY_SHIFT)) return true;
	Vector cam = body ? body->editorCamPos : Vector();
	float reach = (corner - cam).magnitude();
	for (Platform* p = platforms; p; p = p->next) {
		if (p == o || !(p->GameBase::checkForRayCollision(cam, corner) > 0.0f)) continue;
		float t = p->checkForRayCollision(cam, corner);
		if (t > 0.0f && t < reach) return false;
	}
	return true;
}

// ------------------------------------------------------------ the drag

void ShipInterior::moveToolOnList(int handle, int dx, int dy) {
	float div = editorKeyDown(EDITOR_KEY_SPACE) ? 8.0f : 2.0f;
	moveSelection(handle, (int)(dx / div), (int)(dy / div));
}

void ShipInterior::MovePlatform(int handle, int dx, int dy) {
	// An enemy marker moves from where its enemy puts it now, and its
	// offset follows the move.
	InteriorEnemySpawn* owner = nullptr;
	if (enemyMarkerOwner(selected, &owner)) enemyDefinition(owner);
	EditorLevel::MovePlatform(handle, dx, dy);
	if (!selected) return;
	if (owner && toolType == TOOL_MOVE) enemyMarkerMoved(selected);
	if (toolType == TOOL_SCALE || toolType == TOOL_ROTATE) {
		Platform* p = getSelectedPlatform();
		if (p && p->model) {
			// The collision copy holds the vertices as drawing places them
			// (rotated z, y, x, then scaled): its box is the platform's.
			p->recalculate();
			const std::vector<Vector>& v = p->boundary.vertices;
			for (size_t i = 0; i < v.size(); i++)
				for (int k = 0; k < 3; k++) {
					if (i == 0 || v[i][k] < p->bbMin[k]) p->bbMin[k] = v[i][k];
					if (i == 0 || v[i][k] > p->bbMax[k]) p->bbMax[k] = v[i][k];
				}
		}
		pickUp* u = getSelectedPickup();
		if (u && u->model && u->model->vertexBounds(u->bbMin, u->bbMax)) {
			u->bbMin = Vector(u->bbMin.x * u->scale.x, u->bbMin.y * u->scale.y, u->bbMin.z * u->scale.z);
			u->bbMax = Vector(u->bbMax.x * u->scale.x, u->bbMax.y * u->scale.y, u->bbMax.z * u->scale.z);
		}
	}
	refreshWorldBox(selected);
}

// A moved platform collides, and a moved pickup is collected, where it now
// stands.
void ShipInterior::refreshWorldBox(GameBase* o) {
	Platform* p = nullptr;
	for (Platform* q = platforms; q && o; q = q->next)
		if (q == o) p = q;
	if (p) {
		p->worldMin = p->pos + p->bbMin;
		p->worldMax = p->pos + p->bbMax;
		calculateBounds();
		return;
	}
	for (pickUp* u = pickups; u && o; u = u->next)
		if (u == o) {
			u->worldMin = u->pos + u->bbMin;
			u->worldMax = u->pos + u->bbMax;
		}
}

// ------------------------------------------------------------ clipboard

void ShipInterior::Copy() {
	deleteObjectList(&clipboard);
	for (objectList* n = selection; n; n = n->next) addToObjectList(&clipboard, n->object);
}

void ShipInterior::Paste() {
	deleteObjectList(&selection);
	for (objectList* n = clipboard; n; n = n->next) {
		selected = n->object;
		CopyObject();
		PasteObject();
	}
	for (objectList* n = clipboard; n; n = n->next) addToObjectList(&selection, n->object);
	calculateToolPosition();
}

void ShipInterior::CopyObject() {
	copiedPlatform = getSelectedPlatform();
	copiedBloom = getSelectedBloom();
}

void ShipInterior::PasteObject() {
	if (!selected) return;
	if (copiedPlatform) {
		Platform* src = copiedPlatform;
		// With nothing selected the new platform does not stack on the source.
		GameBase* keep = selected;
		selected = nullptr;
		Platform* p = AddPlatform(src->modelIndex + 1, src->scale, src->rotation);
		selected = keep;
		if (!p) return;
		p->setPos(src->pos);
		p->texScaleS = src->texScaleS;
		p->texScaleT = src->texScaleT;
		p->isLadder = src->isLadder;
		p->visible = src->visible;
		refreshWorldBox(p);
		return;
	}
	Light* srcLight = getSelectedLight();
	if (srcLight) {
		AddLight(1);
		Light* l = lightCursor;
		l->setPos(srcLight->pos);
		l->attenuation = srcLight->attenuation;
		l->easedAttenuation = srcLight->attenuation;
		l->colour = srcLight->colour;
		l->flickerRange = srcLight->flickerRange;
		l->flickerPeriod = srcLight->flickerRange;
		l->flickerMin = srcLight->flickerMin;
		l->flickerMax = srcLight->flickerMax;
		l->lightType = srcLight->lightType;
		return;
	}
	if (copiedBloom) {
		lightBloom* src = copiedBloom;
		AddLight(2);
		lightBloom* b = bloomCursor;
		b->setPos(src->pos);
		b->bloomSize = src->bloomSize;
		b->intensity = src->intensity;
		b->colour = src->colour;
		return;
	}
	bool gun = false;
	Enemy* markerEnemy = enemyMarkerOwner(selected, nullptr, &gun);
	if (markerEnemy) {
		// Copied out first: the add reallocates the array it lives in. The
		// duplicate lies on its source, in the enemy's frame.
		LevelMarker src = *static_cast<LevelMarker*>(selected);
		if (gun) addEnemyGunMarker(markerEnemy, src.offset, src.scale, src.laserColor);
		else addEnemyExhaustMarker(markerEnemy, src.offset, src.scale, src.rotation);
		selected = nullptr;
		return;
	}
	InteriorEnemySpawn* e = getSelectedEnemy();
	if (e) {
		InteriorEnemySpawn* n = AddEnemy(e->record.enemyFile);
		n->record = e->record;
		n->setPos(e->pos);
		// The copy carries the markers the editor gave its source.
		enemyDefinition(n)->copyMarkersFrom(*enemyDefinition(e));
		return;
	}
	pickUp* src = getSelectedPickup();
	if (src) {
		pickUp* p = AddPickup(src->modelFile);
		p->bbMax = src->bbMax;
		p->bbMin = src->bbMin;
		p->pickupKind = src->pickupKind;
		p->rotation = src->rotation;
		p->scale = src->scale;
		p->rotating = src->rotating;
		p->keyItem = src->keyItem;
		p->setPos(src->pos);
		p->setItemName(src->itemName);
		refreshWorldBox(p);
	}
	// The pilot and exit markers are one each.
}

// ------------------------------------------------------------ delete

void ShipInterior::forgetEdited(const GameBase* o) {
	if (!o) return;
	forgetObject(o);
	deleteFromObjectList(&clipboard, const_cast<GameBase*>(o));
	deleteFromObjectList(&panels, const_cast<GameBase*>(o));
	if (copiedPlatform == o) copiedPlatform = nullptr;
	if (copiedBloom == o) copiedBloom = nullptr;
	for (int i = 0; i < NEAREST_LIGHT_COUNT; i++)
		if (nearestLights[i] == o) nearestLights[i] = nullptr;
	// Cursors are re-seated by every walk; none may be left on o.
	if (platformCursor == o) platformCursor = nullptr;
	if (collisionCursor == o) collisionCursor = nullptr;
	if (lightCursor == o) lightCursor = nullptr;
	if (bloomCursor == o) bloomCursor = nullptr;
	if (pickupCursor == o) pickupCursor = nullptr;
}

namespace {

// Unlinks o from a list threaded through next; true when it was there.
template <class T> bool unlink(T** head, const GameBase* o) {
	for (T** at = head; *at; at = &(*at)->next)
		if (*at == o) {
			*at = (*at)->next;
			return true;
		}
	return false;
}

}  // namespace

void ShipInterior::Delete() {
	GameBase* o = selected;
	if (!o) return;
	if (unlink(&platforms, o)) {
		forgetEdited(o);
		delete static_cast<Platform*>(o);
		calculateBounds();
	} else if (unlink(&lights, o)) {
		forgetEdited(o);
		delete static_cast<Light*>(o);
		lightCount--;
	} else if (unlink(&blooms, o)) {
		forgetEdited(o);
		delete static_cast<lightBloom*>(o);
		bloomCount--;
	} else if (unlink(&enemySpawns, o)) {
		forgetEnemyDefinition(static_cast<InteriorEnemySpawn*>(o));
		forgetEdited(o);
		delete static_cast<InteriorEnemySpawn*>(o);
	} else if (unlink(&pickups, o)) {
		forgetEdited(o);
		delete static_cast<pickUp*>(o);
	} else {
		// Markers stay.
		return;
	}
	selected = nullptr;
	calculateToolPosition();
}

// ------------------------------------------------------------ level commands

namespace {

void swapXZ(Vector& v) {
	float t = v.x;
	v.x = v.z;
	v.z = t;
}

}  // namespace

void ShipInterior::Flip() {
	for (int i = 0; i < modelCount; i++) {
		if (!levelModels[i]) continue;
		for (Vector& v : levelModels[i]->vertices) swapXZ(v);
	}
	for (Platform* p = platforms; p; p = p->next) {
		swapXZ(p->pos);
		swapXZ(p->bbMin);
		swapXZ(p->bbMax);
		p->recalculate();
	}
	swapXZ(pilotMarker.pos);
	swapXZ(exitMarker.pos);
	calculateBounds();
}

void ShipInterior::scaleLevel(float factor) {
	for (Platform* p = platforms; p; p = p->next) {
		p->scale = p->scale * factor;
		p->pos = p->pos * factor;
	}
	pilotMarker.pos = pilotMarker.pos * factor;
	exitMarker.pos = exitMarker.pos * factor;
}

void ShipInterior::recalculatePlatform() {
	Platform* p = getSelectedPlatform();
	if (p) {
		p->recalculate();
		calculateBounds();
	}
	// A typed enemy marker position is where the marker now stands.
	enemyMarkerMoved(selected);
	// A pickup typed to a new place is collected there.
	refreshWorldBox(selected);
}

void ShipInterior::hideSelected() {
	Platform* p = getSelectedPlatform();
	if (p) p->visible = p->visible == 1 ? 0 : 1;
}

void ShipInterior::toggleLadder() {
	Platform* p = getSelectedPlatform();
	if (p) p->isLadder = p->isLadder == 0 ? 1 : 0;
}

void ShipInterior::toggleDrawParent() {
	if (!drawParent && (!parentModel || parentModel->notLoaded) && strlen(parentShipModel) > 2)
		setInteriorParent(nullptr);
	drawParent = !drawParent;
}
