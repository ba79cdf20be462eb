// The mission briefing screen: the mission's ships as blue wireframes under
// a camera circling the level centre, the briefing typed out one character
// per frame, the cross-hair and the "Launch" and "Exit" buttons. The hit
// test of the buttons is in SolarSystemMap.cpp.
#include <GL/glew.h>

#include "SolarSystem.h"

#include <cmath>
#include <cstring>

#include "RenderGlobals.h"
#include "Ship.h"
#include "glfont.h"

namespace {

// Eye of the circling camera at clock t: 3000 out, 1000 up.
Vector briefingEye(Vector centre, float t) {
	return centre - Vector(sinf(t), 0, cosf(t)) * 3000.0f + Vector(0, 1000, 0);
}

void lookAtBriefing(Vector eye, Vector centre) {
	gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, 0, 1, 0);
}

void shaderOff() {
	if (useShader && programObject && glUseProgramObjectARB) glUseProgramObjectARB(0);
}

// One button's outline as a closed line strip.
void outlineBox(float x0, float y0, float x1, float y1) {
	glBegin(GL_LINE_STRIP);
	glVertex3f(x0, y0, 0);
	glVertex3f(x0, y1, 0);
	glVertex3f(x1, y1, 0);
	glVertex3f(x1, y0, 0);
	glVertex3f(x0, y0, 0);
	glEnd();
}

}  // namespace

void SolarSystem::drawWireframe() {
	fieldScroll += 0.01f;
	float t = fieldScroll;
	levelCenter = Vector();
	Vector eye = briefingEye(levelCenter, t);

	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glDisable(GL_TEXTURE_2D);
	glClear(GL_DEPTH_BUFFER_BIT);
	lookAtBriefing(eye, levelCenter);
	glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
	for (Ship* s = shipList; s; s = s->nextShip) {
		glDisable(GL_LIGHTING);
		shaderOff();
		glColor4f(0.4f, 0.4f, 0.8f, 1.0f);
		s->Draw();
	}
	shaderOff();
	if (useOcclusionQuery) {
		glDepthMask(GL_FALSE);
		glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
		for (Ship* s = shipList; s; s = s->nextShip) s->occlusionQuery();
		glDepthMask(GL_TRUE);
		glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	}

	// The briefing, typed over all lines in order: a line starts once
	// every earlier one is complete, and empty lines cost no frames.
	glEnable(GL_TEXTURE_2D);
	glLoadIdentity();
	glClear(GL_DEPTH_BUFFER_BIT);
	glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
	glColor4f(0.9f, 0.9f, 1.0f, 1.0f);
	glDisable(GL_LIGHTING);
	shaderOff();
	glTranslatef(0, 0, -10);
	if (menuFont) {
		glFontBegin(menuFont);
		int typed = 0;
		for (int i = 0; i < BRIEFING_LINES; i++) {
			char text[BRIEFING_LINE_SIZE];
			snprintf(text, sizeof(text), "%s", briefing[i]);
			int length = (int)strlen(text);
			int left = briefingCounter - typed;
			if (left < 0) left = 0;
			if (left < length) {
				text[left] = 0;
				length = left;
			}
			typed += length;
			if (!length) continue;
			glPushMatrix();
			glTranslatef(-4.5f, 3.0f - 0.2f * (float)i, 0);
			glScalef(0.15f, 0.15f, 0.15f);
			glFontTextOut(text, 0, 0, 0);
			glPopMatrix();
		}
		glFontEnd();
	}

	// The cross-hair in window pixels.
	int w = viewWidth > 0 ? viewWidth : 1, h = viewHeight > 0 ? viewHeight : 1;
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glOrtho(0, w, 0, h, 0, 1);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glDisable(GL_TEXTURE_2D);
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glColor4f(0.5f, 0.5f, 1.0f, 1.0f);
	glBegin(GL_LINES);
	glVertex3f((float)cursorX - 10.0f, (float)cursorY, -1.0f);
	glVertex3f((float)cursorX + 10.0f, (float)cursorY, -1.0f);
	glVertex3f((float)cursorX, (float)cursorY + 10.0f, -1.0f);
	glVertex3f((float)cursorX, (float)cursorY - 10.0f, -1.0f);
	glEnd();
	glDisable(GL_BLEND);

	// The buttons in the frame their hit test projects.
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	gluPerspective(45.0, (double)w / (double)h, 1.0, 5000.0);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	drawExitButton();

	// Leave the wireframe view, so what the caller draws next (the ships'
	// fields) shows in it.
	glLoadIdentity();
	lookAtBriefing(eye, levelCenter);
	glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);

	// Stop counting once the whole text is out: the int never wraps.
	if (briefingCounter < BRIEFING_LINES * BRIEFING_LINE_SIZE) briefingCounter++;
}

void SolarSystem::drawExitButton() {
	glClear(GL_DEPTH_BUFFER_BIT);
	glLoadIdentity();
	glColor4f(0.9f, 0.9f, 1.0f, 1.0f);
	glTranslatef(0, 0, -10);
	if (mainFont) {
		glEnable(GL_TEXTURE_2D);
		glFontBegin(mainFont);
		glPushMatrix();
		glTranslatef(4.0f, -3.5f, 0);
		glScalef(0.25f, 0.25f, 0.25f);
		glFontTextOut("Exit", 0, 0, 0);
		glFontTextOut("Launch", -7.5f, 0, 0);
		glPopMatrix();
		glFontEnd();
	}
	glDisable(GL_TEXTURE_2D);
	glColor4f(0.9f, 0.9f, 1.0f, 1.0f);
	outlineBox(3.95f, -3.85f, 4.95f, -3.5f);
	outlineBox(2.05f, -3.85f, 3.75f, -3.5f);
}
