#include <GL/glew.h>

#include "SpaceDust.h"

#include <cmath>
#include <cstdlib>

#include "GameBase.h"
#include "Model.h"

namespace {

// r(n) of the C library's rand.
int r(int n) { return rand() % n; }
// A random factor in [-1, 1).
float f() { return (float)r(100) / 50.0f - 1.0f; }

// Some unit vector at right angles to v (v not zero).
Vector perpendicular(Vector v) {
	Vector axis = fabsf(v.x) < 0.9f * v.magnitude() ? Vector(1, 0, 0) : Vector(0, 1, 0);
	Vector p = v.cross(v, axis);
	p.normalize();
	return p;
}

}  // namespace

SpaceDust::SpaceDust() : dustTexture(nullptr), dustShip(nullptr), dustViewer(nullptr) {}

SpaceDust::~SpaceDust() {
	if (dustTexture && modelTextureRelease) modelTextureRelease(dustTexture);
}

void SpaceDust::init(GameModel* ship, playerBase* viewer) {
	// Texture mode 1: mipmapped.
	if (!dustTexture && modelTextureLoader) dustTexture = modelTextureLoader("Textures/spaceDust.png", 1);
	dustShip = ship;
	dustViewer = viewer;
	if (dustShip && dustViewer)
		spread(dustViewer->worldEyePos, dustShip->upAxis, dustShip->sideAxis, dustShip->velocity);
}

void SpaceDust::setShip(GameModel* ship) {
	dustShip = ship;
}

void SpaceDust::setViewer(playerBase* viewer) {
	dustViewer = viewer;
}

void SpaceDust::spread(Vector eye, Vector up, Vector side, Vector velocity) {
	for (int i = 0; i < DUST_PARTICLE_COUNT; i++) {
		// The order of the draws matters to anyone replaying a seed.
		Vector a = up * (f() * 5.0f);
		Vector b = side * (f() * 5.0f);
		Vector c = velocity * ((float)r(100) / 100.0f * 15.0f);
		particles[i].position = eye + c + b + a;
		particles[i].life = r(30);
	}
}

void SpaceDust::update() {
	if (!dustShip || !dustViewer) return;
	update(dustViewer->worldEyePos, dustShip->upAxis, dustShip->sideAxis, dustShip->velocity);
}

void SpaceDust::update(Vector eye, Vector up, Vector side, Vector velocity) {
	for (int i = 0; i < DUST_PARTICLE_COUNT; i++) {
		SpaceParticle& p = particles[i];
		p.life--;
		if (p.life >= 0) continue;
		p.life = r(10) + 20;
		Vector a = up * (f() * 8.0f);
		Vector b = side * (f() * 8.0f);
		Vector c = velocity * ((float)(r(20) + 80) / 100.0f * 15.0f);
		p.position = eye + c + b + a;
	}
}

bool SpaceDust::streakMatrix(Vector eye, Vector velocity, Vector position, float m[16]) {
	Vector v = velocity;
	Vector d = position - eye;
	// Towards the viewer across the flight (v deliberately not normalised).
	Vector n = d - v * v.dot(v, d);
	n.normalize();
	bool moving = v.magnitude() > 0.0f;
	// A speck on the flight line through the eye has no such direction, and
	// then no side either: any direction across the flight will do.
	if (n.magnitude() == 0.0f && moving) n = perpendicular(v);
	Vector s = v.cross(v, n);
	s.normalize();
	if (s.magnitude() == 0.0f && moving) s = v.cross(v, perpendicular(v));
	s.normalize();
	s = s * 0.2f;
	m[0] = s.x; m[1] = s.y; m[2] = s.z; m[3] = 0.0f;
	m[4] = n.x; m[5] = n.y; m[6] = n.z; m[7] = 0.0f;
	m[8] = v.x; m[9] = v.y; m[10] = v.z; m[11] = 0.0f;
	m[12] = position.x; m[13] = position.y; m[14] = position.z; m[15] = 1.0f;
	for (int i = 0; i < 16; i++)
		if (!std::isfinite(m[i])) {
			for (int j = 0; j < 16; j++) m[j] = (j % 5 == 0) ? 1.0f : 0.0f;
			return false;
		}
	return moving;
}

void SpaceDust::draw() {
	if (!dustShip || !dustViewer) return;
	draw(dustViewer->worldEyePos, dustShip->velocity);
}

void SpaceDust::draw(Vector eye, Vector velocity) {
	glDisable(GL_LIGHTING);
	glBindTexture(GL_TEXTURE_2D, dustTexture ? *dustTexture : 0);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glEnable(GL_BLEND);
	glDepthMask(GL_FALSE);
	glColor3f(1, 1, 1);
	float m[16];
	for (int i = 0; i < DUST_PARTICLE_COUNT; i++) {
		// A ship at rest leaves every streak without length: nothing to draw.
		if (!streakMatrix(eye, velocity, particles[i].position, m)) continue;
		glPushMatrix();
		glMultMatrixf(m);
		glBegin(GL_QUADS);
		glTexCoord2f(1, 1); glVertex3f(-0.5f, 0, -0.5f);
		glTexCoord2f(0, 1); glVertex3f(-0.5f, 0, 0.5f);
		glTexCoord2f(0, 0); glVertex3f(0.5f, 0, 0.5f);
		glTexCoord2f(1, 0); glVertex3f(0.5f, 0, -0.5f);
		glEnd();
		glPopMatrix();
	}
	glDisable(GL_BLEND);
	glDepthMask(GL_TRUE);
	glEnable(GL_LIGHTING);
}
