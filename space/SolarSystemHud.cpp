// The ships on screen: the target list, the markers over them, the radio
// call-outs about attackers out of view, the incoming-missile questions of
// the HUD and the three cockpit screens (radar, own ship, target) that the
// cockpit models show on their panels.
#include <GL/glew.h>
#include <GL/glu.h>

#include "SolarSystem.h"
#include "SolarSystemHud.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Draw2D.h"
#include "Lazers.h"
#include "RenderGlobals.h"
#include "Ship.h"
#include "SoundSystem.h"
#include "glfont.h"
#include "lists.h"

// ------------------------------------------------------------ headless

GameBase* nextInList(const objectList* list, const GameBase* current) {
	if (!list) return nullptr;
	if (!current) return list->object;
	for (const objectList* n = list; n; n = n->next)
		if (n->object == current) return n->next ? n->next->object : list->object;
	// A target that left the view: start again at the first.
	return list->object;
}

int calloutSide(Vector u, Vector shipForward, Vector viewDir, Vector playerSide) {
	if (!(u.dot(u, shipForward) > 0.6f)) return CALLOUT_NONE;
	if (u.dot(u, viewDir) < -0.35f) return CALLOUT_BEHIND;
	float side = u.dot(u, playerSide);
	if (side < -0.3f) return CALLOUT_LEFT;
	if (side > 0.3f) return CALLOUT_RIGHT;
	return CALLOUT_NONE;
}

bool laserReadout(const Ship* s, float* charge, float* capacity) {
	if (!s || s->laserCount < 1 || !s->laserCannons) return false;
	int cannon = 0;
	int sets = s->weaponSetCount < SHIP_WEAPON_SETS ? s->weaponSetCount : SHIP_WEAPON_SETS;
	if (s->currentWeaponSet >= 0 && s->currentWeaponSet < sets) cannon = s->weaponSets[s->currentWeaponSet].first;
	if (cannon < 0 || cannon >= s->laserCount) cannon = 0;
	*charge = s->laserCannons[cannon].charge;
	*capacity = s->laserCannons[cannon].capacity;
	return true;
}

float shownFraction(float value, float maximum) {
	if (!(maximum > 0.0f)) return 0.0f;
	float q = value / maximum;
	if (!(q > 0.0f)) return 0.0f;
	return q > 1.0f ? 1.0f : q;
}

bool samePanelStatus(const PanelStatus& a, const PanelStatus& b) {
	auto same = [](const Vector& u, const Vector& v) { return u.x == v.x && u.y == v.y && u.z == v.z; };
	return a.valid && b.valid && a.ship == b.ship && a.mesh == b.mesh && a.list == b.list && a.texture == b.texture &&
	       a.font == b.font && a.width == b.width && a.height == b.height && a.shield == b.shield &&
	       a.maxShield == b.maxShield && a.hull == b.hull && a.maxHull == b.maxHull && a.missiles == b.missiles &&
	       a.weapons == b.weapons && a.laser == b.laser && a.charge == b.charge && a.capacity == b.capacity &&
	       same(a.bbMin, b.bbMin) && same(a.bbMax, b.bbMax) && same(a.centre, b.centre);
}

static bool overlaps(const LabelBox& a, const LabelBox& b) {
	return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

float stackLabel(const LabelBox* placed, int count, LabelBox* box, float step, int maxSteps) {
	float moved = 0.0f;
	for (int tries = 0; tries < maxSteps; tries++) {
		bool clear = true;
		for (int i = 0; i < count && clear; i++) clear = !overlaps(placed[i], *box);
		if (clear) break;
		box->y0 -= step;
		box->y1 -= step;
		moved += step;
	}
	return moved;
}

// --------------------------------------------- target list and call-outs

Ship* SolarSystem::findNextTarget() {
	GameBase* next = nextInList(targetList, p1Ship ? p1Ship->targetShip : nullptr);
	// The list only holds ships of this level; anything else is not handed out.
	return next ? findShipFromObject(next) : nullptr;
}

bool SolarSystem::placeOnScreen(Ship* s, Vector win, float testDepth, float referenceDepth) {
	bool inView = win.x > 0.0f && win.x < (float)viewWidth && win.y > 0.0f && win.y < (float)viewHeight;
	if (!inView || !(testDepth < referenceDepth) || s->shipState == SHIP_PARKED) {
		hideShip(s);
		return false;
	}
	if (p1Ship && s->allegiance != p1Ship->allegiance) enemyOnScreen = true;
	// Listed by whether it is in the list, not by whether it was marked
	// last frame: a new ship starts with a screen position of its own, and
	// a deletion can empty the list under ships still in view.
	if (!objectInList(targetList, s)) {
		if (!targetList && p1Ship) {
			p1Ship->targetShip = s;
			p1Ship->lockCounter = 0;
		}
		addToObjectList(&targetList, s);
		if (targetList && targetList->object == s) targetListTicks = 0;
	}
	s->screenX = (int)win.x;
	s->screenY = (int)win.y;
	s->screenDepth = win.z;
	return true;
}

int SolarSystem::radioCallout(const Ship* s, Vector d, Vector viewDir) {
	if (!p1Ship) return -1;
	if (s->aiMode != AI_MODE_ATTACK || s->allegiance > 1 || s->viewerDistance > 1999 || s->dockingStations)
		return -1;
	Vector u = d;
	u.normalize();
	int voice = -1;
	bool ready = voiceCooldown <= 0;
	switch (calloutSide(u, s->forward, viewDir, p1Ship->sideAxis)) {
	case CALLOUT_BEHIND:
		if (ready && !lastCallouts[CALLOUT_FLAG_BEHIND])
			voice = s->viewerDistance <= 999 ? VOICE_ON_TAIL : VOICE_ON_SIX;
		enemyBehind = true;
		break;
	case CALLOUT_LEFT:
		if (ready && !lastCallouts[CALLOUT_FLAG_ON_LEFT]) voice = VOICE_ON_LEFT + rand() % 4;
		enemyOnLeft = true;
		break;
	case CALLOUT_RIGHT:
		if (ready && !lastCallouts[CALLOUT_FLAG_ON_RIGHT]) voice = VOICE_ON_RIGHT + rand() % 3;
		enemyOnRight = true;
		break;
	default: break;
	}
	if (voice >= 0) {
		voiceCooldown = CALLOUT_COOLDOWN;
		if (sound) sound->PlayVoice(voice);
	}
	return voice;
}

int SolarSystem::rangeCallout() {
	if (!enemyInRange || lastCallouts[CALLOUT_FLAG_IN_RANGE]) return -1;
	int voice = VOICE_COMPUTER_WARNING1;
	if (enemyOnScreen && !lastCallouts[CALLOUT_FLAG_ON_SCREEN]) voice = VOICE_ENEMY_AHEAD + rand() % 5;
	if (sound) sound->PlayVoice(voice);
	return voice;
}

void SolarSystem::screenPass(Vector eye, Vector viewDir, ShipProjector* projector) {
	lastCallouts[CALLOUT_FLAG_IN_RANGE] = enemyInRange;
	lastCallouts[CALLOUT_FLAG_ON_SCREEN] = enemyOnScreen;
	lastCallouts[CALLOUT_FLAG_BEHIND] = enemyBehind;
	lastCallouts[CALLOUT_FLAG_ON_LEFT] = enemyOnLeft;
	lastCallouts[CALLOUT_FLAG_ON_RIGHT] = enemyOnRight;
	enemyInRange = enemyOnScreen = enemyBehind = enemyOnLeft = enemyOnRight = false;
	nearestShipDistance = 400.0f;
	nearestShip = nullptr;

	for (Ship* s = shipList; s; s = s->nextShip) {
		if (!p1Ship || s->allegiance < 0 || s == p1Ship || s->carrier == p1Ship || s->deathTimer != 0) {
			hideShip(s);
			continue;
		}
		Vector d = s->pos - eye;
		float dist = d.magnitude();
		if (dist < nearestShipDistance && s != p1Ship->carrier) {
			nearestShip = s;
			nearestShipDistance = dist;
		}
		s->viewerDistance = (int)dist;
		if (s->viewerDistance > s->detectionRange) {
			hideShip(s);
			continue;
		}
		if (s->allegiance != p1Ship->allegiance) enemyInRange = true;

		if (!(d.dot(d, viewDir) > 0.5f)) {
			radioCallout(s, d, viewDir);
			hideShip(s);
			continue;
		}
		Vector centre = s->pos + s->rotatedCenter;
		Vector win = projector->project(centre);
		bool inView = win.x > 0.0f && win.x < (float)viewWidth && win.y > 0.0f && win.y < (float)viewHeight;
		if (!inView) {
			hideShip(s);
			continue;
		}
		float test = 0.0f, reference = -1.0f;
		if (s == p1Ship->targetShip && p1Ship->lockCounter > 1) {
			// A locked target stays marked behind whatever covers it.
			reference = 1.0f;
		} else if (useOcclusionQuery) {
			Ship* c = s->carrier;
			if (s->query2Samples != 0 || (s->isTurret && c && c->allegiance == -1 && c->query2Samples != 0))
				reference = 1.0f;
		} else {
			Vector n = eye - s->pos;
			n.normalize();
			Vector nearPoint = centre + Vector(n.x * s->bbMax.x * 1.1f, n.y * s->bbMax.y * 1.1f,
			                                   n.z * s->bbMax.z * 1.1f);
			test = projector->project(nearPoint).z;
			reference = projector->depthAt((int)win.x, (int)win.y);
		}
		placeOnScreen(s, win, test, reference);
	}
	rangeCallout();
}

namespace {

// Projects with the matrices and viewport of the frame, read once; depths
// come from the frame's depth buffer.
class GLShipProjector : public ShipProjector {
public:
	GLint viewport[4];
	GLdouble modelview[16];
	GLdouble projection[16];

	GLShipProjector() {
		glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
		glGetDoublev(GL_PROJECTION_MATRIX, projection);
		glGetIntegerv(GL_VIEWPORT, viewport);
	}
	Vector project(Vector p) override {
		GLdouble x = 0, y = 0, z = 0;
		if (!gluProject(p.x, p.y, p.z, modelview, projection, viewport, &x, &y, &z)) return Vector(-1, -1, 1);
		return Vector((float)x, (float)y, (float)z);
	}
	float depthAt(int x, int y) override {
		GLfloat depth = 1.0f;
		glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
		return depth;
	}
};

}  // namespace

void SolarSystem::getShipScreenPositions(Vector eye, Vector viewDir) {
	GLShipProjector projector;
	screenPass(eye, viewDir, &projector);
}

// ------------------------------------------------------ incoming missiles

Ship* SolarSystem::nearestMissile() {
	if (!p1Ship) return nullptr;
	Ship* best = nullptr;
	float bestDistance = 9999.0f;
	for (Ship* s = shipList; s; s = s->nextShip) {
		if (!s->missiles) continue;
		for (int m = 0; m < s->launcherCount; m++) {
			Ship* missile = &s->missiles[m];
			if (missile->shipState == SHIP_INACTIVE || missile->targetShip != p1Ship) continue;
			float d = (missile->pos - p1Ship->pos).magnitude();
			if (d < bestDistance) {
				best = missile;
				bestDistance = d;
			}
		}
	}
	return best;
}

bool SolarSystem::isMissileOnPlayer() {
	if (!p1Ship) return false;
	for (Ship* s = shipList; s; s = s->nextShip) {
		if (!s->missiles) continue;
		for (int m = 0; m < s->launcherCount; m++)
			if (s->missiles[m].shipState != SHIP_INACTIVE && s->missiles[m].targetShip == p1Ship) return true;
	}
	return false;
}

// ---------------------------------------------------------------- drawing

namespace {

// A circle of the given radius in the xy plane, 20-degree steps.
void drawCircle(float radius) {
	const float step = 20.0f * 3.14159265f / 180.0f;
	glBegin(GL_LINE_LOOP);
	for (int i = 0; i < 18; i++) glVertex3f(cosf(i * step) * radius, sinf(i * step) * radius, 0.0f);
	glEnd();
}

void square(float half) {
	glBegin(GL_QUADS);
	glVertex2f(-half, half);
	glVertex2f(half, half);
	glVertex2f(half, -half);
	glVertex2f(-half, -half);
	glEnd();
}

// Glyph height of the screens' lines in texture pixels: the chase view
// shows a screen at 1.3 times its size in a window 650 high, where this
// still reads (8 gave letters 5 pixels tall).
const float PANEL_TEXT = 11.0f;

// A readout line coloured from red (q 0) to green (q 1). A shield or hull
// driven below 0 by the last hit reads 0.
void readout(const char* fmt, int value, float q, float x, float y) {
	char buf[64];
	snprintf(buf, sizeof(buf), fmt, value < 0 ? 0 : value);
	glColor3f(1.0f - q, q, 0.0f);
	glFontTextAt(buf, x, y, PANEL_TEXT);
}

// A screen is drawn clipped to its 128 x 128 square centred on (cx, cy).
void panelArea(int cx, int cy) {
	glScissor(cx - 64, cy - 64, 128, 128);
}

// The square centred on (cx, cy) into the screen's texture. Reading the
// frame makes the rasteriser finish everything drawn so far: the screens
// are drawn first in the frame, so that is only themselves. The texture's
// storage is made once; later frames copy into it.
void copyScreen(unsigned int* texture, int cx, int cy) {
	if (!*texture) glGenTextures(1, texture);
	glBindTexture(GL_TEXTURE_2D, *texture);
	// A texture of another size (or none yet) behind the name is replaced.
	GLint w = 0, h = 0;
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
	if (w == 128 && h == 128) {
		glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, cx - 64, cy - 64, 128, 128);
	} else {
		glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, cx - 64, cy - 64, 128, 128, 0);
		// Only level 0 is defined: a mipmapped filter would leave the
		// texture incomplete.
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	}
	glBindTexture(GL_TEXTURE_2D, 0);
}

// Copied, then wiped for the next screen drawn on the same square.
void copyAndClearScreen(unsigned int* texture, int cx, int cy) {
	copyScreen(texture, cx, cy);
	panelArea(cx, cy);
	glClear(GL_COLOR_BUFFER_BIT);
}

// Everything drawShipStatus reads, for ship s (none: a blank screen).
PanelStatus panelStatusOf(const Ship* s, bool weapons, unsigned int texture, const GLFONT* font, int width,
                          int height) {
	PanelStatus k;
	k.valid = true;
	k.ship = s;
	k.texture = texture;
	k.font = font;
	k.width = width;
	k.height = height;
	if (!s) return k;
	k.mesh = s->mesh;
	k.list = s->mesh ? s->mesh->model.displayList : 0;
	k.shield = s->currentShield;
	k.maxShield = s->maxShield;
	k.hull = s->currentHull;
	k.maxHull = s->maxHull;
	k.weapons = weapons && s->gunCount > 0 && s->gunPositions;
	if (k.weapons) {
		k.laser = laserReadout(s, &k.charge, &k.capacity);
		k.missiles = s->missileAmmo;
	}
	k.bbMin = s->bbMin;
	k.bbMax = s->bbMax;
	k.centre = s->modelCenter;
	return k;
}

// A status screen left as it was still moves its model's animated
// materials on, as drawing it would.
void stepStatusModel(const Ship* s) {
	if (s && s->mesh && s->bbMax.z - s->bbMin.z > 0.0f) s->mesh->model.stepAnimatedMaterials();
}

// Shield and hull lines (with the weapons for the player's own ship), the
// shield ellipse and the side view of the ship centred at (cx, shipY).
void drawShipStatus(GLFONT* font, const Ship* s, int cx, int cy, int shipY, bool weapons) {
	float shield = shownFraction((float)s->currentShield, (float)s->maxShield);
	float hull = shownFraction((float)s->currentHull, (float)s->maxHull);
	glEnable(GL_TEXTURE_2D);
	glFontBegin(font);
	if (s->maxShield > 0) readout("SHIELDS %d", s->currentShield, shield, cx - 55.0f, cy + 62.0f);
	readout("HULL       %d", s->currentHull, hull, cx - 55.0f, cy + 50.0f);
	if (weapons && s->gunCount > 0 && s->gunPositions) {
		float charge = 0.0f, capacity = 0.0f;
		if (laserReadout(s, &charge, &capacity))
			readout("LASER     %d", (int)charge, shownFraction(charge, capacity), cx - 55.0f, cy - 30.0f);
		float m = shownFraction((float)s->missileAmmo, 4.0f);
		readout("MISSILE     %d", s->missileAmmo, m, cx - 55.0f, cy - 42.0f);
	}
	glFontEnd();
	glBindTexture(GL_TEXTURE_2D, 0);
	glDisable(GL_TEXTURE_2D);

	if (s->maxShield > 0) {
		glColor3f(1.0f - shield, shield, 0.0f);
		glPushMatrix();
		glTranslatef((float)cx, (float)shipY, 0.0f);
		glScalef(48.0f, 22.0f, 1.0f);
		::drawCircle(1.0f);
		glPopMatrix();
	}
	float length = s->bbMax.z - s->bbMin.z;
	if (s->mesh && length > 0.0f) {
		glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
		glPushMatrix();
		glTranslatef((float)cx, (float)shipY, 0.0f);
		glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
		glScalef(0.01f, 80.0f / length, 80.0f / length);
		glTranslatef(-s->modelCenter.x, -s->modelCenter.y, -s->modelCenter.z);
		glColor3f(1.0f - hull, hull, 0.0f);
		s->mesh->model.Draw();
		glPopMatrix();
	}
	glDisable(GL_TEXTURE_2D);
	if (useShader && glUseProgramObjectARB) glUseProgramObjectARB(0);
	glColor3f(0.0f, 1.0f, 0.0f);
	glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

}  // namespace

void SolarSystem::drawShipHud() {
	float s = (float)viewHeight / 650.0f;
	Ship* target = p1Ship ? p1Ship->targetShip : nullptr;
	int lock = p1Ship ? p1Ship->lockCounter : 0;
	signed char own = p1Ship ? p1Ship->allegiance : 0;
	bool blinkOff = ((int)(10.0f * fieldScroll)) % 2 != 0;

	glBindTexture(GL_TEXTURE_2D, 0);
	glDisable(GL_TEXTURE_2D);
	glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
	for (Ship* ship = shipList; ship; ship = ship->nextShip) {
		if (ship->screenY < -899) continue;
		bool isTarget = ship == target;
		// The target blinks until the lock starts to build.
		if (isTarget && blinkOff && lock <= 1) continue;
		glPushMatrix();
		glTranslatef((float)ship->screenX, (float)ship->screenY, 0.0f);
		if (ship->allegiance == own) {
			glColor3f(0.6f, 0.6f, 1.0f);
		} else if (isTarget && lock > 45) {
			glColor3f(1.0f, 0.3f, 0.3f);
			drawLine2D(-10 * s, 0, -12 * s, 0);
			drawLine2D(10 * s, 0, 12 * s, 0);
			drawLine2D(0, -10 * s, 0, -12 * s);
			drawLine2D(0, 10 * s, 0, 12 * s);
		} else {
			glColor3f(0.0f, 1.0f, 0.0f);
		}
		square(10 * s);
		if (isTarget && lock > 1 && lock <= 44) {
			// Shrinks and unwinds onto the bracket as the lock builds.
			glRotatef((45 - lock) * 4.0f, 0.0f, 0.0f, 1.0f);
			square(10 * s * (45 - lock));
		}
		glPopMatrix();
	}

	// The labels: their text (and its offsets from the marker) grows to a
	// size that reads, and a label that would cover one drawn before it
	// moves down below it.
	const int MAX_LABELS = 64;
	LabelBox placed[MAX_LABELS];
	int labels = 0;
	float t = readableTextScale(10.0f, viewHeight), k = t / 10.0f;
	Ship* next = findNextTarget();
	glEnable(GL_TEXTURE_2D);
	glFontBegin(mainFont);
	glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
	for (Ship* ship = shipList; ship; ship = ship->nextShip) {
		if (ship->screenY < -899) continue;
		if (ship == target) targetUnseenTicks = 0;
		if (ship->allegiance == own)
			glColor3f(0.6f, 0.6f, 1.0f);
		else
			glColor3f(0.0f, 1.0f, 0.0f);
		float x = (float)ship->screenX, y = (float)ship->screenY;
		char distance[16];
		snprintf(distance, sizeof(distance), "%d", ship->viewerDistance);
		char pilot[sizeof(ship->pilotName) + 1];
		snprintf(pilot, sizeof(pilot), "%.*s", (int)sizeof(ship->pilotName), ship->pilotName);
		bool hasPilot = strlen(pilot) > 2, isNext = ship == next && ship != target;
		float nameEnd = x + 12 * k + t * glFontTextWidth(mainFont, ship->shipName);
		float distanceEnd = x + 10 * k + t * glFontTextWidth(mainFont, distance);
		LabelBox box = {isNext ? x - 55 * k : x + 10 * k, y - t, nameEnd > distanceEnd ? nameEnd : distanceEnd,
		                y + 11 * k};
		if (hasPilot) {
			box.x0 = box.x0 < x - 20 * k ? box.x0 : x - 20 * k;
			box.y1 = y + 25 * k;
		}
		y -= stackLabel(placed, labels, &box, t, 8);
		if (labels < MAX_LABELS) placed[labels++] = box;
		glFontTextAt(distance, x + 10 * k, y + 11 * k, t);
		if (hasPilot) glFontTextAt(pilot, x - 20 * k, y + 25 * k, t);
		glFontTextAt(ship->shipName, x + 12 * k, y, t);
		if (isNext) glFontTextAt("NEXT", x - 55 * k, y + 11 * k, t);
	}
	glFontEnd();

	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	gluPerspective(45.0, (double)viewWidth / (double)(viewHeight > 0 ? viewHeight : 1), 1.0, 5000.0);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glEnable(GL_DEPTH_TEST);
	glEnable(GL_TEXTURE_2D);	// the world passes draw textured
}

void SolarSystem::drawTextures() {
	int cx = viewWidth / 2, cy = viewHeight / 2;
	glDisable(GL_LIGHTING);
	glDisable(GL_DEPTH_TEST);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrtho(0.0, (double)viewWidth, 0.0, (double)viewHeight, -800.0, 800.0);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
	// Flat colours: the lighting program may still be on from the last frame.
	if (useShader && glUseProgramObjectARB) glUseProgramObjectARB(0);

	// The three screens side by side, each clipped to its square, and read
	// back once all are drawn: each read waits for the rasteriser, and
	// after the first nothing is left for it to do. A window too narrow
	// for that draws them one after another on the middle square.
	glEnable(GL_SCISSOR_TEST);
	bool apart = viewWidth >= 3 * 128;
	int ownX = apart ? cx - 128 : cx, radarX = apart ? cx + 128 : cx;

	// The status screens change far less often than every frame: one that
	// would show what its texture holds is not drawn again.
	Ship* target = p1Ship ? p1Ship->targetShip : nullptr;
	PanelStatus ownStatus = panelStatusOf(p1Ship, true, panelScreenTextures[1], mainFont, viewWidth, viewHeight);
	PanelStatus targetStatus = panelStatusOf(target, false, panelScreenTextures[2], mainFont, viewWidth, viewHeight);
	bool drawOwn = !samePanelStatus(ownStatus, panelStatus[0]);
	bool drawTarget = !samePanelStatus(targetStatus, panelStatus[1]);

	// Own ship.
	panelArea(ownX, cy);
	if (!drawOwn) {
		stepStatusModel(p1Ship);
	} else {
		if (p1Ship) drawShipStatus(mainFont, p1Ship, ownX, cy, cy, true);
		if (!apart) copyAndClearScreen(&panelScreenTextures[1], cx, cy);
	}

	// Target; blank without one.
	panelArea(cx, cy);
	if (!drawTarget) {
		stepStatusModel(target);
	} else {
		if (target) drawShipStatus(mainFont, target, cx, cy, cy - 15, false);
		if (!apart) copyAndClearScreen(&panelScreenTextures[2], cx, cy);
	}

	// Radar: 0.2 pixel per world unit around the player, seen from behind.
	panelArea(radarX, cy);
	glBindTexture(GL_TEXTURE_2D, 0);
	glDisable(GL_TEXTURE_2D);
	if (p1Ship) {
		glLoadIdentity();
		glTranslatef((float)radarX, (float)cy, 0.0f);
		Vector from = p1Ship->forward * -400.0f;
		Vector up = p1Ship->upAxis;
		gluLookAt(from.x, from.y, from.z, 0.0, 0.0, 0.0, up.x, up.y, up.z);
		glPushMatrix();
		glScalef(0.2f, 0.2f, 0.2f);
		glColor3f(0.0f, 0.0f, 1.0f);
		glBegin(GL_POINTS);
		glVertex3f(0.0f, 0.0f, 0.0f);
		glEnd();
		for (Ship* s = shipList; s; s = s->nextShip) {
			if (s->allegiance < 0 || s == p1Ship || s->dockingStations) continue;
			if (s->isTurret && !(s->carrier && (s->carrier->dockingStations || s->carrier->allegiance < 0)))
				continue;
			if (s->shipState == SHIP_INACTIVE || s->shipState == SHIP_PARKED) continue;
			if (!(s->viewerDistance < globalRange)) continue;
			if (s->allegiance == p1Ship->allegiance)
				glColor3f(0.3f, 0.3f, 1.0f);
			else if (s == target && p1Ship->lockCounter > 45)
				glColor3f(1.0f, 0.3f, 0.3f);
			else
				glColor3f(0.0f, 1.0f, 0.0f);
			Vector o = s->pos - p1Ship->pos;
			glBegin(GL_POINTS);
			glVertex3f(o.x, o.y, o.z);
			glEnd();
			glBegin(GL_LINES);
			glVertex3f(0.0f, 0.0f, 0.0f);
			glVertex3f(o.x, o.y, o.z);
			glEnd();
			for (int m = 0; m < s->launcherCount && s->missiles; m++) {
				const Ship& missile = s->missiles[m];
				// Flying, or still exploding.
				if (missile.shipState == SHIP_INACTIVE && missile.deathTimer > 99) continue;
				if (missile.targetShip == p1Ship)
					glColor3f(1.0f, 0.0f, 0.0f);
				else
					glColor3f(0.2f, 0.2f, 0.2f);
				Vector mo = missile.pos - p1Ship->pos;
				glBegin(GL_POINTS);
				glVertex3f(mo.x, mo.y, mo.z);
				glEnd();
				glBegin(GL_LINES);
				glVertex3f(0.0f, 0.0f, 0.0f);
				glVertex3f(mo.x, mo.y, mo.z);
				glEnd();
			}
		}
		glPopMatrix();
		glColor3f(0.5f, 0.5f, 0.5f);
		struct Ring {
			float radius, angle, x, y;
		} rings[5] = {{40, 0, 0, 0}, {40, 90, 1, 0}, {30, 90, 1, 0}, {20, 90, 1, 0}, {40, 90, 0, 1}};
		for (const Ring& r : rings) {
			glPushMatrix();
			if (r.angle != 0.0f) glRotatef(r.angle, r.x, r.y, 0.0f);
			::drawCircle(r.radius);
			glPopMatrix();
		}
	}
	copyScreen(&panelScreenTextures[0], radarX, cy);
	if (apart && drawOwn) copyScreen(&panelScreenTextures[1], ownX, cy);
	if (apart && drawTarget) copyScreen(&panelScreenTextures[2], cx, cy);
	// The names the textures have now (the first copy makes them).
	panelStatus[0] = ownStatus;
	panelStatus[0].texture = panelScreenTextures[1];
	panelStatus[1] = targetStatus;
	panelStatus[1].texture = panelScreenTextures[2];

	// Right after a read the whole-frame clear starts the rasteriser's next
	// batch, where it costs nothing extra: the world is drawn everywhere.
	glDisable(GL_SCISSOR_TEST);
	glClear(GL_COLOR_BUFFER_BIT);
	glLoadIdentity();
	glEnable(GL_DEPTH_TEST);
	glEnable(GL_TEXTURE_2D);	// the world passes draw textured
}
