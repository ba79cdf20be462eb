/*
 * Placement and box behaviour shared by game objects, plus a model backed by a collision mesh.
 * GameBase keeps a position, a home position, rotation, scale and a local box (bbMin..bbMax, ±1 by
 * default) used by the ray test, the box drawing and applyPlacement. GameModel points at a
 * CollisionStructure: its box comes from the mesh's vertices, its collision tests shift the start
 * into the mesh's frame by subtracting pos, and the collision point is shifted back by adding pos.
 * Without a mesh the tests report no hit and drawing does nothing.
 */
#include <GL/glew.h>

#include "GameBase.h"

#include <cmath>
#include <cstdio>

#include "CollisionStructure.h"

GameBase::GameBase()
	: bbMin(-1, -1, -1), bbMax(1, 1, 1), scale(1, 1, 1), texScaleS(1.0f), texScaleT(1.0f) {}

void GameBase::setPos(Vector v) {
	// Both pos and homePos change; assigning pos alone keeps the old home.
	pos = v;
	homePos = v;
}

// Distance along start..end to the nearest face crossed of the box at pos, or 0 on a miss; because
// d is normalised, t is in world units, and a ray starting inside the box reports its exit face.
float GameBase::checkForRayCollision(Vector start, Vector end) const {
	Vector d = end - start;
	float length = d.magnitude();
	d.normalize();
	Vector lo = pos + bbMin;
	Vector hi = pos + bbMax;
	// Faces as (axis, coordinate); the other two axes are tested strictly.
	const int axis[6] = {0, 0, 2, 2, 1, 1};
	const float coord[6] = {lo.x, hi.x, lo.z, hi.z, hi.y, lo.y};
	float best = 0.0f;
	bool found = false;
	for (int i = 0; i < 6; i++) {
		int a = axis[i];
		float denom = -d[a];
		if (denom == 0.0f) continue;
		// t solves start[a] + d[a]·t = coord: start x 0, direction x 1, face at x 5 gives t 5.
		float t = -(-start[a] + coord[i]) / denom;
		// Only hits ahead of the start and within the ray count, and the
		// nearest of them wins whatever the face order.
		if (!(t >= 0.0f) || !(length > t)) continue;
		Vector h = start + d * t;
		int b = (a == 1) ? 2 : 1;
		int c = (a == 0) ? 2 : 0;
		// Strict bounds mean a ray through an edge or corner exactly misses.
		if (!(h[b] > lo[b] && h[b] < hi[b] && h[c] > lo[c] && h[c] < hi[c])) continue;
		if (!found || t < best) {
			best = t;
			found = true;
		}
	}
	return found ? best : 0.0f;
}

void GameBase::drawBoundingBox() const {
	const Vector& m = bbMin;
	const Vector& M = bbMax;
	glBegin(GL_QUADS);
	glVertex3f(m.x, m.y, m.z); glVertex3f(m.x, M.y, m.z); glVertex3f(M.x, M.y, m.z); glVertex3f(M.x, m.y, m.z);
	glVertex3f(m.x, m.y, M.z); glVertex3f(m.x, M.y, M.z); glVertex3f(M.x, M.y, M.z); glVertex3f(M.x, m.y, M.z);
	glVertex3f(m.x, m.y, m.z); glVertex3f(m.x, M.y, m.z); glVertex3f(m.x, M.y, M.z); glVertex3f(m.x, m.y, M.z);
	glVertex3f(M.x, m.y, m.z); glVertex3f(M.x, M.y, m.z); glVertex3f(M.x, M.y, M.z); glVertex3f(M.x, m.y, M.z);
	glVertex3f(m.x, m.y, m.z); glVertex3f(m.x, m.y, M.z); glVertex3f(M.x, m.y, M.z); glVertex3f(M.x, m.y, m.z);
	glVertex3f(m.x, M.y, m.z); glVertex3f(m.x, M.y, M.z); glVertex3f(M.x, M.y, M.z); glVertex3f(M.x, M.y, m.z);
	glEnd();
}

// Order matters: translate, then rotations z, y, x, then scale, so scaling happens in the object's
// own axes.
void GameBase::applyPlacement() const {
	glTranslatef(pos.x, pos.y, pos.z);
	glRotatef(rotation.z, 0, 0, 1);
	glRotatef(rotation.y, 0, 1, 0);
	glRotatef(rotation.x, 1, 0, 0);
	glScalef(scale.x, scale.y, scale.z);
}

GameModel::GameModel() : mesh(nullptr) {
	modelName[0] = 0;
}

// Mesh first so calculateBounds reads its vertices; a null mesh keeps the old box. A null name is
// stored as empty, a long one cut to the buffer.
void GameModel::Load(const char* name, CollisionStructure* s) {
	mesh = s;
	calculateBounds();
	homePos = pos;
	snprintf(modelName, sizeof(modelName), "%s", name ? name : "");
}

void GameModel::calculateBounds() {
	if (mesh) mesh->model.vertexBounds(bbMin, bbMax);
}

bool GameModel::nearestCollision_test(Vector start, Vector delta) {
	// The start is moved into the mesh's frame by subtracting pos; delta is a step and is passed
	// unchanged.
	return mesh && mesh->longCollision_test(start - pos, delta) != 0;
}

bool GameModel::collision_test(Vector start, Vector delta) {
	return mesh && mesh->collision_test(start - pos, delta) != 0;
}

// Only the end point p + d is tested, faces of the box included.
bool GameModel::inProximity(Vector p, Vector d) const {
	return inProximity(p + d);
}

bool GameModel::inProximity(Vector p) const {
	Vector lo = pos + bbMin, hi = pos + bbMax;
	return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

Vector GameModel::getCollisionNormal() const {
	return mesh ? mesh->collisionNormal : Vector();
}

Vector GameModel::getCollisionPoint() const {
	// The mesh's collision point is local, so pos is added to give world space.
	return mesh ? mesh->collisionPoint + pos : pos;
}

void GameModel::Draw() {
	if (!mesh) return;
	glPushMatrix();
	glTranslatef(pos.x, pos.y, pos.z);
	mesh->model.Draw();
	glPopMatrix();
}

void GameModel::Draw(float s) {
	if (!mesh) return;
	glPushMatrix();
	glTranslatef(pos.x, pos.y, pos.z);
	glScalef(s, s, s);
	mesh->model.Draw();
	glPopMatrix();
}

// Selected models pulse: alpha is 1 - sin(phase), so phase 0 draws opaque and phase π/2 fully
// transparent.
void GameModel::DrawEditor(Vector eye, bool selected, float phase) {
	if (selected) {
		glEnable(GL_COLOR_MATERIAL);
		glEnable(GL_BLEND);
		glColor4f(1.0f, 1.0f, 1.0f, 1.0f - sinf(phase));
		Draw();
		glDisable(GL_COLOR_MATERIAL);
		glDisable(GL_BLEND);
	} else {
		glColor3f(1.0f, 1.0f, 1.0f);
		Draw();
	}
}

playerBase::playerBase()
	: limitX(0.0f), limitY(-9999.0f), limitZ(0.0f), hitX(0), hitY(0), hitZ(0),
	  onGround(0), onLadder(0), shakeAmount(0.0f) {}
