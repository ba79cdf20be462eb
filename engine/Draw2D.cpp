/*
 * Immediate-mode GL helpers that send flat quads and lines between glBegin and glEnd, plus a
 * matrix that turns a billboard toward the viewer.
 */
#include "Draw2D.h"

#include <GL/glew.h>

void drawQuad2D(float x0, float y0, float x1, float y1) {
	glBegin(GL_QUADS);
	glVertex2f(x0, y0);
	glVertex2f(x1, y0);
	glVertex2f(x1, y1);
	glVertex2f(x0, y1);
	glEnd();
}

void drawCentredQuad(float s) {
	glBegin(GL_QUADS);
	glTexCoord2f(0, 0);
	glVertex3f(-s, -s, 0);
	glTexCoord2f(0, 1);
	glVertex3f(-s, s, 0);
	glTexCoord2f(1, 1);
	glVertex3f(s, s, 0);
	glTexCoord2f(1, 0);
	glVertex3f(s, -s, 0);
	glEnd();
}

void drawLine2D(float x0, float y0, float x1, float y1) {
	glBegin(GL_LINES);
	glVertex2f(x0, y0);
	glVertex2f(x1, y1);
	glEnd();
}

void viewerFacingMatrix(float out[16]) {
	float m[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, m);
	// Transposes the modelview's upper-left 3x3, which undoes it when it is a rotation without
	// scale, and drops the translation.
	for (int r = 0; r < 3; r++)
		for (int c = 0; c < 3; c++) out[c * 4 + r] = m[r * 4 + c];
	out[3] = out[7] = out[11] = 0.0f;
	out[12] = out[13] = out[14] = 0.0f;
	out[15] = 1.0f;
}
