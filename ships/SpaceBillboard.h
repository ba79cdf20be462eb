#ifndef TALVOK_SPACEBILLBOARD_H
#define TALVOK_SPACEBILLBOARD_H

#include <AL/al.h>

#include "CollisionStructure.h"
#include "Ship.h"

// Longest image sequence a billboard loads; a larger count is a broken file.
const int BILLBOARD_MAX_IMAGES = 4096;

// A flat screen in a space level playing a looping image sequence
// ("<prefix>0000.jpeg", ...) on the panel material of a quad model, with a
// looping sound "<prefix>.ogg" whose gain falls off with the distance to
// the player's ship. It flies like a ship with its inherited settings.
class SpaceBillboard : public Ship {
public:
	unsigned int** images;		// imageCount texture handles (null entries for missing files); owned
	int imageCount;			// images in the sequence; 0: nothing to show
	int currentImage;		// index shown
	int tickCount;			// ticks since creation
	int lastStep;			// image step reached at the last change
	char imagePrefix[256];		// prefix of the image files and of the sound
	ALuint soundBuffer;		// the sound and the source playing it; 0 when none
	ALuint soundSource;
	SpaceBillboard* nextBillboard;	// next of the level's list
	CollisionStructure quadModel;	// the model showing the image; mesh points at it

	SpaceBillboard();
	~SpaceBillboard();

	// Loads images, model and sound; extra is not read. A count below 1
	// (or above BILLBOARD_MAX_IMAGES) loads no images: the quad shows its
	// own material.
	void Load(const char* model, const char* prefix, int count, int extra);
	// One tick: ship update, next image, gain by the distance toViewer
	// (billboard to the player's ship).
	void Update(Vector toViewer);
	void Draw();

	// Image step of a tick count: 31.5 images per 33.33 ticks.
	static int stepForTick(int tick);
	// Sound gain at distance d: full close by, silent from 200 on.
	static float gainForDistance(float d);
	// The handle of the image shown, null when there is none.
	unsigned int* currentHandle() const;
	void freeResources();
};

#endif
