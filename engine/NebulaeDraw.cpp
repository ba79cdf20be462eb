// GL side of Nebulae: the shared quad and the sprite loop.
#include <GL/glew.h>

#include "Nebulae.h"

void nebulaDeleteList(unsigned int list) {
	glDeleteLists(list, 1);
}

void Nebulae::Draw() {
	if (!quadList) {
		quadList = glGenLists(1);
		if (!quadList) return;
		glNewList(quadList, GL_COMPILE);
		glBegin(GL_TRIANGLE_FAN);
		glTexCoord2f(0, 0); glVertex3f(-1, -1, 0);
		glTexCoord2f(0, 1); glVertex3f(-1, 1, 0);
		glTexCoord2f(1, 1); glVertex3f(1, 1, 0);
		glTexCoord2f(1, 0); glVertex3f(1, -1, 0);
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
