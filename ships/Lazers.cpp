// Laser cannons: the ring of bolts, firing, the beams and impacts drawn each
// frame, and the recharge that runs with the drawing.
#include <GL/glew.h>

#include "Lazers.h"

#include <cstdio>
#include <cstring>

#include "Draw2D.h"
#include "GameBase.h"
#include "Model.h"
#include "ScreenPositions.h"

// An exploding bolt ages 2 per tick, so with LASER_EXPLOSION_TIME 30 its slot goes idle on the
// 16th tick (timer 32). A flying bolt only moves and never times out here.
void Laser::Update() {
	if (exploding) {
		timer += 2;
		if (timer > LASER_EXPLOSION_TIME) active = 0;
	} else {
		boltPosition += boltVelocity * 3.0f;
	}
}

void Laser::explode() {
	timer = 0;
	exploding = 1;
}

// A unit quad in the xz plane; the cannon's matrix stretches it into a beam.
void Laser::Draw() {
	glBegin(GL_QUADS);
	glTexCoord2f(0, 0);
	glVertex3f(-0.5f, 0.0f, -0.5f);
	glTexCoord2f(0, 1);
	glVertex3f(-0.5f, 0.0f, 0.5f);
	glTexCoord2f(1, 1);
	glVertex3f(0.5f, 0.0f, 0.5f);
	glTexCoord2f(1, 0);
	glVertex3f(0.5f, 0.0f, -0.5f);
	glEnd();
}

LaserCannon::LaserCannon()
	: viewer(nullptr), boltTexture(nullptr), explosionTexture(nullptr), nextBolt(0), bolts(nullptr),
	  boltCount(0), ticksSinceShot(0), charge(50.0f), capacity(50.0f), hullDamage(10), shieldDamage(10),
	  mount(-1) {}

LaserCannon::~LaserCannon() {
	delete[] bolts;
	// Only the handles that loaded: a missing texture leaves its handle null.
	if (modelTextureRelease) {
		if (boltTexture) modelTextureRelease(boltTexture);
		if (explosionTexture) modelTextureRelease(explosionTexture);
	}
}

bool LaserCannon::explosionTextureName(const char* textureName, char* out, size_t size) {
	if (!out || size == 0) return false;
	out[0] = 0;
	if (!textureName) textureName = "";
	const char* file = textureName;
	for (const char* c = textureName; *c; c++)
		if (*c == '/' || *c == '\\') file = c + 1;
	const char* dot = strchr(file, '.');
	// base is measured from the start of the whole path, so directories are kept:
	// "Textures/laser.png" gives a base of 14 characters, "Textures/laser".
	size_t base = dot ? (size_t)(dot - textureName) : strlen(textureName);
	int n = snprintf(out, size, "%.*sExplosion.png", (int)base, textureName);
	if (n < 0 || (size_t)n >= size) {
		out[0] = 0;
		return false;
	}
	return true;
}

void LaserCannon::Init(playerBase* v, const char* textureName, Vector size) {
	// Init may run again on the same cannon, so the old ring is freed and the old texture handles
	// are released before new ones load.
	delete[] bolts;
	boltCount = LASER_RING_SIZE;
	bolts = new Laser[boltCount];
	if (!textureName) textureName = "";
	if (modelTextureLoader) {
		if (boltTexture && modelTextureRelease) modelTextureRelease(boltTexture);
		if (explosionTexture && modelTextureRelease) modelTextureRelease(explosionTexture);
		boltTexture = modelTextureLoader(textureName, 1);
		explosionTexture = nullptr;
		char name[300];
		if (explosionTextureName(textureName, name, sizeof(name))) explosionTexture = modelTextureLoader(name, 1);
	}
	spriteSize = size;
	nextBolt = 0;
	viewer = v;
	for (int i = 0; i < boltCount; i++) {
		// Every slot starts idle and parked far from the origin.
		bolts[i].boltPosition = Vector(-1000, 0, 0);
		bolts[i].boltVelocity = Vector();
		bolts[i].active = 0;
		bolts[i].exploding = 0;
		bolts[i].size = 1.0f;
	}
}

void LaserCannon::setParentModel(playerBase* v) { viewer = v; }

bool LaserCannon::Fire(Vector position, Vector direction, float speed) {
	// Fires while any charge is left, so a cannon at 0.5 can still shoot once and drop below zero.
	// From a full capacity of 50 it gives 50 shots in a row.
	if (!(charge > 0.0f)) return false;
	// A cannon that was never set up has no ring to shoot from.
	if (!bolts || boltCount < 1) return false;
	if (nextBolt < 0 || nextBolt >= boltCount) nextBolt = 0;
	// The ring is reused oldest first: the 21st shot takes slot 0 again, even if that bolt is
	// still flying or exploding.
	Laser& b = bolts[nextBolt];
	b.boltPosition = position;
	direction.normalize();
	b.boltVelocity = direction * speed;
	b.active = 1;
	b.timer = 0;
	b.exploding = 0;
	nextBolt++;
	if (nextBolt >= boltCount) nextBolt = 0;
	charge -= 1.0f;
	ticksSinceShot = 0;
	return true;
}

void LaserCannon::recharge() {
	ticksSinceShot++;
	// The recharge starts on the 101st drawn frame after a shot and then adds 0.2 per frame, so an
	// empty 50-shot cannon refills in 250 further frames.
	if (ticksSinceShot > LASER_RECHARGE_DELAY) {
		charge += LASER_RECHARGE_STEP;
		if (charge > capacity) charge = capacity;
	}
}

float LaserCannon::chargeFraction() const {
	if (!(capacity > 0.0f)) return 0.0f;
	float f = charge / capacity;
	if (f < 0.0f) return 0.0f;
	return f > 1.0f ? 1.0f : f;
}

void LaserCannon::beamMatrix(const Laser& bolt, Vector eye, Vector size, float* m) {
	Vector dir = bolt.boltVelocity;
	dir.normalize();
	Vector r = bolt.boltPosition - eye;
	// p is the part of the bolt's offset from the eye that lies at right angles to the flight
	// line, and d is the eye's distance from that line.
	Vector p = r - dir * dir.dot(dir, r);
	float d = p.magnitude();
	p.normalize();
	Vector axis;
	if (d < 10.0f) {
		// Close to the eye the beam shortens and folds toward it, so it
		// is never seen edge-on.
		axis = dir * (size.z * d / 10.0f) - p * ((10.0f - d) / 10.0f);
		// Example: at d = 5 the axis is half the beam length along dir minus half of p, which
		// tilts the quad toward the eye.
		p = r - axis * axis.dot(axis, r);
	} else {
		axis = dir * size.z;
	}
	// The quad's vertices have y = 0, so the p column only orients it; side, scaled to the width,
	// and axis give its extent, centred on the bolt.
	Vector side = axis.cross(axis, p);
	side.normalize();
	side = side * size.y;
	const Vector cols[4] = {side, p, axis, bolt.boltPosition};
	for (int c = 0; c < 4; c++) {
		m[c * 4 + 0] = cols[c].x;
		m[c * 4 + 1] = cols[c].y;
		m[c * 4 + 2] = cols[c].z;
		m[c * 4 + 3] = c == 3 ? 1.0f : 0.0f;
	}
}

void LaserCannon::Draw() {
	if (!viewer) return;
	if (bolts) {
		// Beams.
		if (boltTexture) glBindTexture(GL_TEXTURE_2D, *boltTexture);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		float m[16];
		for (int i = 0; i < boltCount; i++) {
			const Laser& b = bolts[i];
			if (!b.active || b.exploding) continue;
			beamMatrix(b, viewer->worldEyePos, spriteSize, m);
			glPushMatrix();
			glMultMatrixf(m);
			bolts[i].Draw();
			glPopMatrix();
		}

		// Impacts: sprites facing the screen, skipped outside the viewport.
		float mv[16];
		double mvd[16], proj[16];
		int viewport[4];
		glGetFloatv(GL_MODELVIEW_MATRIX, mv);
		glGetDoublev(GL_MODELVIEW_MATRIX, mvd);
		glGetDoublev(GL_PROJECTION_MATRIX, proj);
		glGetIntegerv(GL_VIEWPORT, viewport);
		// The transpose of the modelview's rotation undoes the view's turn, so a quad drawn with
		// it faces the screen. Its last column is filled in per bolt.
		float bb[16] = {mv[0], mv[4], mv[8], 0, mv[1], mv[5], mv[9], 0, mv[2], mv[6], mv[10], 0, 0, 0, 0, 1};
		if (explosionTexture) glBindTexture(GL_TEXTURE_2D, *explosionTexture);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE);
		for (int i = 0; i < boltCount; i++) {
			const Laser& b = bolts[i];
			if (!b.active || !b.exploding) continue;
			Vector w = GetWinPos(b.boltPosition.x, b.boltPosition.y, b.boltPosition.z, viewport, mvd, proj);
			if (!(w.x > 0.0f && w.x < (float)viewport[2] && w.y > 0.0f && w.y < (float)viewport[3])) continue;
			glEnable(GL_DEPTH_TEST);
			// Impacts fade linearly as they age and add their colour to what lies behind them.
			// size scales both the fade and the quad, 10 units per unit of size.
			glColor4f(1, 1, 1, (1.0f - (float)b.timer / (float)LASER_EXPLOSION_TIME) * b.size);
			bb[12] = b.boltPosition.x;
			bb[13] = b.boltPosition.y;
			bb[14] = b.boltPosition.z;
			float s = 10.0f * b.size;
			glPushMatrix();
			glMultMatrixf(bb);
			drawCentredQuad(s);
			glPopMatrix();
		}
		glColor4f(1, 1, 1, 1);
		glEnable(GL_DEPTH_TEST);
	}
	// Recharge runs once per Draw that has a viewer, whether or not there is a ring. A cannon
	// without a viewer returns above and regains no charge.
	recharge();
}
