// GL side of Nebulae: the sprite lists and the sprite loop.
#include <GL/glew.h>

#include "Nebulae.h"

#include <cmath>
#include <vector>

namespace {

// The sprite polygon: its sides, and the radius of the disc each ring's
// polygon is drawn round, in half-widths. The puff texture is clear beyond
// nine tenths of the half-width, so the outer ring (0.95) shows the same
// pixels as the whole square for a quarter fewer fragments; the inner ones
// serve sprites too faint for the texture's edge to show (readPuff says how
// faint).
const int NEBULA_SPRITE_SIDES = 8;
const float NEBULA_RING_RADIUS[NEBULA_RINGS] = {0.55f, 0.65f, 0.75f, 0.85f, 0.95f};
const float NEBULA_SIDE_COS = 0.92388f;	// cos(pi / 8): the polygon's inner radius over its corners'

// Whether a pixel of colour channel c and alpha a (0..1), added as src
// alpha, one, can change an 8-bit framebuffer. The product must reach half
// a step, 127.5 / 255^2; the blender may round both to 8 bits first (up, at
// most to the next step), and this leaves a factor of two to spare.
bool shows(float c, float a) {
	return ceilf(255.0f * c) * ceilf(255.0f * a) >= 64.0f;
}

}  // namespace

void nebulaDeleteList(unsigned int list) {
	glDeleteLists(list, NEBULA_RINGS);
}

void Nebulae::readPuff(unsigned int texture) {
	puffTexture = texture;
	puffLevels = 0;
	for (int l = 0; l < NEBULA_LEVELS; l++)
		for (int r = 0; r <= NEBULA_RINGS; r++) puffColour[l][r] = puffAlpha[l][r] = 1.0f;
	if (!texture) return;
	std::vector<unsigned char> texels;
	for (int l = 0; l < NEBULA_LEVELS; l++) {
		GLint w = 0, h = 0;
		glGetTexLevelParameteriv(GL_TEXTURE_2D, l, GL_TEXTURE_WIDTH, &w);
		glGetTexLevelParameteriv(GL_TEXTURE_2D, l, GL_TEXTURE_HEIGHT, &h);
		if (w < 1 || h < 1 || w > 4096 || h > 4096) break;
		texels.assign((size_t)w * (size_t)h * 4, 0);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glGetTexImage(GL_TEXTURE_2D, l, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
		// A pixel at radius r samples texels up to a texel's diagonal (two
		// in half-widths) nearer the centre, at this level.
		float margin = 2.0f * 1.4143f / (float)(w < h ? w : h);
		float colour[NEBULA_RINGS + 1] = {0}, alpha[NEBULA_RINGS + 1] = {0};
		for (int y = 0; y < h; y++)
			for (int x = 0; x < w; x++) {
				const unsigned char* t = &texels[((size_t)y * (size_t)w + (size_t)x) * 4];
				float c = (float)(t[0] > t[1] ? (t[0] > t[2] ? t[0] : t[2]) : (t[1] > t[2] ? t[1] : t[2])) / 255.0f;
				float a = (float)t[3] / 255.0f;
				float u = ((float)x + 0.5f) / (float)w * 2.0f - 1.0f, v = ((float)y + 0.5f) / (float)h * 2.0f - 1.0f;
				float radius = sqrtf(u * u + v * v);
				for (int r = 0; r <= NEBULA_RINGS; r++) {
					if (r < NEBULA_RINGS && radius < NEBULA_RING_RADIUS[r] - margin) continue;
					if (c > colour[r]) colour[r] = c;
					if (a > alpha[r]) alpha[r] = a;
				}
			}
		// The filtered colour and alpha may come from different texels.
		for (int r = 0; r <= NEBULA_RINGS; r++) {
			puffColour[l][r] = colour[r];
			puffAlpha[l][r] = alpha[r];
		}
		puffLevels = l + 1;
	}
}

void Nebulae::Draw() {
	if (!quadList) {
		quadList = glGenLists(NEBULA_RINGS);
		if (!quadList) return;
		// An octagon round each ring's disc, cut from the same plane with
		// the same texture mapping as the whole square. A fan from one
		// corner: few inner edges, whose blocks the rasteriser shades once
		// per side.
		for (int r = 0; r < NEBULA_RINGS; r++) {
			float reach = NEBULA_RING_RADIUS[r] / NEBULA_SIDE_COS;
			glNewList(quadList + (unsigned int)r, GL_COMPILE);
			glBegin(GL_TRIANGLE_FAN);
			for (int i = 0; i < NEBULA_SPRITE_SIDES; i++) {
				float a = 6.2831853f * ((float)i + 0.5f) / (float)NEBULA_SPRITE_SIDES;
				float x = reach * cosf(a), y = reach * sinf(a);
				glTexCoord2f(0.5f + 0.5f * x, 0.5f + 0.5f * y);
				glVertex3f(x, y, 0);
			}
			glEnd();
			glEndList();
		}
	}

	// How bright a sprite can be, as far as it can be told here: unlit
	// (the sprite's colour is its glColor), added (src alpha, one), and
	// in black exponential fog or none. Otherwise every sprite is drawn
	// whole.
	GLint texture = 0, blendSrc = 0, blendDst = 0, fogMode = 0;
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
	glGetIntegerv(GL_BLEND_SRC, &blendSrc);
	glGetIntegerv(GL_BLEND_DST, &blendDst);
	glGetIntegerv(GL_FOG_MODE, &fogMode);
	float fogColour[4] = {0, 0, 0, 0}, density = 0.0f;
	glGetFloatv(GL_FOG_COLOR, fogColour);
	glGetFloatv(GL_FOG_DENSITY, &density);
	bool fog = glIsEnabled(GL_FOG) == GL_TRUE;
	bool known = texture > 0 && glIsEnabled(GL_LIGHTING) == GL_FALSE && glIsEnabled(GL_BLEND) == GL_TRUE &&
	             blendSrc == GL_SRC_ALPHA && blendDst == GL_ONE &&
	             (!fog || (fogMode == GL_EXP && fogColour[0] == 0.0f && fogColour[1] == 0.0f && fogColour[2] == 0.0f));
	if (known && (unsigned int)texture != puffTexture) readPuff((unsigned int)texture);
	if (puffLevels < 1) known = false;
	float brightest = fmaxf(colour.x, fmaxf(colour.y, colour.z));
	brightest = fminf(fmaxf(brightest, 0.0f), 1.0f);
	// Pixels per world unit at eye depth 1, for the mip level a sprite
	// reads: the smaller of the two axes gives the coarser level.
	float projection[16];
	GLint viewport[4] = {0, 0, 0, 0};
	glGetFloatv(GL_PROJECTION_MATRIX, projection);
	glGetIntegerv(GL_VIEWPORT, viewport);
	float perUnit = fminf(fabsf(projection[0]) * (float)viewport[2], fabsf(projection[5]) * (float)viewport[3]) * 0.5f;
	GLint texW = 0, texH = 0;
	if (known) {
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texW);
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texH);
	}
	float texels = (float)(texW > texH ? texW : texH);

	glPushMatrix();
	glTranslatef(pos.x, pos.y, pos.z);
	// The sprite matrix: the view rotation transposed, so every quad faces
	// the viewer; computed once per cloud, its translation set per sprite.
	float m[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, m);
	float b[16] = {m[0], m[4], m[8], 0, m[1], m[5], m[9], 0, m[2], m[6], m[10], 0, 0, 0, 0, 1};
	glNormal3f(0, 0, 1);
	for (int i = 0; i < spriteCount; i++) {
		int ring = NEBULA_RINGS - 1;
		if (known) {
			// The sprite faces the viewer: one eye depth, one fog factor
			// and one mip level over all of it.
			const Vector& p = particlePos[i];
			float depth = fabsf(m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
			float bright = brightest, opacity = fminf(fmaxf(particleAlpha[i], 0.0f), 1.0f);
			if (fog) bright *= expf(-density * depth);
			// Trilinear reads this level and the next; one more for the
			// rasteriser's own estimate.
			float size = fabsf(particleSize[i]) * perUnit;
			int coarsest = puffLevels - 1;
			if (size > 0.0f && texels > 0.0f && depth > 0.0f) {
				float lod = log2f(texels * depth / (2.0f * size));
				if (lod < 0.0f) lod = 0.0f;
				if (lod + 2.0f < (float)coarsest) coarsest = (int)lod + 2;
			}
			bool beyond[NEBULA_RINGS + 1] = {false};
			for (int l = 0; l <= coarsest; l++)
				for (int r = 0; r <= NEBULA_RINGS; r++)
					beyond[r] = beyond[r] || shows(bright * puffColour[l][r], opacity * puffAlpha[l][r]);
			if (!beyond[NEBULA_RINGS]) continue;	// nothing shows anywhere
			// The smallest outline outside which nothing shows.
			ring = 0;
			while (ring < NEBULA_RINGS - 1 && beyond[ring]) ring++;
		}
		glColor4f(colour.x, colour.y, colour.z, particleAlpha[i]);
		b[12] = particlePos[i].x;
		b[13] = particlePos[i].y;
		b[14] = particlePos[i].z;
		glPushMatrix();
		glMultMatrixf(b);
		glScalef(particleSize[i], particleSize[i], particleSize[i]);
		glCallList(quadList + (unsigned int)ring);
		glPopMatrix();
	}
	glPopMatrix();
}
