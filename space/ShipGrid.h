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
	static constexpr int USED_BITS = 17;	// cells told apart by the table of used ones
	static constexpr float CELL = 64.0f;	// cell edge
	static constexpr float PAD = 16.0f;	// every ship is filed this much farther out than its reach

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
	bool gather(Vector p, float reach) {
		// A bolt's step or a slow ship's reaches no farther than the
		// padding: one cell, and as a rule nothing filed in it.
		int c[3];
		if (isActive && reach * 1.001f + 0.01f <= PAD && cellOf(p, c)) {
			uint32_t key = cellKey(c[0], c[1], c[2]);
			if (!cellUsed(key)) {
				answer = quiet;
				foundCount = quietCount >= 0 ? quietCount : 0;
				return quietCount >= 0;
			}
		}
		return gatherCells(p, reach);
	}
	Ship* found(int k) const { return k < foundCount ? ships[(size_t)answer[k]] : nullptr; }

	// True when no ship but skipA and skipB can pass the distance test of
	// gather's callers for p and reach: each ship it would find is clearly
	// beyond. Most bolts are answered here, without the list of ships.
	bool clearOf(Vector p, float reach, const Ship* skipA, const Ship* skipB) const;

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
	int foundIndex[MAX_FOUND];	// gatherCells' answer
	int quiet[MAX_FOUND];		// the answer where nothing filed is near: the large ones and the current one
	int quietCount;			// -1: too many, walk the list
	const int* answer;		// the last query's: foundIndex or quiet
	int foundCount;
	uint64_t usedCells[(1 << USED_BITS) / 64];	// a bit for each used cell hash: most queries end here,
						// in a table small enough to stay in the first-level cache

	bool boxFor(const Ship* s, Box* box) const;
	void file(int i, const Box& box);
	void unfile(int i);
	void place(int i);
	void markCell(Vector p, float reach, uint32_t key);
	bool gatherCells(Vector p, float reach);
	void setQuiet();

	// The cell holding v; false beyond the range cells are made for.
	static bool cellAt(float v, int* c) {
		if (!(v > -1.0e8f && v < 1.0e8f)) return false;
		// floor without the library call; the cell edge is a power of
		// two, so the product is exact.
		float q = v * (1.0f / CELL);
		int i = (int)q;
		*c = (float)i > q ? i - 1 : i;
		return true;
	}
	static bool cellOf(Vector p, int c[3]) { return cellAt(p.x, &c[0]) && cellAt(p.y, &c[1]) && cellAt(p.z, &c[2]); }
	static uint32_t cellKey(int x, int y, int z) {
		return ((uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u ^ (uint32_t)z * 83492791u) * 2654435761u;
	}
	// The top bits of the key: neighbouring cells land far apart. The
	// used table tells more cells apart than the buckets do.
	static int bucketOf(uint32_t key) { return (int)(key >> (32 - BUCKET_BITS)); }
	static int usedBit(uint32_t key) { return (int)(key >> (32 - USED_BITS)); }
	bool cellUsed(uint32_t key) const {
		int u = usedBit(key);
		return (usedCells[u >> 6] >> (u & 63)) & 1;
	}
	void mark(int i) {	// ship i found by the current gather
		int w = i >> 6;
		marks[(size_t)w] |= (uint64_t)1 << (i & 63);
		if (w < markedLo) markedLo = w;
		if (w > markedHi) markedHi = w;
	}
};

#endif
