#include "ShipGrid.h"

#include <algorithm>
#include <cmath>

#include "Ship.h"

namespace {

const float CELL = 64.0f;		// cell edge
const float SMALL_REACH = 64.0f;	// ships reaching farther (2 x radius) are always found
const float FAR = 1.0e8f;		// beyond it a coordinate does not make a cell
const int MAX_SPAN = 5;			// cells per axis a query may cover

bool cellOf(Vector p, int c[3]) {
	for (int k = 0; k < 3; k++) {
		float v = p[k];
		if (!(v > -FAR && v < FAR)) return false;
		// floor without the library call; the cell edge is a power of two,
		// so the product is exact.
		float q = v * (1.0f / CELL);
		int i = (int)q;
		c[k] = (float)i > q ? i - 1 : i;
	}
	return true;
}

int hashCell(int x, int y, int z) {
	unsigned h = (unsigned)x * 73856093u ^ (unsigned)y * 19349663u ^ (unsigned)z * 83492791u;
	return (int)(h & (unsigned)(ShipGrid::BUCKETS - 1));
}

}  // namespace

ShipGrid::ShipGrid() : isActive(false), smallReach(0.0f), current(-1), foundCount(0) {
	for (int i = 0; i < BUCKETS; i++) heads[i] = -1;
}

int ShipGrid::bucketFor(const Ship* s) const {
	int c[3];
	if (!cellOf(s->pos, c)) return -1;
	return hashCell(c[0], c[1], c[2]);
}

void ShipGrid::link(int i, int bucket) {
	bucketOf[(size_t)i] = bucket;
	prevInBucket[(size_t)i] = -1;
	nextInBucket[(size_t)i] = heads[bucket];
	if (heads[bucket] >= 0) prevInBucket[(size_t)heads[bucket]] = i;
	heads[bucket] = i;
}

void ShipGrid::unlink(int i) {
	int b = bucketOf[(size_t)i];
	if (b < 0) return;
	int p = prevInBucket[(size_t)i], n = nextInBucket[(size_t)i];
	if (p >= 0)
		nextInBucket[(size_t)p] = n;
	else
		heads[b] = n;
	if (n >= 0) prevInBucket[(size_t)n] = p;
	bucketOf[(size_t)i] = -1;
}

void ShipGrid::start(Ship* list) {
	stop();
	ships.clear();
	for (Ship* s = list; s; s = s->nextShip) ships.push_back(s);
	size_t n = ships.size();
	if (n < (size_t)MIN_SHIPS) return;
	nextInBucket.resize(n);
	marks.assign((n + 63) / 64, 0);
	prevInBucket.resize(n);
	bucketOf.assign(n, -1);
	large.clear();
	large.reserve(n);	// far ships join it during the walk
	smallReach = 0.0f;
	for (size_t i = 0; i < n; i++) {
		const Ship* s = ships[i];
		float r = 2.0f * s->shipRadius;
		int b = bucketFor(s);
		if (!(r <= SMALL_REACH) || b < 0) {
			large.push_back((int)i);
			continue;
		}
		if (r > smallReach) smallReach = r;
		link((int)i, b);
	}
	current = -1;
	isActive = true;
}

void ShipGrid::updating(int i) { current = isActive && i >= 0 && (size_t)i < ships.size() ? i : -1; }

void ShipGrid::moved(int i, Ship* s) {
	if (!isActive || i < 0 || (size_t)i >= ships.size() || ships[(size_t)i] != s) return;
	if (!(2.0f * s->shipRadius <= SMALL_REACH)) return;	// filed as large
	int b = bucketFor(s);
	if (b == bucketOf[(size_t)i]) return;
	// A ship back from far away is filed again and stays among the large.
	unlink(i);
	if (b >= 0) {
		link(i, b);
	} else if (std::find(large.begin(), large.end(), i) == large.end()) {
		large.push_back(i);
	}
}

void ShipGrid::stop() {
	if (!isActive) return;
	for (size_t i = 0; i < bucketOf.size(); i++)
		if (bucketOf[i] >= 0) heads[bucketOf[i]] = -1;
	isActive = false;
	current = -1;
	foundCount = 0;
}

bool ShipGrid::gather(Vector p, float reach) {
	foundCount = 0;
	if (!isActive) return false;
	// A distance test that passes in floats passes within this, with room
	// for the rounding of the magnitude.
	float r = (reach + smallReach) * 1.001f + 0.01f;
	if (!std::isfinite(r)) return false;
	int lo[3], hi[3];
	if (!cellOf(p - Vector(r, r, r), lo) || !cellOf(p + Vector(r, r, r), hi)) return false;
	for (int k = 0; k < 3; k++)
		if (hi[k] - lo[k] >= MAX_SPAN) return false;
	// Marked in a bit per ship, then read out in list order: each ship once
	// (cells can share a bucket), without a sort.
	for (int x = lo[0]; x <= hi[0]; x++)
		for (int y = lo[1]; y <= hi[1]; y++)
			for (int z = lo[2]; z <= hi[2]; z++)
				for (int i = heads[hashCell(x, y, z)]; i >= 0; i = nextInBucket[(size_t)i]) mark(i);
	for (int i : large) mark(i);
	if (current >= 0) mark(current);
	bool fits = true;
	for (size_t w = 0; w < marks.size(); w++) {
		uint64_t bits = marks[w];
		if (!bits) continue;
		marks[w] = 0;
		while (bits && fits) {
			int b = __builtin_ctzll(bits);
			bits &= bits - 1;
			if (foundCount >= MAX_FOUND) fits = false;
			else foundIndex[foundCount++] = (int)(w * 64) + b;
		}
	}
	if (!fits) foundCount = 0;
	return fits;
}
