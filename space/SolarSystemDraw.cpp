// One frame of the space level: the sky pass (sky box, sun glow, planets and
// their haze at infinity), the level lights, the main pass (ships,
// missiles, nebulae, bolts, dust), the additive field pass (docking bays and
// shield flashes), the ships' occlusion passes and the sun tests.
#include <GL/glew.h>

#include "SolarSystem.h"

#include <cmath>

#include "Globals.h"
#include "Light.h"
#include "LightingSwitches.h"
#include "Nebulae.h"
#include "Planet.h"
#include "RenderGlobals.h"
#include "Ship.h"
#include "SpaceBillboard.h"
#include "SunDraw.h"
#include "ViewVolume.h"
#include "wxImageLoader.h"

namespace {

// GL light i (0..7).
GLenum glLight(int i) {
	return (GLenum)(GL_LIGHT0 + i);
}

bool shaderOn() {
	return useShader && programObject && glUseProgramObjectARB;
}

// The shader's switch of GL light n (the build of the lighting program
// follows the per-pixel lights that are on); the lighting program must be
// bound.
void lightSwitch(int n, int on) {
	if (!shaderOn() || lightEnabledParam < 0) return;
	setLightSwitch(n, on);
}

void bindProgram(bool on) {
	if (shaderOn()) glUseProgramObjectARB(on ? programObject : 0);
}

void loadOnce(unsigned int** handle, const char* path, int mode) {
	if (!*handle) *handle = loadImage(path, mode);
}

void freeHandle(unsigned int** handle) {
	if (!*handle) return;
	glDeleteTextures(1, *handle);
	delete *handle;
	*handle = nullptr;
}

// One level light on GL light n.
void bindLight(int n, const Light* l, float attenuation) {
	GLenum id = glLight(n);
	float position[4] = {l->pos.x, l->pos.y, l->pos.z, 1.0f};
	float diffuse[4] = {l->colour.x, l->colour.y, l->colour.z, 1.0f};
	float ambient[4] = {0.2f * l->colour.x, 0.2f * l->colour.y, 0.2f * l->colour.z, 1.0f};
	glLightf(id, GL_QUADRATIC_ATTENUATION, attenuation);
	glLightfv(id, GL_POSITION, position);
	glLightfv(id, GL_DIFFUSE, diffuse);
	glLightfv(id, GL_AMBIENT, ambient);
	glEnable(id);
	lightSwitch(n, 1);
}

void unbindLight(int n) {
	glDisable(glLight(n));
	lightSwitch(n, 0);
}

// Sky-box faces, each a quad: texture coordinates and corners, in the order
// of the level's sky textures (right, left, top, bottom, front, back).
struct SkyCorner {
	float s, t, x, y, z;
};
const SkyCorner SKY_FACES[6][4] = {
	{{1, 0, 10, -10, 10}, {1, 1, 10, 10, 10}, {0, 1, 10, 10, -10}, {0, 0, 10, -10, -10}},
	{{1, 0, -10, -10, -10}, {1, 1, -10, 10, -10}, {0, 1, -10, 10, 10}, {0, 0, -10, -10, 10}},
	{{0, 1, -10, 10, 10}, {1, 1, 10, 10, 10}, {1, 0, 10, 10, -10}, {0, 0, -10, 10, -10}},
	{{0, 1, -10, -10, -10}, {1, 1, 10, -10, -10}, {1, 0, 10, -10, 10}, {0, 0, -10, -10, 10}},
	{{1, 0, 10, -10, -10}, {1, 1, 10, 10, -10}, {0, 1, -10, 10, -10}, {0, 0, -10, -10, -10}},
	{{1, 0, -10, -10, 10}, {1, 1, -10, 10, 10}, {0, 1, 10, 10, 10}, {0, 0, 10, -10, 10}},
};

}  // namespace

void SolarSystem::InitDraw() {
	loadOnce(&bigGlowTexture, "Textures/BigGlow3.bmp", TEXTURE_LINEAR);
	loadOnce(&haloTexture, "Textures/Halo3.bmp", TEXTURE_LINEAR);
	loadOnce(&hardGlowTexture, "Textures/HardGlow2.bmp", TEXTURE_LINEAR);
	loadOnce(&streaksTexture, "Textures/Streaks4.bmp", TEXTURE_LINEAR);
	loadOnce(&explosion2Texture, "Textures/explosion2.png", TEXTURE_LINEAR);
	loadOnce(&explosion3Texture, "Textures/explosion3.png", TEXTURE_LINEAR);
	loadOnce(&edgeTexture, "Textures/edge.png", TEXTURE_MIPMAP);
	loadOnce(&missionMarkerTexture, "Textures/missionMarker.png", TEXTURE_MIPMAP);
	loadOnce(&nebulaTexture, "Textures/cloudWhite.png", TEXTURE_MIPMAP);
	if (!skyBoxList) build_stars();
	if (exhaustModel.notLoaded) exhaustModel.Load("Models/exhaust.obj");
	if (!sunQueries[0] && !sunQueries[1]) createSunQueries(sunQueries);
}

void SolarSystem::releaseDrawResources() {
	unsigned int** handles[] = {&bigGlowTexture, &haloTexture, &hardGlowTexture, &streaksTexture,
	                            &explosion2Texture, &explosion3Texture, &edgeTexture, &missionMarkerTexture,
	                            &nebulaTexture};
	for (unsigned int** h : handles) freeHandle(h);
	if (skyBoxList) glDeleteLists(skyBoxList, 6);
	skyBoxList = 0;
	deleteSunQueries(sunQueries);
	exhaustModel.Free();
}

// Geometry only: each face binds its texture by handle when drawn, so a new
// sky set shows whatever names GL gave its textures.
void SolarSystem::build_stars() {
	if (skyBoxList) glDeleteLists(skyBoxList, 6);
	skyBoxList = glGenLists(6);
	if (!skyBoxList) return;
	for (int f = 0; f < 6; f++) {
		glNewList(skyBoxList + f, GL_COMPILE);
		glBegin(GL_QUADS);
		for (int c = 0; c < 4; c++) {
			const SkyCorner& k = SKY_FACES[f][c];
			glTexCoord2f(k.s, k.t);
			glVertex3f(k.x, k.y, k.z);
		}
		glEnd();
		glEndList();
	}
}

namespace {

// The six faces in white, unlit; a face whose texture did not load stays
// black rather than showing a blank white wall.
void drawSkyBox(unsigned int list, unsigned int* const* textures) {
	if (!list) return;
	glDisable(GL_LIGHTING);
	glDisable(GL_BLEND);
	glDisable(GL_DEPTH_TEST);
	// The 2D layers of the previous frame may have left texturing off.
	glEnable(GL_TEXTURE_2D);
	glColor3f(1, 1, 1);
	for (int f = 0; f < 6; f++) {
		if (!textures[f]) continue;
		glBindTexture(GL_TEXTURE_2D, *textures[f]);
		glCallList(list + f);
	}
}

}  // namespace

void SolarSystem::draw_stars() {
	// Sky and sun glow are unlit: no program until the planets.
	bindProgram(false);
	float m[16];
	pushRotationOnlyView(m);
	float sunLight[4] = {5000.0f * sunDirection.x, 5000.0f * sunDirection.y, 5000.0f * sunDirection.z, 1.0f};
	glLightfv(GL_LIGHT1, GL_POSITION, sunLight);
	drawSkyBox(skyBoxList, skyTextures);
	// Sprites are drawn only with their textures: untextured they would be
	// white squares.
	if (bigGlowTexture && streaksTexture && hardGlowTexture)
		drawSunGlow(sun.pos, bigGlowTexture, streaksTexture, hardGlowTexture);

	const float diffuse[4] = {1.0f, 1.0f, 0.99f, 1.0f};
	const float ambient[4] = {0.11585f, 0.11585f, 0.1147f, 1.0f};	// 0.2 x the normalised diffuse
	glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
	glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
	glEnable(GL_LIGHT1);
	glEnable(GL_DEPTH_TEST);
	glEnable(GL_LIGHTING);
	bindProgram(true);
	for (int n = 2; n < 8; n++) unbindLight(n);
	glDisable(GL_BLEND);
	glClear(GL_DEPTH_BUFFER_BIT);

	// Bare planet layers under their cheaper program.
	drawSkyPlanets(planetList, planetLightingProgram());
	if (bigGlowTexture && haloTexture) {
		// The haze's smooth dome is lit per vertex of its grid: the same
		// picture for a fraction of the per-pixel cost of these large
		// sprites. The program is back for the rest of the frame.
		bindProgram(false);
		drawPlanetHazes(planetList, bigGlowTexture, haloTexture);
		bindProgram(true);
	}

	glDisable(GL_BLEND);
	glEnable(GL_DEPTH_TEST);
	glDisable(GL_COLOR_MATERIAL);
	popRotationOnlyView();
	glClear(GL_DEPTH_BUFFER_BIT);
}

void SolarSystem::drawDistantStars() {
	bindProgram(false);
	float m[16];
	pushRotationOnlyView(m);
	drawSkyBox(skyBoxList, skyTextures);
	glEnable(GL_DEPTH_TEST);
	popRotationOnlyView();
	glClear(GL_DEPTH_BUFFER_BIT);
}

namespace {

// A ship that cannot show is not sent to GL at all: its model, flames and
// query would cost vertex work for no pixel. Its last query count stays,
// so it is drawn again as soon as it comes into view.
bool shipInView(const ViewVolume& view, const Ship* s) {
	Vector c = (s->bbMin + s->bbMax) * 0.5f;
	Vector centre = s->pos - s->sideAxis * c.x + s->upAxis * c.y + s->forward * c.z;
	// Flames reach behind the box: a margin of the box's own size.
	float radius = (s->bbMax - s->bbMin).magnitude();
	return view.sphereInside(centre, radius);
}

}  // namespace

void SolarSystem::Draw() {
	glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, useShader ? 0.00001f : 0.0002f);
	glLightf(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, 0.0f);
	if (shaderOn()) {
		bindProgram(true);
		lightSwitch(0, 0);
		lightSwitch(1, 1);
		bindProgram(false);
	} else if (glUseProgramObjectARB) {
		// Shaders switched off in play: nothing may stay bound from before.
		glUseProgramObjectARB(0);
	}

	draw_stars();

	// The headlight: a spot at the player's ship along its nose.
	if (shipLightOn && p1Ship) {
		float white[4] = {1, 1, 1, 1};
		float dir[3] = {p1Ship->forward.x, p1Ship->forward.y, p1Ship->forward.z};
		glEnable(GL_LIGHT0);
		lightSwitch(0, 1);
		glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, dir);
		glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
	} else {
		glDisable(GL_LIGHT0);
		lightSwitch(0, 0);
	}
	glColor3f(1, 1, 1);
	glEnable(GL_LIGHTING);
	if (p1Ship) {
		float at[4] = {p1Ship->pos.x, p1Ship->pos.y, p1Ship->pos.z, 1.0f};
		glLightfv(GL_LIGHT0, GL_POSITION, at);
	}

	SetLights();

	// Live ships first, then the dying ones with their explosions.
	ViewVolume view;
	view.fromCurrentMatrices();
	for (Ship* s = shipList; s; s = s->nextShip) {
		if (s != p1Ship && s->deathTimer == 0 && shipInView(view, s)) {
			lightShip(s);
			s->Draw();
		}
		if (s->launcherCount > 0) {
			relightAll();
			s->drawMissiles();
		}
	}
	for (Ship* s = shipList; s; s = s->nextShip) {
		if (s != p1Ship && s->deathTimer > 0 && shipInView(view, s)) {
			lightShip(s);
			s->Draw();
		}
	}
	relightAll();

	if (p1Ship) p1Ship->projectCursor();

	for (SpaceBillboard* b = billboardList; b; b = b->nextBillboard) b->Draw();

	bindProgram(false);

	if (useOcclusionQuery) {
		glDepthMask(GL_FALSE);
		glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
		for (Ship* s = shipList; s; s = s->nextShip) {
			if (s != p1Ship && shipInView(view, s))
				s->occlusionQuery2();
			else
				s->skipOcclusionQuery2();
		}
		glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
		glDepthMask(GL_TRUE);
	}

	// Nebulae: additive sprites in the fog; lit by the level lights only
	// in a level without a sun.
	glEnable(GL_BLEND);
	glEnable(GL_FOG);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	if (useSun) glDisable(GL_LIGHTING);
	glDepthMask(GL_FALSE);
	// Untextured, the sprites would be coloured squares.
	if (nebulaTexture) glBindTexture(GL_TEXTURE_2D, *nebulaTexture);
	for (Nebulae* n = nebulaTexture ? nebulaList : nullptr; n; n = n->next) {
		if (!useSun) {
			float c[4] = {5.0f * n->colour.x, 5.0f * n->colour.y, 5.0f * n->colour.z, 1.0f};
			glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
			glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
			glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, c);
			glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 100.0f);
		}
		n->Draw();
	}
	glDisable(GL_FOG);
	if (!useSun) glDisable(GL_LIGHTING);

	for (Ship* s = shipList; s; s = s->nextShip) s->drawLasers();

	dust.draw();
	// The dust leaves these when it has nothing to draw, too.
	glDisable(GL_BLEND);
	glDepthMask(GL_TRUE);
	glEnable(GL_LIGHTING);
}

void SolarSystem::SetLights() {
	bindProgram(true);
	for (int n = 0; n < 8; n++) {
		boundLights[n] = nullptr;
		lightLit[n] = false;
	}
	// Lights that do not fit the free GL lights (seven, six beside the sun)
	// are chosen nearest first each frame.
	int freeLights = useSun ? 6 : 7;
	if (lightCount <= freeLights) {
		int n = useSun ? 1 : 0;
		for (Light* l = lights; l && n < 7; l = l->next) {
			n++;
			bindLight(n, l, l->attenuation);
			boundLights[n] = l;
			boundAttenuation[n] = l->attenuation;
			lightLit[n] = true;
		}
		for (int k = n + 1; k < 8; k++) unbindLight(k);
		return;
	}
	for (int k = 0; k < NEAREST_LIGHT_COUNT; k++) {
		const Light* l = nearestLights[k];
		if (l) {
			bindLight(k + 1, l, l->easedAttenuation);
			boundLights[k + 1] = l;
			boundAttenuation[k + 1] = l->easedAttenuation;
			lightLit[k + 1] = true;
		} else {
			unbindLight(k + 1);
		}
	}
}

namespace {

// Below this a light adds at most two steps of 8-bit colour to a white
// surface facing it: no visible change.
const float LIGHT_REACH = 2.0f / 255.0f;

// Whether a level light still adds anything visible to a ship: its
// quadratic fall-off at the nearest point of the ship's bounding sphere.
bool lightReaches(const Light* l, float attenuation, const Ship* s) {
	Vector c = (s->bbMin + s->bbMax) * 0.5f;
	Vector centre = s->pos - s->sideAxis * c.x + s->upAxis * c.y + s->forward * c.z;
	float radius = 0.5f * (s->bbMax - s->bbMin).magnitude();
	float d = (l->pos - centre).magnitude() - radius;
	if (!(d > 0.0f)) return true;
	float brightest = fmaxf(l->colour.x, fmaxf(l->colour.y, l->colour.z));
	return brightest > LIGHT_REACH * (1.0f + attenuation * d * d);
}

void switchLight(int n, bool on) {
	if (on)
		glEnable(glLight(n));
	else
		glDisable(glLight(n));
	lightSwitch(n, on ? 1 : 0);
}

}  // namespace

// A ship is lit only by the level lights that reach it: each light costs
// every pixel of the ship, whether or not it adds anything there. Lights
// with a faint reach across the level (the free-play level's lights reach
// two thousand units) are the common case.
void SolarSystem::lightShip(const Ship* s) {
	for (int n = 1; n < 8; n++) {
		if (!boundLights[n]) continue;
		bool on = lightReaches(boundLights[n], boundAttenuation[n], s);
		if (on != lightLit[n]) switchLight(n, on);
		lightLit[n] = on;
	}
}

// Every light SetLights bound back on.
void SolarSystem::relightAll() {
	for (int n = 1; n < 8; n++) {
		if (!boundLights[n] || lightLit[n]) continue;
		switchLight(n, true);
		lightLit[n] = true;
	}
}

void SolarSystem::getNearestLights() {
	if (!p1Ship) return;
	EditorLevel::getNearestLights(p1Ship->pos, p1Ship->forward);
}

void SolarSystem::getShipOcclusions() {
	if (!useOcclusionQuery) return;
	// A box out of view could count nothing: the ship is not drawn while
	// out of view, and once back in view its last count (none, or what its
	// box saw on the way out) decides as before, the box following.
	ViewVolume view;
	view.fromCurrentMatrices();
	glDepthMask(GL_FALSE);
	glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
	for (Ship* s = shipList; s; s = s->nextShip)
		if (shipInView(view, s)) s->occlusionQuery();
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glDepthMask(GL_TRUE);
}

namespace {

// Lighting off but for the shield-flash light.
void beginFieldPass() {
	glDisable(GL_LIGHTING);
	for (int n = 0; n < 7; n++) glDisable(glLight(n));
	glEnable(GL_LIGHT7);
	if (shaderOn()) {
		bindProgram(true);
		for (int n = 0; n < 7; n++) lightSwitch(n, 0);
		lightSwitch(7, 1);
		bindProgram(false);
	}
}

}  // namespace

namespace {

// The viewer's position in the frame of the current modelview matrix.
Vector viewerInCurrentFrame() {
	float m[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, m);
	// Column-major: a(r, c) = m[c * 4 + r]; the viewer is -A^-1 t.
	float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], k = m[10];
	float det = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
	if (!(fabsf(det) > 1e-12f)) return Vector(1e30f, 1e30f, 1e30f);
	float tx = -m[12], ty = -m[13], tz = -m[14];
	float x = ((e * k - f * h) * tx - (b * k - c * h) * ty + (b * f - c * e) * tz) / det;
	float y = (-(d * k - f * g) * tx + (a * k - c * g) * ty - (a * f - c * d) * tz) / det;
	float z = ((d * h - e * g) * tx - (a * h - b * g) * ty + (a * e - b * d) * tz) / det;
	return Vector(x, y, z);
}

}  // namespace

// A ship's docking-bay fields and its shield flash. A field whose box holds
// the viewer (a pilot in the bay, a body on the hangar deck) is left out:
// its inner faces would wash everything seen in the bay with its glow.
static void drawShipFields(SolarSystem* level, Ship* s) {
	// The fields need their texture: bound by handle, never a stale name.
	if (s->dockingStations && level->fireTexture) {
		glPushMatrix();
		s->applyTransformMatrix();
		Vector viewer = viewerInCurrentFrame();
		glColor4f(0.3f, 0.7f, 0.9f, 0.7f);
		for (LevelMarker* m = s->dockingStations; m; m = m->next) {
			Vector d = viewer - m->offset;
			if (fabsf(d.x) < fabsf(m->scale.x) && fabsf(d.y) < fabsf(m->scale.y) && fabsf(d.z) < fabsf(m->scale.z))
				continue;
			level->DrawField(m->offset, m->scale * -1.0f, m->scale);
		}
		glPopMatrix();
	}
	glColor3f(1, 1, 1);
	s->drawShield();
}

void SolarSystem::drawFields() {
	beginFieldPass();
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glEnable(GL_BLEND);
	glDepthMask(GL_FALSE);
	for (Ship* s = shipList; s; s = s->nextShip)
		if (s != nearestCollider && s->deathTimer == 0) drawShipFields(this, s);
	glDepthMask(GL_TRUE);
	glDisable(GL_BLEND);
}

void SolarSystem::drawNearestFields() {
	if (!nearestCollider || nearestCollider->deathTimer != 0) return;
	beginFieldPass();
	glEnable(GL_BLEND);
	glDepthMask(GL_FALSE);
	drawShipFields(this, nearestCollider);
	glDepthMask(GL_TRUE);
	glDisable(GL_BLEND);
}

namespace {

// Planets are drawn against a cleared depth buffer, so the sun tests on
// the depth of the scene never see them: a planet covers the sun when the
// line of sight towards the sun passes through its sphere. Planets are
// scenery at infinity (rotation-only view), so only directions count.
bool sunBehindPlanet(const Planet* list, Vector sunDirection) {
	if (sunDirection.magnitude() < 0.0001f) return false;
	Vector dir = sunDirection;
	dir.normalize();
	for (const Planet* p = list; p; p = p->next) {
		if (!(p->scale.x < 4.0f)) continue;	// not drawn in the sky
		float radius = 0.5f * (p->bbMax.x - p->bbMin.x) * p->scale.x;
		float along = p->pos.dot(p->pos, dir);
		if (!(along > 0.0f) || !(radius > 0.0f)) continue;
		Vector across = p->pos - dir * along;
		if (across.magnitude() < radius) return true;
	}
	return false;
}

}  // namespace

void SolarSystem::checkForSunOcclusion() {
	sunVisible = ::checkForSunOcclusion(useSun, sun.pos, sunDirection, sunQueries[0], viewWidth, viewHeight,
	                                    &sunWindowPos);
	if (sunVisible && sunBehindPlanet(planetList, sunDirection)) sunVisible = false;
}

void SolarSystem::drawLateLenseFlare() {
	if (!hardGlowTexture || !haloTexture) return;
	::drawLateLenseFlare(sunVisible, sun.pos, sunQueries[1], sunWindowPos, hardGlowTexture, haloTexture);
}

void SolarSystem::drawLenseFlare() {
	if (!hardGlowTexture || !haloTexture || sunBehindPlanet(planetList, sunDirection)) return;
	::drawLenseFlare(sun.pos, sunDirection, sunQueries[0], viewWidth, viewHeight, &sunWindowPos, hardGlowTexture,
	                 haloTexture);
}
