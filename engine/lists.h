#ifndef TALVOK_LISTS_H
#define TALVOK_LISTS_H

#include "CollisionStructure.h"
#include "Model.h"

class GameBase;

// Node of an editor selection list; the object is not owned.
class objectList {
public:
	objectList* next;	// null at the tail
	GameBase* object;	// selected object

	objectList() : next(nullptr), object(nullptr) {}
};

// Node of the interior's model cache.
class modelList {
public:
	modelList* next;	// next node
	char path[104];		// model path of the request that loaded it
	Model model;		// the cached model

	modelList() : next(nullptr) { path[0] = 0; }
};

// Node of a level's collision-mesh cache.
class collisionModelList {
public:
	collisionModelList* next;	// next node
	char path[104];		// model path; empty when the path was too long to keep
	CollisionStructure structure;	// the cached mesh

	collisionModelList() : next(nullptr) { path[0] = 0; }
};

#endif
