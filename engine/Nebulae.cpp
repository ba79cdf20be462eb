// Nebula sprite generation; headless (the quad list is NebulaeDraw.cpp's).
#include "Nebulae.h"

#include <cmath>
#include <cstdlib>

#include "Noise.h"

// Deletes the quad list (NebulaeDraw.cpp).
void nebulaDeleteList(unsigned int list);

Nebulae::Nebulae()
	: baseCount(100), particlePos(nullptr), particleAlpha(nullptr), particleSize(nullptr), radiusXZ(0.0f),
	  radiusY(0.0f), spriteSize(0.0f), colour(1, 1, 1), minAlpha(0.0f), spriteCount(0), next(nullptr),
	  quadList(0), puffTexture(0), puffLevels(0) {
	for (int l = 0; l < NEBULA_LEVELS; l++)
		for (int r = 0; r <= NEBULA_RINGS; r++) puffColour[l][r] = puffAlpha[l][r] = 1.0f;
}

Nebulae::~Nebulae() {
	freeSprites();
	if (quadList) nebulaDeleteList(quadList);
}

void Nebulae::freeSprites() {
	delete[] particlePos;
	delete[] particleAlpha;
	delete[] particleSize;
	particlePos = nullptr;
	particleAlpha = nullptr;
	particleSize = nullptr;
	spriteCount = 0;
}

void Nebulae::makeSprite(int i, float u) {
	int r1 = rand(), r2 = rand(), r3 = rand();
	float a1 = (float)(r1 % 10000) / 100.0f;
	float a2 = (float)(r2 % 10000) / 100.0f;
	float d = logf((float)(r3 % 10000) / 10000.0f * 9.0f + 1.0f);
	Vector p(cosf(a2) * radiusXZ * d * sinf(a1), sinf(a2) * radiusY * d, cosf(a2) * radiusXZ * d * cosf(a1));
	particlePos[i] = p;
	particleSize[i] = 0.2f * spriteSize + u * spriteSize * 0.8f * Noise::fBm(p, 2, 0.5f, 1.0f);
	float alpha = (float)((double)u * 0.9 * (double)Noise::fBm(p, 2, 0.5f, d) + 0.1);
	particleAlpha[i] = alpha > minAlpha ? alpha : minAlpha;
}

void Nebulae::Build(int count, float size, float radXZ, float radY) {
	Noise::init();
	if (count < 0) count = 0;
	if (count > NEBULA_MAX_SPRITES) count = NEBULA_MAX_SPRITES;
	freeSprites();
	spriteSize = size;
	radiusXZ = radXZ;
	radiusY = radY;
	baseCount = spriteCount = count;
	particlePos = new Vector[count];
	particleAlpha = new float[count];
	particleSize = new float[count];
	for (int i = 0; i < count; i++) makeSprite(i, 1.0f);
	bbMin = Vector(-radXZ, -radY, -radXZ);
	bbMax = Vector(radXZ, radY, radXZ);
}

void Nebulae::Recalculate(float detail) {
	// A detail outside 0..1 (a hand-edited settings file) would ask for
	// more sprites than the arrays hold.
	if (!(detail > 0.0f)) detail = 0.0f;
	if (detail > 1.0f) detail = 1.0f;
	if (!particlePos) {
		spriteCount = 0;
		return;
	}
	spriteCount = (int)((float)baseCount * detail);
	if (spriteCount > baseCount) spriteCount = baseCount;
	float u = 2.0f - detail;
	for (int i = 0; i < spriteCount; i++) makeSprite(i, u);
}
