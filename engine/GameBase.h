#ifndef TALVOK_GAMEBASE_H
#define TALVOK_GAMEBASE_H

#include "Vector.h"

class CollisionStructure;

// Base of every object a level places: a local box, a position, a home
// position, a rotation in degrees (applied z, then y, then x), a scale and
// a texture scale.
class GameBase {
public:
	Vector bbMin;		// local box minimum, relative to pos
	Vector bbMax;		// local box maximum, relative to pos
	Vector pos;		// world position
	Vector homePos;		// reference position (the editor tool uses it)
	Vector rotation;	// Euler angles, degrees
	Vector scale;		// per-axis scale
	float texScaleS;	// texture-matrix scale in s
	float texScaleT;	// texture-matrix scale in t

	GameBase();
	// Owners delete through base pointers (levels, editor lists).
	virtual ~GameBase() {}

	virtual void setPos(Vector v);
	// Ray start..end against the world box pos + bbMin .. pos + bbMax:
	// the distance to the nearest face crossed at or ahead of start within
	// the ray's length, or 0 when none is.
	float checkForRayCollision(Vector start, Vector end) const;
	// The local box as six quads in the current matrix (occlusion proxy).
	void drawBoundingBox() const;
	// Multiplies the current GL matrix by the placement: translate to pos,
	// rotate about z, y, x, then scale.
	void applyPlacement() const;
};

// A placed object with a collision mesh from the level's cache (base of Ship).
class GameModel : public GameBase {
public:
	CollisionStructure* mesh;	// drawn and tested; owned by the level's cache
	char modelName[100];	// model file path given to Load
	Vector velocity;	// for subclasses
	Vector upAxis;		// for subclasses
	Vector sideAxis;	// for subclasses

	GameModel();

	void Load(const char* name, CollisionStructure* s);
	void calculateBounds();
	bool nearestCollision_test(Vector start, Vector delta);
	bool collision_test(Vector start, Vector delta);
	bool inProximity(Vector p, Vector d) const;
	bool inProximity(Vector p) const;
	Vector getCollisionNormal() const;
	Vector getCollisionPoint() const;
	void Draw();
	void Draw(float s);
	void DrawEditor(Vector eye, bool selected, float phase);
};

// Motion and collision state of a walking body (base of Body and Enemy).
class playerBase : public GameBase {
public:
	Vector velocity;	// per tick
	Vector acceleration;	// impulse of this tick
	Vector prevPos;		// position before this tick's move
	Vector worldBoxMin;	// pos + bbMin, kept by the owner
	Vector worldBoxMax;	// pos + bbMax
	float limitX;		// x the body is held to when hitX
	float limitY;		// floor or ceiling height when hitY
	float limitZ;		// z the body is held to when hitZ
	int hitX;		// limitX valid
	int hitY;		// limitY valid
	int hitZ;		// limitZ valid
	unsigned char onGround;	// an Enemy landed this tick
	unsigned char onLadder;	// a sideways hit touched a ladder
	Vector worldEyePos;	// eye position in world space
	float shakeAmount;	// camera shake amplitude

	playerBase();

	virtual float checkForRayCollision(Vector start, Vector end) { return 0.0f; }
};

#endif
