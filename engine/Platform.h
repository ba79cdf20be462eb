#ifndef TALVOK_PLATFORM_H
#define TALVOK_PLATFORM_H

#include "CollisionStructure.h"
#include "GameBase.h"

class Model;

// Occlusion culling of one object: a samples-passed query per object. The
// result of last frame's query is read only when the driver says it is
// available, never with a blocking wait (a stall on software rendering);
// until then the previous count stands. The empty query issued at creation
// counted nothing of the object: its answer is never read, so an object
// stays as created (seen) until a query of its own has counted it, however
// soon the driver finished the empty one.
void occlusionQueryCreate(unsigned int* queryId, unsigned int* visibleLastFrame, bool* counted);
void occlusionQueryPoll(unsigned int queryId, unsigned int* visibleLastFrame, bool counted);
void occlusionQueryBegin(unsigned int queryId, bool* counted);
void occlusionQueryEnd(unsigned int queryId);

// A static piece of interior geometry: a shared model placed with its own
// transform, with a transformed collision copy.
class Platform : public GameBase {
public:
	int isLadder;		// touching it sideways sets onLadder
	int visible;		// drawn in play only when 1; always collides
	Model* model;		// shared model, owned by the interior's cache
	BoundaryCollision boundary;	// model with this platform's scale and rotation
	Platform* next;		// next platform of the interior's list
	int modelIndex;		// index of model in the interior's model list
	Vector worldMin;	// pos + bbMin
	Vector worldMax;	// pos + bbMax
	unsigned int queryId;	// occlusion query name, 0 when none
	unsigned int visibleLastFrame;	// samples of the last finished query; 0 hidden
	bool queryCounted;	// a query of its own was issued since creation

	Platform();

	void setModel(Model* m);
	void recalculate();
	void Draw();
	void occlusionQuery();
	void DrawEditor(bool selected, float phase);
	void collisionCheck(playerBase* p);
	float checkForRayCollision(Vector start, Vector end);
	bool nearestCollision_test(Vector start, Vector delta);
	Vector getCollisionPoint() const;

private:
	void drawTransformed();
	void limitWall(playerBase* p, int axis, float face);
};

// A collectible item standing in an interior.
class pickUp : public GameBase {
public:
	pickUp* next;		// next pickup of the interior's list
	Model* model;		// shared model
	int pickupKind;		// item kind; 7 is the bomb site
	bool taken;		// collected; no longer drawn
	char itemName[103];	// inventory item name
	int rotating;		// turns about y while shown
	int keyItem;		// marks the inventory item as a key item
	char modelFile[100];	// model path given to init
	Vector worldMin;	// world box minimum, kept by the interior
	Vector worldMax;	// world box maximum
	unsigned int queryId;	// occlusion query name, 0 when none
	unsigned int visibleLastFrame;	// samples of the last finished query
	bool queryCounted;	// a query of its own was issued since creation

	pickUp();

	void init(const char* name, Model* m);
	void draw();
	void occlusionQuery();
	bool inProximity(const playerBase* p) const;
	// Bounded copy for the interior's loader; false when cut.
	bool setItemName(const char* s);
};

enum {
	PICKUP_BOMB_SITE = 7
};

#endif
