// MD2 drawing: the only part of the model that needs GL.
#include <GL/glew.h>

#include "MD2_Model.h"

void MD2Model::Render() {
	const MD2Header* h = file.header();
	const MD2Triangle* tris = file.triangles();
	const MD2TexCoord* coords = file.texCoords();
	if (h == nullptr || tris == nullptr || coords == nullptr) return;

	// Texture coordinates stay in skin pixels; the texture matrix maps them
	// onto the skin, t flipped (the file counts rows from the top).
	glMatrixMode(GL_TEXTURE);
	glPushMatrix();
	glScalef(1.0f / (float)h->skinWidth, -1.0f / (float)h->skinHeight, 1.0f);
	glMatrixMode(GL_MODELVIEW);

	glBegin(GL_TRIANGLES);
	for (int i = 0; i < h->numTriangles; i++) {
		const MD2Triangle& tri = tris[i];
		for (int k = 0; k < 3; k++) {
			const MD2TexCoord& tc = coords[tri.texCoord[k]];
			glTexCoord2f((float)tc.s, (float)tc.t);
			const Vector& n = normalMode == 1 ? normals[(size_t)i] : normals[tri.vertex[k]];
			glNormal3f(n.x, n.y, n.z);
			const float* p = &vertices[(size_t)tri.vertex[k] * 3];
			glVertex3f(p[0], p[1], p[2]);
		}
	}
	glEnd();

	glMatrixMode(GL_TEXTURE);
	glPopMatrix();
	glMatrixMode(GL_MODELVIEW);
}
