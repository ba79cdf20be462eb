// The level's ships by region during the update's walk, so a bolt or a
// moving ship looks only at the ships near it instead of the whole list.
// Only a narrowing: the caller still runs its own tests on every ship
// found, in list order, and so finds exactly what the walk over the whole
// list would. A ship moves only in its own update, which moved() follows,
// so the positions and sizes kept here are the ships' own.
#ifndef TALVOK_SHIPGRID_H
#define TALVOK_SHIPGRID_H

#include <cstdint>
#include <vector>

#include "Vector.h"

class Ship;

class ShipGrid {
public:
	static constexpr int BUCKET_BITS = 14;
	static constexpr int BUCKETS = 1 << BUCKET_BITS;	// hashed cells
	static constexpr int MAX_FOUND = 256;	// more near one point: walk the list
	static constexpr int MIN_SHIPS = 16;	// fewer: walking the list is as cheap
	static constexpr int SHIP_SPAN = 3;	// most cells a side a ship is filed in
	static constexpr int SHIP_CELLS = SHIP_SPAN * SHIP_SPAN * SHIP_SPAN;

	ShipGrid();

	// Files every listed ship by its position and size; from here until
	// stop() gather() answers. Ships are numbered in list order.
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

	// The square of the distance v well past the square of limit: v is
	// beyond it without the root. The margin makes this never true where
	// v.magnitude() < limit holds.
	static bool clearlyBeyond(Vector v, float limit) {
		float q = v.x * v.x + v.y * v.y + v.z * v.z;
		return limit >= 0.0f && q > limit * limit * 1.01f + 1e-6f;
	}

private:
	// One ship filed in one cell. A ship's nodes are SHIP_CELLS in a row
	// from SHIP_CELLS x its number, the linked ones first.
	struct Node {
		int next, prev;	// in the bucket, -1 none
		uint32_t key;	// the cell's hash: buckets are shared, and the cell tells its own ships
	};
	struct Box {
		int lo[3], hi[3];
	};
	struct Place {	// a filed ship where the query reads it, out of the ship's own cache lines
		Vector pos;
		float radius;
	};

	bool isActive;
	int heads[BUCKETS];		// first node of each bucket, -1 none
	std::vector<Ship*> ships;	// by list number
	std::vector<Node> nodes;
	std::vector<Box> boxes;		// the cells each filed ship is in
	std::vector<Place> places;	// each ship's position and radius as of its filing
	std::vector<unsigned char> filed;	// cells each ship is filed in; 0: a large or far ship, always found
	std::vector<int> large;		// numbers of the ships that are always found, in list order
	int current;			// number of the ship being updated, -1 none
	std::vector<uint64_t> marks;	// gather's ships, a bit each; all clear between queries
	int markedLo, markedHi;		// the words of marks gather set bits in
	int foundIndex[MAX_FOUND];
	int foundCount;

	bool boxFor(const Ship* s, Box* box) const;
	void file(int i, const Box& box);
	void unfile(int i);
	void place(int i);
	void mark(int i) {	// ship i found by the current gather
		int w = i >> 6;
		marks[(size_t)w] |= (uint64_t)1 << (i & 63);
		if (w < markedLo) markedLo = w;
		if (w > markedHi) markedHi = w;
	}
};

#endif
