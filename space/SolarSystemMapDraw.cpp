// Drawing of the mission map: the planets on their orbits about the star,
// nebulae, the edges as textured ribbons, the node markers (dim while
// locked), the marker ship, the sun glow, and in window pixels the node
// labels, "Click To Launch" and the cross-hair.
#include <GL/glew.h>

#include "SolarSystem.h"

#include <cmath>
#include <cstring>

#include "LightingSwitches.h"
#include "MissionNode.h"
#include "Nebulae.h"
#include "Planet.h"
#include "RenderGlobals.h"
#include "ScreenPositions.h"
#include "Ship.h"
#include "SunDraw.h"
#include "glfont.h"

namespace {

bool mapShaderOn() {
	return useShader && programObject && glUseProgramObjectARB;
}

void bindMapProgram(bool on) {
	if (mapShaderOn()) glUseProgramObjectARB(on ? programObject : 0);
}

void mapLightSwitch(int n, int on) {
	if (mapShaderOn() && lightEnabledParam >= 0) setLightSwitch(n, on);
}

void bindTexture(const unsigned int* handle) {
	glBindTexture(GL_TEXTURE_2D, handle ? *handle : 0);
}

// A filled box in the current 2-D frame.
void fillBox(float x0, float y0, float x1, float y1) {
	glBegin(GL_QUADS);
	glVertex2f(x0, y0);
	glVertex2f(x0, y1);
	glVertex2f(x1, y1);
	glVertex2f(x1, y0);
	glEnd();
}

// Whether the edge n-c is drawn from n: from its end with the smaller z,
// and between ends of equal z once, from the one met first in the list
// (or from n when the link is one-sided), as the level writer keeps it.
bool drawsEdgeFrom(const MissionNode* n, const MissionNode* c, const MissionNode* list) {
	if (c == n) return false;
	if (c->pos.z != n->pos.z) return c->pos.z > n->pos.z;
	if (!c->isConnected(n)) return true;
	for (const MissionNode* m = list; m; m = m->next) {
		if (m == n) return true;
		if (m == c) return false;
	}
	return false;
}

}  // namespace

void SolarSystem::projectNodes() {
	int viewport[4];
	double modelview[16], projection[16];
	glGetIntegerv(GL_VIEWPORT, viewport);
	glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
	glGetDoublev(GL_PROJECTION_MATRIX, projection);
	for (MissionNode* n = nodeList; n; n = n->next) {
		Vector w = GetWinPos(n->pos.x, n->pos.y, n->pos.z, viewport, modelview, projection);
		// Points behind the camera project mirrored, far ones overflow an
		// int: both are put well off the window, where no cursor finds them.
		if (!(fabsf(w.x) < 1e6f) || !(fabsf(w.y) < 1e6f) || !(w.z >= 0.0f && w.z <= 1.0f))
			w = Vector(-100000, -100000, 0);
		n->screenX = (int)w.x;
		n->screenY = (int)w.y;
	}
}

void SolarSystem::drawOrbitalPath() {
	glBegin(GL_LINE_STRIP);
	for (int i = 0; i <= 360; i += 2) {
		float a = (float)i * degToRad;
		glVertex3f(sinf(a), 0.0f, cosf(a));
	}
	glEnd();
}

// The mission graph's edges: ribbons 15 units wide with the texture's t
// along the edge, each drawn once from one of its ends.
void SolarSystem::drawMissionEdges() {
	for (MissionNode* n = nodeList; n; n = n->next) {
		for (int i = 0; i < 3; i++) {
			MissionNode* c = n->connections[i];
			if (!c || !drawsEdgeFrom(n, c, nodeList)) continue;
			Vector dv = c->pos - n->pos;
			Vector up(0, 1, 0);
			Vector along = dv;
			along.normalize();
			Vector side = along.cross(along, up);
			// An edge straight up or down crosses to nothing: its ribbon
			// lies along x instead.
			if (side.magnitude() < 1e-4f) side = Vector(1, 0, 0);
			side.normalize();
			side = side * 15.0f;
			if (!(dv.magnitude() > 0.0f)) continue;
			float m[16] = {side.x, side.y, side.z, 0, up.x, up.y, up.z, 0, dv.x, dv.y, dv.z, 0,
			               n->pos.x, n->pos.y, n->pos.z, 1};
			glPushMatrix();
			glMultMatrixf(m);
			glBegin(GL_QUADS);
			glTexCoord2f(0, 0); glVertex3f(-0.5f, 0, 0);
			glTexCoord2f(0, 1); glVertex3f(-0.5f, 0, 1);
			glTexCoord2f(1, 1); glVertex3f(0.5f, 0, 1);
			glTexCoord2f(1, 0); glVertex3f(0.5f, 0, 0);
			glEnd();
			glPopMatrix();
		}
	}
}

void SolarSystem::drawMissionMap(Vector cameraPosition) {
	projectNodes();
	Vector sunPosition = sun.pos;

	// The sun lights the planets and the marker ship.
	float lightPos[4] = {sunPosition.x, sunPosition.y, sunPosition.z, 1.0f};
	glEnable(GL_LIGHTING);
	for (int i = 0; i < 8; i++) glDisable((GLenum)(GL_LIGHT0 + i));
	glLightfv(GL_LIGHT1, GL_POSITION, lightPos);
	glLightf(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, 0.0f);
	glLightf(GL_LIGHT1, GL_LINEAR_ATTENUATION, 0.0f);
	glLightf(GL_LIGHT1, GL_CONSTANT_ATTENUATION, 1.0f);
	glEnable(GL_LIGHT1);
	Vector diffuse(1.0f, 1.0f, 0.99f);
	Vector ambient = diffuse;
	ambient.normalize();
	ambient = ambient * 0.2f;
	float d[4] = {diffuse.x, diffuse.y, diffuse.z, 1.0f};
	float a[4] = {ambient.x, ambient.y, ambient.z, 1.0f};
	glLightfv(GL_LIGHT1, GL_DIFFUSE, d);
	glLightfv(GL_LIGHT1, GL_AMBIENT, a);
	if (mapShaderOn()) {
		bindMapProgram(true);
		for (int i = 0; i < 8; i++) mapLightSwitch(i, 0);
		mapLightSwitch(1, 1);
	}

	if (planetList) {
		// Orbits, advanced once per drawn frame.
		glEnable(GL_DEPTH_TEST);
		glDisable(GL_LIGHTING);
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE);
		glColor4f(0.0f, 0.0f, 0.5f, 1.0f);
		glDisable(GL_TEXTURE_2D);
		bindMapProgram(false);
		for (Planet* p = planetList; p; p = p->next) {
			glPushMatrix();
			glTranslatef(sunPosition.x, sunPosition.y, sunPosition.z);
			glScalef(p->orbitRadius, 1.0f, p->orbitRadius);
			drawOrbitalPath();
			p->advanceOrbit(sunPosition);
			glPopMatrix();
		}
		glEnable(GL_TEXTURE_2D);
		glDisable(GL_BLEND);
		glEnable(GL_LIGHTING);
		bindMapProgram(true);
		glColor4f(1, 1, 1, 1);
		// Bare planet layers under the planet program, as in the sky: the
		// normal-mapping build would read tangents they do not carry
		// (whatever the last model left), which turned planets black.
		unsigned int planetProgram = planetLightingProgram();
		for (Planet* p = planetList; p; p = p->next) p->Draw(planetProgram);
		glDisable(GL_LIGHTING);
	}

	// Nebulae; depth writes stay off for the rest of the map.
	bindMapProgram(false);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glDisable(GL_LIGHTING);
	glDepthMask(GL_FALSE);
	glEnable(GL_TEXTURE_2D);
	bindTexture(nebulaTexture);
	for (Nebulae* n = nebulaList; n; n = n->next) n->Draw();

	glColor4f(1, 1, 1, 1);
	bindTexture(edgeTexture);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glDisable(GL_DEPTH_TEST);
	drawMissionEdges();

	// Node markers facing the camera, bright once reachable.
	float view[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, view);
	bindTexture(missionMarkerTexture);
	for (MissionNode* n = nodeList; n; n = n->next) {
		float face[16];
		billboardMatrix(view, n->pos, face);
		glPushMatrix();
		glMultMatrixf(face);
		float r = n->locked ? 0.5f : 1.0f;
		renderFlare(r, 0, 0, 1, 25);
		renderFlare(r, 0, 0, 1, 25);
		glPopMatrix();
	}

	// The marker ship (and any scenery ship of the map).
	glEnable(GL_LIGHTING);
	glColor4f(1, 1, 1, 1);
	glDisable(GL_BLEND);
	glEnable(GL_DEPTH_TEST);
	bindMapProgram(true);
	for (Ship* s = shipList; s; s = s->nextShip) s->Draw(strstr(s->shipFile, "asteroid") ? 2.0f : 0.1f);

	// The sun's glow over everything.
	glDisable(GL_DEPTH_TEST);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glDisable(GL_LIGHTING);
	bindMapProgram(false);
	glEnable(GL_TEXTURE_2D);
	float face[16];
	billboardMatrix(view, sunPosition, face);
	glPushMatrix();
	glMultMatrixf(face);
	bindTexture(bigGlowTexture);
	renderFlare(0.8f, 0.8f, 0.6f, 0.3f, 1050);
	bindTexture(hardGlowTexture);
	renderFlare(1.0f, 1.0f, 0.8f, 0.6f, 1050);
	glPopMatrix();
	glDisable(GL_BLEND);
	glEnable(GL_DEPTH_TEST);
	glDepthMask(GL_TRUE);
	glColor4f(1, 1, 1, 1);
}

void SolarSystem::drawMissionNames() {
	glDisable(GL_LIGHTING);
	bindMapProgram(false);
	glDisable(GL_DEPTH_TEST);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	for (MissionNode* n = nodeList; n; n = n->next) {
		if (!n->hover) continue;
		float width = (float)strlen(n->missionName) * 12.1f + 10.0f;
		bool launchable = n == currentNode && strlen(n->missionFile) > 3;
		if (launchable && width < 190.0f) width = 190.0f;	// room for "Click To Launch"
		glPushMatrix();
		glTranslatef((float)n->screenX + 15.0f, (float)n->screenY + 30.0f, 0.0f);
		glDisable(GL_TEXTURE_2D);
		glEnable(GL_BLEND);
		glColor4f(1.0f, 0.0f, 0.0f, 0.8f);
		glBegin(GL_LINES);
		glVertex2f(-15.0f, -30.0f);
		glVertex2f(0.0f, 0.0f);
		glEnd();
		fillBox(0.0f, 12.0f, width, -12.0f);
		if (launchable) fillBox(0.0f, -12.0f, width, -30.0f);
		glDisable(GL_BLEND);
		if (mainFont) {
			glEnable(GL_TEXTURE_2D);
			glFontBegin(mainFont);
			glPushMatrix();
			glTranslatef(5.0f, 10.0f, 0.0f);
			glScalef(12.0f, 12.0f, 12.0f);
			glColor4f(0, 0, 0, 1);
			glFontTextOut(n->missionName, 0, 0, 0);
			glPopMatrix();
			if (launchable) {
				// A pulse that stays readable on the red at its dimmest.
				float c = sinf(20.0f * fieldScroll) * 0.25f + 0.75f;
				glPushMatrix();
				glTranslatef(5.0f, -13.0f, 0.0f);
				glScalef(11.0f, 11.0f, 11.0f);
				glColor4f(c, c, c, 1);
				glFontTextOut("Click To Launch", 0, 0, 0);
				glPopMatrix();
			}
			glFontEnd();
		}
		glPopMatrix();
	}
	// The cross-hair.
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glColor4f(0.5f, 0.5f, 1.0f, 1.0f);
	glLineWidth(2.0f);
	glBegin(GL_LINES);
	glVertex2f((float)cursorX - 10.0f, (float)cursorY);
	glVertex2f((float)cursorX + 10.0f, (float)cursorY);
	glVertex2f((float)cursorX, (float)cursorY - 10.0f);
	glVertex2f((float)cursorX, (float)cursorY + 10.0f);
	glEnd();
	glLineWidth(1.0f);
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
	glColor4f(1, 1, 1, 1);
}
