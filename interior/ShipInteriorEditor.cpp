// The interior editor's selection and operations: click picking, the
// rubber band, the tool drag, clipboard, delete, flip, level scale and the
// small toggles. Picking reads the GL matrices only at its entry points,
// so the rest runs headless.
#include "ShipInterior.h"

#include <cmath>
#include <cstring>

#include "Body.h"
#include "Model.h"

// ------------------------------------------------------------ getters

Platform* ShipInterior::getSelectedPlatform() {
	if (!selected) return nullptr;
	for (collisionCursor = platforms; collisionCursor; collisionCursor = collisionCursor->next)
		if (selected == collisionCursor) return collisionCursor;
	return nullptr;
}

Light* ShipInterior::getSelectedLight() {
	for (Light* l = lights; l && selected; l = l->next)
		if (selected == l) return l;
	return nullptr;
}

lightBloom* ShipInterior::getSelectedBloom() {
	for (lightBloom* b = blooms; b && selected; b = b->next)
		if (selected == b) return b;
	return nullptr;
}

pickUp* ShipInterior::getSelectedPickup() {
	for (pickUp* p = pickups; p && selected; p = p->next)
		if (selected == p) return p;
	return nullptr;
}

InteriorEnemySpawn* ShipInterior::getSelectedEnemy() {
	for (InteriorEnemySpawn* e = enemySpawns; e && selected; e = e->next)
		if (selected == e) return e;
	return nullptr;
}

bool ShipInterior::checkIfSelected(GameBase* o) { return o && objectInList(selection, o); }

void ShipInterior::setSelectType(int t) { selectType = t; }

// ------------------------------------------------------------ click

void ShipInterior::checkForMouseClick(int x, int y) {
	if (handleHovered()) return;
	EditorView view;
	view.readCurrent();
	pickAt(view, x, y);
}

void ShipInterior::pickAt(const EditorView& view, int x, int y) {
	if (handleHovered()) return;
	Vector a, b;
	if (!view.ray(x, y, &a, &b)) return;
	pickRay(a, b);
}

void ShipInterior::pickRay(Vector a, Vector b) {
	if (handleHovered()) return;
	float nearest = 9999.0f;
	picked = nullptr;
	if (!editorKeyDown(EDITOR_KEY_SHIFT)) deleteObjectList(&selection);
	bool all = selectType == ISEL_ALL;
	auto consider = [&](GameBase* o, float t) {
		if (t > 0.0f && t < nearest) {
			nearest = t;
			picked = o;
			return true;
		}
		return false;
	};
	if (all || selectType == ISEL_PLATFORMS)
		for (Platform* p = platforms; p; p = p->next)
			// The box first: the mesh test is the expensive one.
			if (p->GameBase::checkForRayCollision(a, b) > 0.0f) consider(p, p->checkForRayCollision(a, b));
	if (all || selectType == ISEL_LIGHTS)
		for (Light* l = lights; l; l = l->next)
			if (consider(l, l->GameBase::checkForRayCollision(a, b))) toolUpdatePending = true;
	if (all || selectType == ISEL_BLOOMS)
		for (lightBloom* bl = blooms; bl; bl = bl->next) consider(bl, bl->GameBase::checkForRayCollision(a, b));
	if (all || selectType == ISEL_PICKUPS)
		for (pickUp* p = pickups; p; p = p->next) consider(p, p->GameBase::checkForRayCollision(a, b));
	if (all || selectType == ISEL_ENEMIES)
		for (InteriorEnemySpawn* e = enemySpawns; e; e = e->next) consider(e, e->GameBase::checkForRayCollision(a, b));
	if (all || selectType == ISEL_MARKERS) {
		checkGameBaseClick(&pilotMarker, a, b, &nearest);
		checkGameBaseClick(&exitMarker, a, b, &nearest);
	}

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

// ------------------------------------------------------------ rubber band

void ShipInterior::checkForBoxSelection() {
	EditorView view;
	view.readCurrent();
	boxSelect(view);
}

bool ShipInterior::checkForBoxSelected(GameBase* o) {
	EditorView view;
	view.readCurrent();
	return boxSelected(view, o);
}

void ShipInterior::boxSelect(const EditorView& view) {
	if (!bandIsLarge() || handleHovered()) return;
	deleteObjectList(&selection);
	selected = nullptr;
	bool all = selectType == ISEL_ALL;
	auto take = [&](GameBase* o) {
		if (!boxSelected(view, o)) return;
		addToObjectList(&selection, o);
		selected = o;
	};
	if (all || selectType == ISEL_PLATFORMS)
		for (Platform* p = platforms; p; p = p->next) take(p);
	if (all || selectType == ISEL_LIGHTS)
		for (Light* l = lights; l; l = l->next) take(l);
	if (all || selectType == ISEL_BLOOMS)
		for (lightBloom* b = blooms; b; b = b->next) take(b);
	if (all || selectType == ISEL_PICKUPS)
		for (pickUp* p = pickups; p; p = p->next) take(p);
	if (all || selectType == ISEL_ENEMIES)
		for (InteriorEnemySpawn* e = enemySpawns; e; e = e->next) take(e);
	if (all || selectType == ISEL_MARKERS) {
		take(&pilotMarker);
		take(&exitMarker);
	}
	calculateToolPosition();
}

bool ShipInterior::boxSelected(const EditorView& view, GameBase* o) {
	if (!o) return false;
	Vector cam = body ? body->editorCamPos : Vector();
	if (body) {
		float yaw = body->editorCamYaw, pitch = body->editorCamPitch;
		Vector look(sinf(yaw) * cosf(pitch), sinf(pitch), cosf(yaw) * cosf(pitch));
		if ((o->homePos - cam).dot(o->homePos - cam, look) < 0.0f) return false;
	}
	bool shift = editorKeyDown(EDITOR_KEY_SHIFT);
	float x0 = fminf(boxStart.x, boxEnd.x), x1 = fmaxf(boxStart.x, boxEnd.x);
	float y0 = fminf(boxStart.y, boxEnd.y), y1 = fmaxf(boxStart.y, boxEnd.y);
	for (int c = 0; c < 8; c++) {
		Vector corner = o->pos + Vector((c & 1) ? o->bbMax.x : o->bbMin.x, (c & 2) ? o->bbMax.y : o->bbMin.y,
		                                (c & 4) ? o->bbMax.z : o->bbMin.z);
		// A corner behind the eye projects mirrored onto the screen.
		const double* m = view.model;
		if (!(m[2] * corner.x + m[6] * corner.y + m[10] * corner.z + m[14] < 0.0)) continue;
		double wx, wy, wz;
		if (!view.project(corner, &wx, &wy, &wz)) continue;
		if (!(wx > x0 && wx < x1 && wy > y0 && wy < y1)) continue;
		if (!shift) return true;
		// With Shift only corners in plain view count.
		float reach = (corner - cam).magnitude();
		bool hidden = false;
		for (Platform* p = platforms; p && !hidden; p = p->next) {
			if (p == o || !(p->GameBase::checkForRayCollision(cam, corner) > 0.0f)) continue;
			float t = p->checkForRayCollision(cam, corner);
			hidden = t > 0.0f && t < reach;
		}
		if (!hidden) return true;
	}
	return false;
}

// ------------------------------------------------------------ the drag

void ShipInterior::moveToolOnList(int handle, int dx, int dy) {
	float div = editorKeyDown(EDITOR_KEY_SPACE) ? 8.0f : 2.0f;
	int sx = (int)(dx / div), sy = (int)(dy / div);
	for (objectList* n = selection; n; n = n->next) {
		if (!n->object) continue;
		selected = n->object;
		MovePlatform(handle, sx, sy);
	}
	calculateToolPosition();
}

void ShipInterior::MovePlatform(int handle, int dx, int dy) {
	EditorLevel::MovePlatform(handle, dx, dy);
	if (!selected) return;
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
	InteriorEnemySpawn* e = getSelectedEnemy();
	if (e) {
		InteriorEnemySpawn* n = AddEnemy(e->record.enemyFile);
		n->record = e->record;
		n->setPos(e->pos);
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
