/*
 * Implements the GLU window/world conversions. Each call that needs GL state first reads the
 * current modelview, projection and viewport, then projects or unprojects through GLU, and a GLU
 * failure becomes a zero vector.
 */
#include "ScreenPositions.h"

#include <GL/glew.h>
#include <GL/glu.h>

namespace {

void readMatrices(GLint* viewport, GLdouble* modelview, GLdouble* projection) {
	glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
	glGetDoublev(GL_PROJECTION_MATRIX, projection);
	glGetIntegerv(GL_VIEWPORT, viewport);
}

Vector unproject(double wx, double wy, double wz) {
	GLint viewport[4];
	GLdouble modelview[16];
	GLdouble projection[16];
	readMatrices(viewport, modelview, projection);
	GLdouble px = 0.0, py = 0.0, pz = 0.0;
	if (gluUnProject(wx, wy, wz, modelview, projection, viewport, &px, &py, &pz) != GL_TRUE) return Vector();
	return Vector((float)px, (float)py, (float)pz);
}

}

Vector GetOGLPos(int x, int y) {
	GLfloat depth = 1.0f;
	// Reads one depth value at the pixel. depth starts at 1, the far plane, so a read that writes
	// nothing still unprojects to a point.
	glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
	return unproject((double)x, (double)y, (double)depth);
}

Vector GetOGLPos(int x, int y, float depth) {
	return unproject((double)x, (double)y, (double)depth);
}

Vector GetWinPos(float x, float y, float z) {
	GLint viewport[4];
	GLdouble modelview[16];
	GLdouble projection[16];
	readMatrices(viewport, modelview, projection);
	return GetWinPos(x, y, z, viewport, modelview, projection);
}

Vector GetWinPos(float x, float y, float z, int* viewport, double* modelview, double* projection) {
	// Missing matrices give the zero vector, the same result as a GLU failure.
	if (viewport == nullptr || modelview == nullptr || projection == nullptr) return Vector();
	GLdouble wx = 0.0, wy = 0.0, wz = 0.0;
	if (gluProject(x, y, z, modelview, projection, viewport, &wx, &wy, &wz) != GL_TRUE) return Vector();
	return Vector((float)wx, (float)wy, (float)wz);
}
