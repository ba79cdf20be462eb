// GL side of Nebulae: the shared quad and the sprite loop.
#include <GL/glew.h>

#include "Nebulae.h"

#include <cmath>

namespace {

// The sprite polygon: its sides, and the distance of its corners from the
// centre in half-widths, so the edge stays outside a disc of 0.95 (where
// the texture is long clear).
const int NEBULA_SPRITE_SIDES = 8;
const float NEBULA_SPRITE_REACH = 0.95f / 0.92388f;	// over cos(pi / 8)

}  // namespace

void nebulaDeleteList(unsigned int list) {
	glDeleteLists(list, 1);
}

void Nebulae::Draw() {
	if (!quadList) {
		quadList = glGenLists(1);
		if (!quadList) return;
		// The puff texture is clear beyond nine tenths of the half-width:
		// an octagon round that disc, cut from the same plane with the same
		// texture mapping, shows the same pixels as the whole square for a
		// quarter fewer fragments, and these sprites are most of the
		// nebula's cost. A fan from one corner: few inner edges, whose
		// blocks the rasteriser shades once per side.
		glNewList(quadList, GL_COMPILE);
		glBegin(GL_TRIANGLE_FAN);
		for (int i = 0; i < NEBULA_SPRITE_SIDES; i++) {
			float a = 6.2831853f * ((float)i + 0.5f) / (float)NEBULA_SPRITE_SIDES;
			float x = NEBULA_SPRITE_REACH * cosf(a), y = NEBULA_SPRITE_REACH * sinf(a);
			glTexCoord2f(0.5f + 0.5f * x, 0.5f + 0.5f * y);
			glVertex3f(x, y, 0);
		}
		glEnd();
		glEndList();
	}
	glPushMatrix();
	glTranslatef(pos.x, pos.y, pos.z);
	// The sprite matrix: the view rotation transposed, so every quad faces
	// the viewer; computed once per cloud, its translation set per sprite.
	float m[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, m);
	float b[16] = {m[0], m[4], m[8], 0, m[1], m[5], m[9], 0, m[2], m[6], m[10], 0, 0, 0, 0, 1};
	glNormal3f(0, 0, 1);
	for (int i = 0; i < spriteCount; i++) {
		glColor4f(colour.x, colour.y, colour.z, particleAlpha[i]);
		b[12] = particlePos[i].x;
		b[13] = particlePos[i].y;
		b[14] = particlePos[i].z;
		glPushMatrix();
		glMultMatrixf(b);
		glScalef(particleSize[i], particleSize[i], particleSize[i]);
		glCallList(quadList);
		glPopMatrix();
	}
	glPopMatrix();
}
