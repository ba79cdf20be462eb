/*
 * Renders the interior in play. Lights are placed from the level's list, or from the nearest
 * lights when there are more than the GL slots. Then come platforms, pickups, crew and enemies, an
 * occlusion pass, blooms gated by the previous frame's queries, bullets, lasers and shields.
 * Shared cursor members are reseated by each walk, and bodyCursor is nulled after walks and on
 * removal. The file also keeps the body list and scales sound volume by distance from the body.
 */
#include <GL/glew.h>

#include "ShipInterior.h"

#include <cmath>

#include "Body.h"
#include "Draw2D.h"
#include "Enemy.h"
#include "LightingSwitches.h"
#include "MD2_Model.h"
#include "RenderGlobals.h"
#include "SoundSystem.h"

// The push and pop leave the modelview as it was; face turns the unit quad toward the viewer
// before it is scaled by s.
void facingQuad(Vector at, float s, const float face[16]) {
	glPushMatrix();
	glTranslatef(at.x, at.y, at.z);
	glMultMatrixf(face);
	drawCentredQuad(s);
	glPopMatrix();
}

namespace {

// Needs the flag, a built program and a loaded entry point; without the entry point, calling it
// would be unsafe.
bool shaderOn() {
	return useShader && programObject && glUseProgramObjectARB;
}

void bindProgram(bool on) {
	if (shaderOn()) glUseProgramObjectARB(on ? programObject : 0);
}

// GL light n on or off, mirrored into the lighting program's switch (the
// program must be bound). Through the shared switches: every build of the
// program must hear of it, and the space pass before may have left another
// build current.
void switchLight(int n, bool on) {
	if (on) glEnable((GLenum)(GL_LIGHT0 + n));
	else glDisable((GLenum)(GL_LIGHT0 + n));
	if (shaderOn() && lightEnabledParam >= 0) setLightSwitch(n, on ? 1 : 0);
}

// With w set to 1 the light is positional, relative to origin. A cutoff of 180 makes it shine in
// every direction. Only quadratic falloff is used: attenuation 0.01 at distance 10 gives
// 1/(1+0.01·100) = 0.5.
void placeLight(int n, const Light* l, float attenuation, Vector origin) {
	GLenum id = (GLenum)(GL_LIGHT0 + n);
	float position[4] = {l->pos.x - origin.x, l->pos.y - origin.y, l->pos.z - origin.z, 1.0f};
	float diffuse[4] = {l->colour.x, l->colour.y, l->colour.z, 1.0f};
	float ambient[4] = {0.2f * l->colour.x, 0.2f * l->colour.y, 0.2f * l->colour.z, 1.0f};
	glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
	glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
	glLightf(id, GL_QUADRATIC_ATTENUATION, attenuation);
	glLightf(id, GL_SPOT_CUTOFF, 180.0f);
	glLightfv(id, GL_POSITION, position);
	glLightfv(id, GL_DIFFUSE, diffuse);
	glLightfv(id, GL_AMBIENT, ambient);
	switchLight(n, true);
}

// Colour is scaled by intensity: intensity 0.5 on colour (1, 0.8, 0) draws (0.5, 0.4, 0).
void drawBloom(const lightBloom* b, const float sprite[16]) {
	float s = b->bloomSize;
	glColor3f(b->intensity * b->colour.x, b->intensity * b->colour.y, b->intensity * b->colour.z);
	facingQuad(b->pos, s, sprite);
}

bool queriesUsable() {
	return useOcclusionQuery && glGenQueriesARB != nullptr;
}

}  // namespace

// A nonzero relative with a body places lights relative to the body's position. The program is
// bound so that the switches reach it.
void ShipInterior::setLights(int relative) {
	Vector origin = relative && body ? body->pos : Vector();
	bindProgram(true);
	// The hand weapon's flashlight comes with the hand weapons.
	switchLight(0, false);
	// With few enough lights, each goes in list order to slots 1 and up, and it uses its own
	// attenuation. With more, the chosen nearest lights use their eased attenuation instead.
	if (lightCount <= NEAREST_LIGHT_COUNT) {
		int placed = 0;
		for (lightCursor = lights; lightCursor; lightCursor = lightCursor->next) {
			placeLight(placed < NEAREST_LIGHT_COUNT ? placed + 1 : NEAREST_LIGHT_COUNT, lightCursor,
			           lightCursor->attenuation, origin);
			placed++;
		}
		// With two lights, slots 1 and 2 are placed, and 3 through NEAREST_LIGHT_COUNT are
		// switched off so that no light from an earlier frame is left on.
		for (int i = placed + 1; i <= NEAREST_LIGHT_COUNT; i++) switchLight(i, false);
	} else {
		for (int j = 0; j < NEAREST_LIGHT_COUNT; j++) {
			if (nearestLights[j]) placeLight(j + 1, nearestLights[j], nearestLights[j]->easedAttenuation, origin);
			else switchLight(j + 1, false);
		}
	}
	bindProgram(false);
}

void ShipInterior::getNearestLights() {
	if (!body) return;
	EditorLevel::getNearestLights(body->pos, body->shipViewDir);
}

// yaw 0 and pitch 0 give the direction (0, 0, 1).
void ShipInterior::getNearestEditorLights() {
	if (!body) return;
	float yaw = body->editorCamYaw, pitch = body->editorCamPitch;
	Vector d(sinf(yaw) * cosf(pitch), sinf(pitch), cosf(yaw) * cosf(pitch));
	d.normalize();
	EditorLevel::getNearestLights(body->editorCamPos, d);
}

// kind 1 adds a Light and any other kind adds a bloom. Each is appended at the tail, so drawing
// follows creation order. The cursor is left on the new object so that callers can fill it in.
void ShipInterior::AddLight(int kind) {
	GameBase* added;
	if (kind == 1) {
		Light* l = new Light();
		Light** tail = &lights;
		while (*tail) tail = &(*tail)->next;
		*tail = l;
		lightCursor = l;
		added = l;
	} else {
		bloomCount++;
		lightBloom* b = new lightBloom();
		lightBloom** tail = &blooms;
		while (*tail) tail = &(*tail)->next;
		*tail = b;
		bloomCursor = b;
		// A new bloom starts marked not visible, so it shows only after a query finds it.
		if (queriesUsable()) {
			occlusionQueryCreate(&b->queryId, &b->visibleLastFrame, &b->queryCounted);
			b->visibleLastFrame = 0;
		}
		added = b;
	}
	if (body) added->setPos(editorPlacePoint());
	if (kind == 1) lightCount++;
}

void ShipInterior::Draw() {
	framesDrawn++;
	// An empty interior (a ship without one) leaves the scene's lights as
	// the space level set them.
	if (!platforms && !pickups && !blooms && !enemies) return;
	// 0 gives absolute light positions.
	setLights(0);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glColor3f(1, 1, 1);
	bindProgram(true);
	for (platformCursor = platforms; platformCursor; platformCursor = platformCursor->next) platformCursor->Draw();
	for (pickupCursor = pickups; pickupCursor; pickupCursor = pickupCursor->next) pickupCursor->draw();
	// The crew walk by the distance they covered, so the steps match the ground.
	for (bodyCursor = bodyList; bodyCursor; bodyCursor = bodyCursor->next) {
		if (!bodyCursor->body) continue;
		// The crew share one model, so its time is set before each figure is drawn.
		if (heroModel) heroModel->SetTime(bodyCursor->body->walkedDistance);
		drawBody(bodyCursor);
	}
	bodyCursor = nullptr;
	for (enemyCursor = enemies; enemyCursor; enemyCursor = enemyCursor->next) enemyCursor->Draw();
	bindProgram(false);
	// Colour and depth writes are off, so the queries leave the frame unchanged.
	if (useOcclusionQuery) {
		glDepthMask(GL_FALSE);
		glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
		for (platformCursor = platforms; platformCursor; platformCursor = platformCursor->next)
			platformCursor->occlusionQuery();
		for (pickupCursor = pickups; pickupCursor; pickupCursor = pickupCursor->next) pickupCursor->occlusionQuery();
		for (enemyCursor = enemies; enemyCursor; enemyCursor = enemyCursor->next) enemyCursor->occlusionQuery();
		glDepthMask(GL_TRUE);
		glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	}

	// Blooms, one frame behind their centre's visibility.
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glDisable(GL_LIGHTING);
	glDepthMask(GL_FALSE);
	glColor3f(1, 1, 1);
	glEnable(GL_TEXTURE_2D);
	glBindTexture(GL_TEXTURE_2D, glowTexture);
	float sprite[16];
	viewerFacingMatrix(sprite);
	if (blooms) {
		// With queries usable and at most 49 blooms, only blooms whose centre passed the previous
		// frame's query are drawn. Otherwise every bloom is drawn.
		if (queriesUsable() && bloomCount <= 49) {
			// The query has already decided visibility, so the sprite is not clipped by walls.
			glDisable(GL_DEPTH_TEST);
			for (bloomCursor = blooms; bloomCursor; bloomCursor = bloomCursor->next) {
				// The poll runs before this frame's query begins, so it reads the previous frame's
				// answer.
				occlusionQueryPoll(bloomCursor->queryId, &bloomCursor->visibleLastFrame, bloomCursor->queryCounted);
				if (bloomCursor->visibleLastFrame) drawBloom(bloomCursor, sprite);
			}
			glEnable(GL_DEPTH_TEST);
			// A single point at each centre is tested with depth on and colour off; a bloom counts
			// as visible when its centre passes.
			glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
			glDisable(GL_TEXTURE_2D);
			for (bloomCursor = blooms; bloomCursor; bloomCursor = bloomCursor->next) {
				occlusionQueryBegin(bloomCursor->queryId, &bloomCursor->queryCounted);
				glBegin(GL_POINTS);
				glVertex3f(bloomCursor->pos.x, bloomCursor->pos.y, bloomCursor->pos.z);
				glEnd();
				occlusionQueryEnd(bloomCursor->queryId);
			}
			glEnable(GL_TEXTURE_2D);
			glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
		} else {
			for (bloomCursor = blooms; bloomCursor; bloomCursor = bloomCursor->next) drawBloom(bloomCursor, sprite);
		}
	}
	glEnable(GL_DEPTH_TEST);
	glColor3f(1, 1, 1);
	for (bodyCursor = bodyList; bodyCursor; bodyCursor = bodyCursor->next)
		if (bodyCursor->body && bodyCursor->body->currentWeapon) bodyCursor->body->currentWeapon->drawBullets();
	bodyCursor = nullptr;
	if (body && body->currentWeapon) body->currentWeapon->drawBullets();
	for (enemyCursor = enemies; enemyCursor; enemyCursor = enemyCursor->next) enemyCursor->drawLasers();
	bool shields = false;
	// The loop stops at the first enemy with a live shield sphere whose timer is at most 30.
	for (enemyCursor = enemies; enemyCursor && !shields; enemyCursor = enemyCursor->next)
		shields = enemyCursor->hasShieldSphere && enemyCursor->shield > 0 && enemyCursor->shieldTimer <= 30;
	if (shields) {
		// The enemies' glow is drawn unlit: the lighting program's switches
		// belong to the per-pixel lights of the scene.
		for (enemyCursor = enemies; enemyCursor; enemyCursor = enemyCursor->next) enemyCursor->drawShield();
	}
	// The body's shield glows by light 7 alone.
	glEnable(GL_LIGHTING);
	bindProgram(true);
	for (int i = 0; i < NEAREST_LIGHT_COUNT; i++) switchLight(i, false);
	switchLight(7, true);
	bindProgram(false);
	if (body) body->drawShield();
	glDisable(GL_BLEND);
	glDepthMask(GL_TRUE);
	glEnable(GL_LIGHTING);
}

// Nothing is drawn without the model. The figure is lowered by 2 and turned by yaw in degrees
// (57.296 per radian) minus 90, so yaw 0 faces -90°, then scaled to 0.035.
void ShipInterior::drawBody(BodyList* node) {
	if (!node || !node->body || !heroModel) return;
	const Body* b = node->body;
	if (heroSkin) {
		glEnable(GL_TEXTURE_2D);
		glBindTexture(GL_TEXTURE_2D, heroSkin);
	}
	// The figure has no material file: without its own material it would
	// wear whatever the last platform drawn left set (a dim wall, a lamp).
	static const float ambient[4] = {0.6f, 0.6f, 0.6f, 1.0f}, diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f},
	                   specular[4] = {0.3f, 0.3f, 0.3f, 1.0f};
	glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
	glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
	glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
	glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 30.0f);
	glPushMatrix();
	glTranslatef(b->pos.x, b->pos.y - 2.0f, b->pos.z);
	glRotatef(57.296f * b->yaw - 90.0f, 0, 1, 0);
	glScalef(0.035f, 0.035f, 0.035f);
	heroModel->Render();
	if (b->currentWeapon) {
		// getTriangle answers the origin for a hand the figure lacks.
		Vector p = heroModel->getTriangle(heroHandVertex);
		// The weapon is drawn at the hand vertex in model space, and the matrix is moved back
		// after it.
		glTranslatef(p.x, p.y, p.z);
		b->currentWeapon->Draw3rdPerson();
		glTranslatef(-p.x, -p.y, -p.z);
	}
	glPopMatrix();
}

bool ShipInterior::hasBody(const Body* b) const {
	for (const BodyList* n = bodyList; n; n = n->next)
		if (n->body == b) return true;
	return false;
}

// A body already in the list is only re-pointed at this interior, never added twice. A null body
// gets a node that Draw skips.
void ShipInterior::addBodyToList(Body* b) {
	if (b && hasBody(b)) {
		b->interior = this;
		return;
	}
	BodyList* n = new BodyList();
	n->body = b;
	BodyList** tail = &bodyList;
	while (*tail) tail = &(*tail)->next;
	*tail = n;
	if (b) b->interior = this;
}

// Removes the first matching node only. The body's interior is cleared even when no node matched.
void ShipInterior::deleteBodyFromList(Body* b) {
	for (BodyList** at = &bodyList; *at; at = &(*at)->next) {
		if ((*at)->body != b) continue;
		BodyList* gone = *at;
		*at = gone->next;
		if (bodyCursor == gone) bodyCursor = nullptr;
		delete gone;
		break;
	}
	if (b) b->interior = nullptr;
}

// Full volume within 1 unit, then falling linearly to nothing at 150: at d = 75, f = (150-75)/150
// = 0.5. Without a body the volume is unchanged.
float ShipInterior::soundVolume(float volume, Vector position) const {
	if (!body) return volume;
	float d = (body->pos - position).magnitude();
	if (d < 1.0f) return volume;
	float f = (150.0f - d) / 150.0f;
	return volume * (f > 0.0f ? f : 0.0f);
}

void ShipInterior::playSound(int effectId, float volume, Vector position) {
	if (sound) sound->PlaySound(effectId, soundVolume(volume, position));
}

// This overload plays an OpenAL source instead of an effect id.
void ShipInterior::playSound(unsigned int source, float volume, Vector position) {
	if (sound) sound->PlaySound((ALuint)source, soundVolume(volume, position));
}
