#ifndef TALVOK_NEBULAE_H
#define TALVOK_NEBULAE_H

#include "GameBase.h"

// Most sprites one nebula holds. Level files give the count; a cloud is
// about a hundred, and a count far beyond this is a broken file.
const int NEBULA_MAX_SPRITES = 10000;
// Sprite outlines, from the puff's bright core out to its whole disc.
const int NEBULA_RINGS = 5;
// Mip levels of the puff texture looked at (a 2048 texture has 12).
const int NEBULA_LEVELS = 12;

// A cloud of camera-facing sprites in an ellipsoid around pos, with sizes
// and opacities shaped by gradient noise. The level binds the sprite
// texture and sets blending and fog before Draw. Building is headless; the
// quad list is made by the first Draw.
class Nebulae : public GameBase {
public:
	int baseCount;		// sprites at detail 1: the length of the three arrays
	Vector* particlePos;	// sprite positions relative to pos
	float* particleAlpha;	// sprite opacities
	float* particleSize;	// sprite half-sizes
	float radiusXZ;		// cloud radius in x and z
	float radiusY;		// cloud radius in y
	float spriteSize;	// base sprite size
	Vector colour;		// RGB of every sprite
	float minAlpha;		// lower bound of a sprite's opacity
	int spriteCount;	// sprites in use, at most baseCount
	Nebulae* next;		// level's nebula list
	unsigned int quadList;	// NEBULA_RINGS sprite lists from here, 0 until the first Draw
	unsigned int puffTexture;	// GL texture puffBeyond was read from, 0 none
	int puffLevels;		// mip levels read, at most NEBULA_LEVELS
	// Per mip level, the brightest colour channel and the most opaque
	// alpha the texture can show outside sprite ring r (r = NEBULA_RINGS:
	// anywhere).
	float puffColour[NEBULA_LEVELS][NEBULA_RINGS + 1];
	float puffAlpha[NEBULA_LEVELS][NEBULA_RINGS + 1];

	Nebulae();
	~Nebulae();
	Nebulae(const Nebulae&) = delete;
	Nebulae& operator=(const Nebulae&) = delete;

	// A new cloud of count sprites (0..NEBULA_MAX_SPRITES) around pos;
	// reseeds the noise tables from rand().
	void Build(int count, float size, float radXZ, float radY);
	// Renews the sprites in use: (int)(baseCount x detail) of them, larger
	// and more opaque at lower detail. The detail is clamped to 0..1, so
	// the arrays are never outrun whatever the settings file says.
	void Recalculate(float detail);
	// Draws the sprites in use with the current texture and blending
	// (NebulaeDraw.cpp).
	void Draw();
	// Reads puffColour and puffAlpha from the bound texture
	// (NebulaeDraw.cpp).
	void readPuff(unsigned int texture);

	// Sprite i drawn anew with size and alpha factor u (1 when built).
	void makeSprite(int i, float u);
	void freeSprites();
};

#endif
