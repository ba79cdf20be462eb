// The space level as the editor shows it: everything that can be picked,
// the markers of every ship, the tool at the selection and the rubber band.
#include <GL/glew.h>

#include "SolarSystem.h"

#include <cmath>

#include "LevelMarker.h"
#include "Light.h"
#include "MissionNode.h"
#include "Nebulae.h"
#include "Planet.h"
#include "RenderGlobals.h"
#include "Ship.h"
#include "SpaceBillboard.h"
#include "SunDraw.h"

namespace {

void bindHandle(const unsigned int* t) { glBindTexture(GL_TEXTURE_2D, t ? *t : 0); }

// A quad facing the camera at p, half-size s, through the view matrix m.
void facingQuad(const float* m, Vector p, float s, float r, float g, float b, float a) {
	float face[16];
	billboardMatrix(m, p, face);
	glPushMatrix();
	glMultMatrixf(face);
	renderFlare(r, g, b, a, s);
	glPopMatrix();
}

}  // namespace

void SolarSystem::DrawEditor(Vector cameraPosition, bool missionMap) {
	glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0005f);
	glLightf(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, 0.0f);
	draw_stars();
	glColor4f(1, 1, 1, 1);
	glEnable(GL_LIGHTING);
	if (p1Ship) {
		float p[4] = {p1Ship->pos.x, p1Ship->pos.y, p1Ship->pos.z, 1.0f};
		glLightfv(GL_LIGHT0, GL_POSITION, p);
	}
	SetLights();

	blinkPhase += 0.1f;
	markerScale += 0.1f;
	if (markerScale > 3.0f) markerScale = 0.5f;
	useProgram(true);

	for (Ship* s = shipList; s; s = s->nextShip) {
		bool inSelection = objectInList(selection, s);
		if (missionMap) {
			s->DrawEditor(inSelection, blinkPhase, 0.1f);
		} else if (s == markedShip) {
			glEnable(GL_COLOR_MATERIAL);
			useProgram(false);
			glColor4f(1, 1, 0, 0.5f);
			glEnable(GL_BLEND);
			s->DrawEditor(false, blinkPhase, 1.0f);
			glColor4f(1, 1, 1, 1);
			glDisable(GL_COLOR_MATERIAL);
			useProgram(true);
			glDisable(GL_BLEND);
		} else {
			s->DrawEditor(inSelection, blinkPhase, 1.0f);
		}
	}
	for (SpaceBillboard* b = billboardList; b; b = b->nextBillboard) b->Draw();
	for (Planet* p = planetList; p; p = p->next) {
		p->pos = p->homePos;
		p->orbitAngle = atan2f(p->pos.x, p->pos.z);
		p->Draw();
	}

	useProgram(false);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	glDisable(GL_LIGHTING);
	glDepthMask(GL_FALSE);
	glEnable(GL_TEXTURE_2D);
	bindHandle(nebulaTexture);
	for (Nebulae* n = nebulaList; n; n = n->next) n->Draw();

	// Triggers: blue spheres growing from a tenth of their range to all of
	// it with the marker pulse.
	glBindTexture(GL_TEXTURE_2D, 0);
	float d = (markerScale - 0.5f) * 0.9f / 2.5f + 0.1f;
	glColor4f(0, 0, 1.0f - d, 1);
	for (Trigger* t = triggerList; t; t = t->next) {
		glPushMatrix();
		glTranslatef(t->pos.x, t->pos.y, t->pos.z);
		float r = t->bbMax.x * d;
		glScalef(r, r, r);
		unitSphereModel.Draw();
		glPopMatrix();
	}

	for (Ship* s = shipList; s; s = s->nextShip) s->drawLasers();
	glDepthMask(GL_TRUE);
	glDisable(GL_BLEND);
	glDisable(GL_LIGHTING);

	Vector sunPosition = sun.pos;
	sunDirection = sunPosition;
	sunDirection.normalize();

	// The mission graph: edges, then the nodes, the two an edge would join
	// in green (first) and blue (second).
	glColor4f(1, 1, 1, 1);
	glEnable(GL_BLEND);
	bindHandle(edgeTexture);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	drawMissionEdges();
	float view[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, view);
	glDisable(GL_DEPTH_TEST);
	bindHandle(missionMarkerTexture);
	for (MissionNode* n = nodeList; n; n = n->next) {
		float r = 1, g = 0, b = 0;
		if (n == edgeNodeB) r = 0, b = 1;
		else if (n == edgeNodeA) r = 0, g = 1;
		facingQuad(view, n->pos, 25, r, g, b, 1);
		facingQuad(view, n->pos, 25, r, g, b, 1);
	}

	// The sun where the level puts it.
	glBlendFunc(GL_SRC_ALPHA, GL_ONE);
	bindHandle(bigGlowTexture);
	facingQuad(view, sunPosition, 160, 0.8f, 0.8f, 0.6f, 0.3f);
	bindHandle(streaksTexture);
	facingQuad(view, sunPosition, 160, 0.8f, 0.8f, 0.6f, 1);
	bindHandle(hardGlowTexture);
	facingQuad(view, sunPosition, 35, 1, 1, 0.8f, 0.5f);

	// Light icons, seen through everything.
	glColor4f(1, 1, 1, 1);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glDisable(GL_LIGHTING);
	bindHandle(lightIcon);
	for (Light* l = lights; l; l = l->next) {
		float face[16];
		billboardMatrix(view, l->pos, face);
		glPushMatrix();
		glMultMatrixf(face);
		glBegin(GL_QUADS);
		glTexCoord2f(0, 0); glVertex3f(-5, -5, 0);
		glTexCoord2f(0, 1); glVertex3f(-5, 5, 0);
		glTexCoord2f(1, 1); glVertex3f(5, 5, 0);
		glTexCoord2f(1, 0); glVertex3f(5, -5, 0);
		glEnd();
		glPopMatrix();
	}
	glDisable(GL_BLEND);
	glEnable(GL_DEPTH_TEST);

	if (!missionMap) drawShipMarkers();

	followDockedSelection();
	drawToolAndBand((toolPos - cameraPosition).magnitude() / 10.0f);
}

// A docked ship rides its carrier away from its homePos (where it was
// spawned): the tool stands where the selected ships are drawn.
void SolarSystem::followDockedSelection() {
	Vector shift;
	int docked = 0;
	for (Ship* s = shipList; s; s = s->nextShip)
		if (s->shipState == SHIP_DOCKED && s->carrier && objectInList(selection, s)) {
			shift += s->pos - s->homePos;
			docked++;
		}
	if (!docked) return;
	int n = 0;
	for (objectList* node = selection; node; node = node->next)
		if (node->object) n++;
	calculateToolPosition();
	toolPos += shift / (float)n;
}

void SolarSystem::drawShipMarkers() {
	for (Ship* s = shipList; s; s = s->nextShip) {
		Matrix r = s->getRotationMatrix();
		Vector p = s->pos;
		if (s->dockingStations) {
			glColor4f(0.3f, 0.7f, 0.9f, 0.7f);
			glPushMatrix();
			s->applyTransformMatrix();
			for (LevelMarker* m = s->dockingStations; m; m = m->next) {
				m->homePos = r * m->offset + p;
				DrawMarker(m->offset, 0.1f, m->scale * -1.0f, m->scale);
			}
			glPopMatrix();
		}
		if (s->gunCount > 0 && s->gunPositions) {
			glColor4f(0.9f, 0.5f, 0.3f, 0.7f);
			glPushMatrix();
			s->applyTransformMatrix();
			for (int i = 0; i < s->gunCount; i++) {
				LevelMarker& m = s->gunPositions[i];
				m.homePos = r * m.offset + p;
				DrawMarker(m.offset, 0.1f, m.scale * -1.0f, m.scale);
			}
			glPopMatrix();
		}
		if (s->exhaustCount > 0 && s->exhaustPositions) {
			glColor4f(0.3f, 0.5f, 0.9f, 0.7f);
			glPushMatrix();
			s->applyTransformMatrix();
			for (int i = 0; i < s->exhaustCount; i++) {
				LevelMarker& m = s->exhaustPositions[i];
				m.homePos = r * m.offset + p;
				m.pos = m.homePos;
				DrawMarker(m.offset, 0.1f, m.scale * -1.0f, m.scale);
			}
			glPopMatrix();
		}
	}
	glColor4f(1, 1, 1, 1);
}
