// The level's ships by region during the update's walk, so a bolt or a
// moving ship looks only at the ships near it instead of the whole list.
// Only a narrowing: the caller still runs its own tests on every ship
// found, in list order, and so finds exactly what the walk over the whole
// list would.
#ifndef TALVOK_SHIPGRID_H
#define TALVOK_SHIPGRID_H

#include <cstdint>
#include <vector>

#include "Vector.h"

class Ship;

class ShipGrid {
public:
	static constexpr int BUCKETS = 4096;	// hashed cells; a power of two
	static constexpr int MAX_FOUND = 256;	// more near one point: walk the list
	static constexpr int MIN_SHIPS = 16;	// fewer: walking the list is as cheap

	ShipGrid();

	// Files every listed ship by its position; from here until stop()
	// gather() answers. Ships are numbered in list order.
	void start(Ship* list);
	// Ship number i is being updated: it is found by every query until the
	// next call, since it moves before its filing follows.
	void updating(int i);
	// Ship number i (the one the walk just updated) may have moved.
	void moved(int i, Ship* s);
	void stop();
	bool active() const { return isActive; }

	// Every ship whose position may lie within reach + 2 x its radius of
	// p, and the ship being updated, in list order: found(0), found(1),
	// ... up to a null. False when the caller must walk the whole list
	// instead.
	bool gather(Vector p, float reach);
	Ship* found(int k) const { return k < foundCount ? ships[(size_t)foundIndex[k]] : nullptr; }

private:
	bool isActive;
	float smallReach;		// largest 2 x radius of a ship filed by cell
	int heads[BUCKETS];		// first ship of each bucket, -1 none
	std::vector<Ship*> ships;	// by list number
	std::vector<int> nextInBucket;
	std::vector<int> prevInBucket;
	std::vector<int> bucketOf;	// -1: a large or far ship, always found
	std::vector<int> large;		// numbers of the ships that are always found
	int current;			// number of the ship being updated, -1 none
	std::vector<uint64_t> marks;	// gather's ships, a bit each; all clear between queries
	int foundIndex[MAX_FOUND];
	int foundCount;

	int bucketFor(const Ship* s) const;
	void link(int i, int bucket);
	void unlink(int i);
	void mark(int i) { marks[(size_t)i >> 6] |= (uint64_t)1 << (i & 63); }
};

#endif
