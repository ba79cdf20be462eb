#ifndef TALVOK_VIEWVOLUME_H
#define TALVOK_VIEWVOLUME_H

#include <GL/glew.h>

#include <cmath>

#include "Vector.h"

// The six planes of the view volume of the current matrices (a x + b y +
// c z + d >= 0 inside), for leaving out whole objects (ships, planets, haze
// sprites) that cannot reach the picture.
struct ViewVolume {
	float plane[6][4];

	void fromCurrentMatrices() {
		float p[16], m[16], c[16];
		glGetFloatv(GL_PROJECTION_MATRIX, p);
		glGetFloatv(GL_MODELVIEW_MATRIX, m);
		for (int col = 0; col < 4; col++)
			for (int row = 0; row < 4; row++) {
				float v = 0.0f;
				for (int k = 0; k < 4; k++) v += p[k * 4 + row] * m[col * 4 + k];
				c[col * 4 + row] = v;
			}
		// Row r of the combined matrix is c[r], c[4 + r], c[8 + r], c[12 + r].
		for (int i = 0; i < 6; i++) {
			int r = i / 2;
			float sign = (i % 2) ? -1.0f : 1.0f;
			for (int k = 0; k < 4; k++) plane[i][k] = c[k * 4 + 3] + sign * c[k * 4 + r];
			float len = sqrtf(plane[i][0] * plane[i][0] + plane[i][1] * plane[i][1] + plane[i][2] * plane[i][2]);
			if (len > 0.0f)
				for (int k = 0; k < 4; k++) plane[i][k] /= len;
		}
	}
	// False only when the sphere lies wholly outside one plane.
	bool sphereInside(Vector centre, float radius) const {
		for (int i = 0; i < 6; i++) {
			float d = plane[i][0] * centre.x + plane[i][1] * centre.y + plane[i][2] * centre.z + plane[i][3];
			if (d < -radius) return false;
		}
		return true;
	}
};

#endif
