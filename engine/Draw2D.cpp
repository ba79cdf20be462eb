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
