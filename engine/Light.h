#ifndef TALVOK_LIGHT_H
#define TALVOK_LIGHT_H

#include "GameBase.h"

// A placeable point light with a flicker cycle and an eased attenuation.
class Light : public GameBase {
public:
	float attenuation;	// quadratic attenuation; driven by the flicker
	float easedAttenuation;	// eased toward targetAttenuation
	float targetAttenuation;	// easing target; -1 or below: no easing
	float flickerRange;	// flicker period from the level file; 0 = steady
	float flickerPeriod;	// current period, frames per radian
	float flickerMin;	// attenuation at the low point
	float flickerMax;	// attenuation at the high point
	int frameCount;		// frames counted by the flicker
	int lightType;		// 1: new random period at each peak
	Vector attachOffset;	// offset on a ship; non-zero: setPos moves it
	Vector colour;		// RGB
	float lightDistance;	// distance to the viewer (getNearestLights)
	Light* next;		// next light of the owner's list

	Light();

	void setPos(Vector v) override;
	void update();
};

// A glow sprite of an interior.
class lightBloom : public GameBase {
public:
	float bloomSize;	// sprite size
	float intensity;	// brightness
	Vector colour;		// RGB
	lightBloom* next;	// next bloom of the interior's list
	unsigned int queryId;	// occlusion query of its centre, 0 when none
	unsigned int visibleLastFrame;	// samples of that query last frame
	bool queryCounted;	// that query was issued since creation

	lightBloom();
};

#endif
