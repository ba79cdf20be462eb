#include <GL/glew.h>

#include "Platform.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Model.h"
#include "OcclusionAnswer.h"
#include "RenderGlobals.h"

namespace {

// When this is false every helper below does nothing, so visibleLastFrame keeps its value of 1 and
// objects are always drawn.
bool queriesUsable() {
	return useOcclusionQuery && glGenQueriesARB != nullptr;
}

// Closed intervals, so boxes that only touch count as overlapping.
bool overlap(const Vector& aMin, const Vector& aMax, const Vector& bMin, const Vector& bMax, int axis) {
	return aMin[axis] <= bMax[axis] && aMax[axis] >= bMin[axis];
}

}  // namespace

// Starting at 1 means the object is drawn until a real answer says otherwise; an existing queryId
// is reused.
void occlusionQueryCreate(unsigned int* queryId, unsigned int* visibleLastFrame, bool* counted) {
	*visibleLastFrame = 1;
	*counted = false;
	if (!queriesUsable()) return;
	if (*queryId == 0) glGenQueriesARB(1, queryId);
	// One empty query so the first poll finds a finished result.
	glBeginQueryARB(GL_SAMPLES_PASSED_ARB, *queryId);
	glEndQueryARB(GL_SAMPLES_PASSED_ARB);
}

void occlusionQueryPoll(unsigned int queryId, unsigned int* visibleLastFrame, bool counted) {
	// counted stays false until a real query has begun, so the empty query from create is never
	// read; an unfinished answer leaves visibleLastFrame as it was.
	if (!queriesUsable() || queryId == 0 || !counted) return;
	occlusionAnswer(queryId, visibleLastFrame);
}

void occlusionQueryBegin(unsigned int queryId, bool* counted) {
	if (!queriesUsable() || !queryId) return;
	glBeginQueryARB(GL_SAMPLES_PASSED_ARB, queryId);
	*counted = true;
}

void occlusionQueryEnd(unsigned int queryId) {
	if (queriesUsable() && queryId) glEndQueryARB(GL_SAMPLES_PASSED_ARB);
}

// ------------------------------------------------------------------ Platform

Platform::Platform()
	: isLadder(0), visible(1), model(nullptr), next(nullptr), modelIndex(0), queryId(0),
	  visibleLastFrame(1), queryCounted(false) {}

// The boundary is built with the current scale and rotation, so those must be set before the
// model.
void Platform::setModel(Model* m) {
	model = m;
	boundary.Load(m, scale, rotation);
}

void Platform::recalculate() {
	boundary.recalculate(model, scale, rotation);
	worldMin = pos + bbMin;
	worldMax = pos + bbMax;
}

void Platform::drawTransformed() {
	if (!model) return;
	glPushMatrix();
	applyPlacement();
	// The texture matrix tiles the model's textures by texScaleS and texScaleT; it is pushed and
	// popped so later objects are unaffected. Modelview is made current again before the draw, so
	// the model's own matrix calls act on modelview.
	glMatrixMode(GL_TEXTURE);
	glPushMatrix();
	glScalef(texScaleS, texScaleT, 1.0f);
	glMatrixMode(GL_MODELVIEW);
	model->Draw();
	glMatrixMode(GL_TEXTURE);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
}

void Platform::Draw() {
	// Platforms whose visible flag is not 1 never draw in play; DrawEditor still shows them.
	if (visible != 1) return;
	occlusionQueryPoll(queryId, &visibleLastFrame, queryCounted);
	// Here no query begins, so only occlusionQuery can reset this to nonzero; if it is never
	// called, the platform stays hidden.
	if (visibleLastFrame == 0) return;
	occlusionQueryBegin(queryId, &queryCounted);
	drawTransformed();
	occlusionQueryEnd(queryId);
}

void Platform::occlusionQuery() {
	if (visibleLastFrame != 0) return;
	occlusionQueryBegin(queryId, &queryCounted);
	glPushMatrix();
	glTranslatef(pos.x, pos.y, pos.z);
	drawBoundingBox();
	glPopMatrix();
	occlusionQueryEnd(queryId);
}

void Platform::DrawEditor(bool selected, float phase) {
	occlusionQueryPoll(queryId, &visibleLastFrame, queryCounted);
	if (visibleLastFrame == 0) return;
	occlusionQueryBegin(queryId, &queryCounted);
	bool colourMaterial = false, blend = false;
	float alpha = 1.0f;
	float r = 1.0f, g = 1.0f, b = 1.0f;
	if (selected) {
		colourMaterial = blend = true;
		// A pulsing alpha of 1 - 0.5 sin(phase): phase pi/2 gives 0.5 and 3pi/2 gives 1.5.
		alpha = 1.0f - 0.5f * sinf(phase);
		if (isLadder) { g = 0.0f; b = 0.7f; }
	} else if (isLadder) {
		colourMaterial = true;
		g = 0.0f;
		b = 0.7f;
	} else if (visible != 1) {
		colourMaterial = blend = true;
		alpha = 0.1f;
	}
	if (colourMaterial) glEnable(GL_COLOR_MATERIAL);
	if (blend) glEnable(GL_BLEND);
	glColor4f(r, g, b, alpha);
	drawTransformed();
	if (colourMaterial) glDisable(GL_COLOR_MATERIAL);
	if (blend) glDisable(GL_BLEND);
	occlusionQueryEnd(queryId);
}

void Platform::collisionCheck(playerBase* p) {
	if (!p) return;
	// Any axis without overlap ends the check before the more costly boundary probes.
	if (!overlap(p->worldBoxMin, p->worldBoxMax, worldMin, worldMax, 0)) return;
	if (!overlap(p->worldBoxMin, p->worldBoxMax, worldMin, worldMax, 2)) return;
	if (!overlap(p->worldBoxMin, p->worldBoxMax, worldMin, worldMax, 1)) return;
	// The boundary works in platform-local coordinates, so probes start relative to pos.
	Vector start = p->prevPos - pos;
	Vector d;
	for (int k = 0; k < 3; k++) {
		float v = p->velocity[k];
		// Each component reaches past the box's leading face: velocity.x 3 with bbMax.x 10 gives
		// 13, and zero velocity gives 0.
		d[k] = v > 0.0f ? v + p->bbMax[k] : (v < 0.0f ? v + p->bbMin[k] : 0.0f);
	}
	// Floor or ceiling. A steep face met first (a tilted screen on a desk)
	// is no floor, but must not hide the one behind it: the probe goes on
	// past it.
	Vector from = start;
	float left = d.y;
	// At most four probes, so a stack of steep faces cannot loop forever.
	for (int tries = 0; tries < 4 && left != 0.0f; tries++) {
		if (!boundary.longCollision_test(from, Vector(0, left, 0))) break;
		Vector n = boundary.collisionNormal;
		n.normalize();
		// A normal with |y| above 0.5 lies within 60 degrees of vertical, so the face counts as
		// floor or ceiling.
		if (fabsf(n.y) > 0.5f) {
			float y = boundary.collisionPoint.y + pos.y;
			if (p->velocity.y < 0.0f) {
				// Falling: the lowest pos.y that keeps the feet on the surface; surface y 100 with
				// bbMin.y -20 gives 120. Once hitY is set, the highest such limit over all
				// platforms is kept.
				float L = y - p->bbMin.y;
				p->limitY = p->hitY ? (L > p->limitY ? L : p->limitY) : L;
			} else {
				// Rising: the head stops under the ceiling, and the lowest limit is kept.
				float L = y - p->bbMax.y;
				p->limitY = p->hitY ? (L < p->limitY ? L : p->limitY) : L;
			}
			p->hitY = 1;
			break;
		}
		// The hit distance plus a small step in the probe's direction starts the next probe just
		// past the steep face; once that step would use up the remaining ray, probing stops.
		float past = boundary.collisionPoint.y - from.y + (left < 0.0f ? -0.001f : 0.001f);
		if (fabsf(past) >= fabsf(left)) break;
		from.y += past;
		left -= past;
	}
	// Walls along x, then z; a shallow slope counts only when a probe 5
	// units up from the old position also meets the platform.
	bool walled = false;
	for (int axis = 0; axis < 3; axis += 2) {
		Vector ray;
		ray[axis] = d[axis];
		if (!boundary.longCollision_test(start, ray)) continue;
		Vector h = boundary.collisionPoint + pos;
		Vector n = boundary.collisionNormal;
		n.normalize();
		// A steep wall always counts; a shallow one blocks only when the upward probe also meets
		// the platform, otherwise it is left to the floor probe.
		bool counts = fabsf(n[axis]) > 0.5f || boundary.longCollision_test(start, Vector(0, 5, 0));
		if (!counts) continue;
		limitWall(p, axis, h[axis]);
		walled = true;
	}
	// A centre moving past a corner slantwise sees neither face along the
	// axes and would end inside the solid, held there by its faces from
	// within: its own path stops it at the face it meets, which it then
	// slides along.
	Vector path(p->velocity.x, 0, p->velocity.z);
	// Only reached when no axis probe blocked and the mover moves sideways.
	if (walled || (path.x == 0.0f && path.z == 0.0f)) return;
	if (!boundary.longCollision_test(start, path)) return;
	Vector n = boundary.collisionNormal;
	n.normalize();
	// Floor-like faces met by the slanted path are not walls.
	if (fabsf(n.y) > 0.5f) return;
	// The dominant horizontal part of the normal picks the blocked axis; the other axis keeps its
	// speed, so the mover slides.
	int axis = fabsf(n.x) > fabsf(n.z) ? 0 : 2;
	if (p->velocity[axis] == 0.0f) return;
	limitWall(p, axis, boundary.collisionPoint[axis] + pos[axis]);
}

// Keeps the mover's box on its side of a wall face at 'face' along axis.
void Platform::limitWall(playerBase* p, int axis, float face) {
	// References into the player, so the limit and flag for x or z are updated in place.
	float& limit = axis == 0 ? p->limitX : p->limitZ;
	int& hit = axis == 0 ? p->hitX : p->hitZ;
	if (p->velocity[axis] < 0.0f) {
		// Moving toward -axis: face 50 with bbMin -10 gives 60; the largest limit, the nearest
		// blocking wall, wins over earlier hits.
		float L = face - p->bbMin[axis];
		limit = hit ? (L > limit ? L : limit) : L;
	} else {
		float L = face - p->bbMax[axis];
		limit = hit ? (L < limit ? L : limit) : L;
	}
	hit = 1;
	// Touching any wall of a ladder platform marks the player as on a ladder.
	if (isLadder) p->onLadder = 1;
}

float Platform::checkForRayCollision(Vector start, Vector end) {
	// The bounding-box test rejects misses cheaply; 0 means no hit.
	if (!(GameBase::checkForRayCollision(start, end) > 0.0f)) return 0.0f;
	// The segment is stretched a hundredfold, so hits beyond end are found too.
	if (!boundary.longCollision_test(start - pos, (end - start) * 100.0f)) return 0.0f;
	return (boundary.collisionPoint + pos - start).magnitude();
}

bool Platform::nearestCollision_test(Vector start, Vector delta) {
	// Only start is shifted into local space; delta is a direction and stays as it is.
	return boundary.longCollision_test(start - pos, delta) != 0;
}

Vector Platform::getCollisionPoint() const {
	return boundary.collisionPoint + pos;
}

// -------------------------------------------------------------------- pickUp

pickUp::pickUp()
	: next(nullptr), model(nullptr), pickupKind(1), taken(false), rotating(0), keyItem(0), queryId(0),
	  visibleLastFrame(1), queryCounted(false) {
	itemName[0] = 0;
	modelFile[0] = 0;
}

bool pickUp::setItemName(const char* s) {
	if (!s) s = "";
	// snprintf truncates and terminates the copy; the return value reports whether s fitted.
	snprintf(itemName, sizeof(itemName), "%s", s);
	return strlen(s) < sizeof(itemName);
}

void pickUp::init(const char* name, Model* m) {
	// The query is set up first, so even a pick-up without a model polls correctly.
	occlusionQueryCreate(&queryId, &visibleLastFrame, &queryCounted);
	if (!name) name = "";
	snprintf(modelFile, sizeof(modelFile), "%s", name);
	setItemName(name);
	// A 20-unit default box, which vertexBounds may replace; either way it is scaled per axis,
	// without rotation.
	bbMin = Vector(-10, -10, -10);
	bbMax = Vector(10, 10, 10);
	model = m;
	if (m) m->vertexBounds(bbMin, bbMax);
	bbMin = Vector(bbMin.x * scale.x, bbMin.y * scale.y, bbMin.z * scale.z);
	bbMax = Vector(bbMax.x * scale.x, bbMax.y * scale.y, bbMax.z * scale.z);
}

void pickUp::draw() {
	if (taken) return;
	occlusionQueryPoll(queryId, &visibleLastFrame, queryCounted);
	if (visibleLastFrame == 0) return;
	occlusionQueryBegin(queryId, &queryCounted);
	// Bomb sites are drawn blended and tinted light green through colour material.
	bool bomb = pickupKind == PICKUP_BOMB_SITE;
	if (bomb) {
		glEnable(GL_BLEND);
		glEnable(GL_COLOR_MATERIAL);
		glColor3f(0.5f, 1.0f, 0.5f);
	}
	if (model) {
		glPushMatrix();
		applyPlacement();
		model->Draw();
		glPopMatrix();
	}
	if (bomb) {
		glDisable(GL_BLEND);
		// Colour material off again so the next object keeps its own colours.
		glDisable(GL_COLOR_MATERIAL);
	}
	occlusionQueryEnd(queryId);
}

void pickUp::occlusionQuery() {
	if (taken || visibleLastFrame != 0 || !model) return;
	occlusionQueryBegin(queryId, &queryCounted);
	glPushMatrix();
	glTranslatef(pos.x, pos.y, pos.z);
	model->Draw();
	glPopMatrix();
	occlusionQueryEnd(queryId);
}

bool pickUp::inProximity(const playerBase* p) const {
	if (!p) return false;
	// The same closed-interval test on all three axes as the platform check, with no boundary
	// probe.
	return overlap(p->worldBoxMin, p->worldBoxMax, worldMin, worldMax, 0) &&
	       overlap(p->worldBoxMin, p->worldBoxMax, worldMin, worldMax, 2) &&
	       overlap(p->worldBoxMin, p->worldBoxMax, worldMin, worldMax, 1);
}
