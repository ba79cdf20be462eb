// GL side of the level base: force fields.
#include <GL/glew.h>

#include "EditorLevel.h"

void EditorLevel::DrawField(Vector offset, Vector min, Vector max) {
	if (!fireTexture) return;
	glBindTexture(GL_TEXTURE_2D, *fireTexture);
	glPushMatrix();
	glTranslatef(offset.x, offset.y, offset.z);
	glMatrixMode(GL_TEXTURE);
	glPushMatrix();
	glTranslatef(fieldScroll, 1, 1);
	glMatrixMode(GL_MODELVIEW);
	glEnable(GL_COLOR_MATERIAL);
	const Vector& a = min;
	const Vector& b = max;
	glBegin(GL_QUADS);
	// -z, +z
	glTexCoord2f(0, 0); glVertex3f(a.x, a.y, a.z); glTexCoord2f(0, 1); glVertex3f(a.x, b.y, a.z);
	glTexCoord2f(1, 1); glVertex3f(b.x, b.y, a.z); glTexCoord2f(1, 0); glVertex3f(b.x, a.y, a.z);
	glTexCoord2f(0, 0); glVertex3f(a.x, a.y, b.z); glTexCoord2f(0, 1); glVertex3f(a.x, b.y, b.z);
	glTexCoord2f(1, 1); glVertex3f(b.x, b.y, b.z); glTexCoord2f(1, 0); glVertex3f(b.x, a.y, b.z);
	// -x, +x
	glTexCoord2f(0, 0); glVertex3f(a.x, a.y, a.z); glTexCoord2f(0, 1); glVertex3f(a.x, b.y, a.z);
	glTexCoord2f(1, 1); glVertex3f(a.x, b.y, b.z); glTexCoord2f(1, 0); glVertex3f(a.x, a.y, b.z);
	glTexCoord2f(0, 0); glVertex3f(b.x, a.y, a.z); glTexCoord2f(0, 1); glVertex3f(b.x, b.y, a.z);
	glTexCoord2f(1, 1); glVertex3f(b.x, b.y, b.z); glTexCoord2f(1, 0); glVertex3f(b.x, a.y, b.z);
	// -y, +y
	glTexCoord2f(0, 0); glVertex3f(a.x, a.y, a.z); glTexCoord2f(0, 1); glVertex3f(a.x, a.y, b.z);
	glTexCoord2f(1, 1); glVertex3f(b.x, a.y, b.z); glTexCoord2f(1, 0); glVertex3f(b.x, a.y, a.z);
	glTexCoord2f(0, 0); glVertex3f(a.x, b.y, a.z); glTexCoord2f(0, 1); glVertex3f(a.x, b.y, b.z);
	glTexCoord2f(1, 1); glVertex3f(b.x, b.y, b.z); glTexCoord2f(1, 0); glVertex3f(b.x, b.y, a.z);
	glEnd();
	glDisable(GL_COLOR_MATERIAL);
	glMatrixMode(GL_TEXTURE);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
	glPopMatrix();
}
