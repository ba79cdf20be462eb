#include "ShipGrid.h"

#include <algorithm>
#include <cmath>

#include "Ship.h"

namespace {

const float CELL = 64.0f;	// cell edge
const float FAR = 1.0e8f;	// beyond it a coordinate does not make a cell
const int MAX_SPAN = 5;		// cells per axis a query may cover
// Every ship is filed this much farther out than its own reach, so a query
// reaching no farther (a bolt's step, a fighter's) reads a single cell.
const float PAD = 16.0f;

inline bool cellAt(float v, int* c) {
	if (!(v > -FAR && v < FAR)) return false;
	// floor without the library call; the cell edge is a power of two, so
	// the product is exact.
	float q = v * (1.0f / CELL);
	int i = (int)q;
	*c = (float)i > q ? i - 1 : i;
	return true;
}

inline bool cellOf(Vector p, int c[3]) { return cellAt(p.x, &c[0]) && cellAt(p.y, &c[1]) && cellAt(p.z, &c[2]); }

uint32_t cellKey(int x, int y, int z) {
	return ((uint32_t)x * 73856093u ^ (uint32_t)y * 19349663u ^ (uint32_t)z * 83492791u) * 2654435761u;
}

// The top bits of the key: neighbouring cells land far apart.
int bucketOf(uint32_t key) { return (int)(key >> (32 - ShipGrid::BUCKET_BITS)); }

}  // namespace

ShipGrid::ShipGrid() : isActive(false), current(-1), markedLo(0), markedHi(-1), foundCount(0) {
	for (int i = 0; i < BUCKETS; i++) heads[i] = -1;
}

// The cells of the box around s that a query reaching PAD or less from
// any point of them could need s from. A distance test that passes in
// floats passes within this, with room for the rounding of the magnitude
// and of the coordinates. False for a ship too large or too far to file.
bool ShipGrid::boxFor(const Ship* s, Box* box) const {
	float e = (2.0f * s->shipRadius + PAD) * 1.001f + 0.01f;
	if (!(e < CELL * (float)(SHIP_SPAN - 1))) return false;
	for (int k = 0; k < 3; k++) {
		float v = s->pos[k];
		float ek = e + fabsf(v) * 1e-5f;
		if (!cellAt(v - ek, &box->lo[k]) || !cellAt(v + ek, &box->hi[k]) || box->hi[k] - box->lo[k] >= SHIP_SPAN)
			return false;
	}
	return true;
}

void ShipGrid::file(int i, const Box& box) {
	boxes[(size_t)i] = box;
	place(i);
	int n = i * SHIP_CELLS;
	for (int x = box.lo[0]; x <= box.hi[0]; x++)
		for (int y = box.lo[1]; y <= box.hi[1]; y++)
			for (int z = box.lo[2]; z <= box.hi[2]; z++, n++) {
				Node& node = nodes[(size_t)n];
				node.key = cellKey(x, y, z);
				int b = bucketOf(node.key);
				node.prev = -1;
				node.next = heads[b];
				if (heads[b] >= 0) nodes[(size_t)heads[b]].prev = n;
				heads[b] = n;
			}
	filed[(size_t)i] = (unsigned char)(n - i * SHIP_CELLS);
}

void ShipGrid::place(int i) {
	const Ship* s = ships[(size_t)i];
	places[(size_t)i] = {s->pos, s->shipRadius};
}

void ShipGrid::unfile(int i) {
	for (int n = i * SHIP_CELLS, end = n + filed[(size_t)i]; n < end; n++) {
		const Node& node = nodes[(size_t)n];
		if (node.prev >= 0)
			nodes[(size_t)node.prev].next = node.next;
		else
			heads[bucketOf(node.key)] = node.next;
		if (node.next >= 0) nodes[(size_t)node.next].prev = node.prev;
	}
	filed[(size_t)i] = 0;
}

void ShipGrid::start(Ship* list) {
	stop();
	ships.clear();
	for (Ship* s = list; s; s = s->nextShip) ships.push_back(s);
	size_t n = ships.size();
	if (n < (size_t)MIN_SHIPS) return;
	nodes.resize(n * (size_t)SHIP_CELLS);
	boxes.resize(n);
	places.resize(n);
	filed.assign(n, 0);
	marks.assign((n + 63) / 64, 0);
	large.clear();
	large.reserve(n);	// far ships join it during the walk
	for (size_t i = 0; i < n; i++) {
		Box box;
		if (boxFor(ships[i], &box))
			file((int)i, box);
		else
			large.push_back((int)i);
	}
	current = -1;
	isActive = true;
}

void ShipGrid::updating(int i) { current = isActive && i >= 0 && (size_t)i < ships.size() ? i : -1; }

void ShipGrid::moved(int i, Ship* s) {
	if (!isActive || i < 0 || (size_t)i >= ships.size() || ships[(size_t)i] != s) return;
	if (!filed[(size_t)i]) return;	// large ones stay large until the next start
	Box box;
	if (!boxFor(s, &box)) {
		unfile(i);
		large.insert(std::lower_bound(large.begin(), large.end(), i), i);
		return;
	}
	const Box& old = boxes[(size_t)i];
	if (box.lo[0] == old.lo[0] && box.lo[1] == old.lo[1] && box.lo[2] == old.lo[2] && box.hi[0] == old.hi[0] &&
	    box.hi[1] == old.hi[1] && box.hi[2] == old.hi[2]) {
		place(i);
		return;
	}
	unfile(i);
	file(i, box);
}

void ShipGrid::stop() {
	if (!isActive) return;
	for (size_t i = 0; i < filed.size(); i++)
		for (int n = (int)i * SHIP_CELLS, end = n + filed[i]; n < end; n++) heads[bucketOf(nodes[(size_t)n].key)] = -1;
	isActive = false;
	current = -1;
	foundCount = 0;
}

bool ShipGrid::gather(Vector p, float reach) {
	foundCount = 0;
	if (!isActive) return false;
	float ext = reach * 1.001f + 0.01f - PAD;
	if (!std::isfinite(ext)) return false;
	int lo[3], hi[3];
	if (ext <= 0.0f) {
		if (!cellOf(p, lo)) return false;
		for (int k = 0; k < 3; k++) hi[k] = lo[k];
	} else {
		// Each found ship's cells reach PAD past it, so the query's
		// own box can stop that much short.
		if (!cellOf(p - Vector(ext, ext, ext), lo) || !cellOf(p + Vector(ext, ext, ext), hi)) return false;
		for (int k = 0; k < 3; k++)
			if (hi[k] - lo[k] >= MAX_SPAN) return false;
	}
	// Every ship found sets its bit; reading the bits back gives them once
	// each and in list order however the cells' chains run.
	markedLo = (int)marks.size();
	markedHi = -1;
	for (int x = lo[0]; x <= hi[0]; x++)
		for (int y = lo[1]; y <= hi[1]; y++)
			for (int z = lo[2]; z <= hi[2]; z++) {
				uint32_t key = cellKey(x, y, z);
				for (int n = heads[bucketOf(key)]; n >= 0; n = nodes[(size_t)n].next) {
					if (nodes[(size_t)n].key != key) continue;
					// Most ships of a cell are too far from the
					// point. The ship being updated joins below: it
					// has moved since its filing.
					int i = n / SHIP_CELLS;
					const Place& at = places[(size_t)i];
					if (i != current && !clearlyBeyond(p - at.pos, reach + 2.0f * at.radius)) mark(i);
				}
			}
	int cur = current >= 0 && filed[(size_t)current] ? current : -1;	// a large current is in large
	if (markedHi < 0) {
		// As a rule nothing filed is near: the large ones and the
		// current one, merged.
		if ((int)large.size() + (cur >= 0) > MAX_FOUND) return false;
		for (int i : large) {
			if (cur >= 0 && cur < i) {
				foundIndex[foundCount++] = cur;
				cur = -1;
			}
			foundIndex[foundCount++] = i;
		}
		if (cur >= 0) foundIndex[foundCount++] = cur;
		return true;
	}
	for (int i : large) mark(i);
	if (cur >= 0) mark(cur);
	bool all = true;
	for (int w = markedLo; w <= markedHi; w++) {
		uint64_t bits = marks[(size_t)w];
		marks[(size_t)w] = 0;
		for (; bits; bits &= bits - 1) {
			if (foundCount == MAX_FOUND) {
				all = false;
				break;
			}
			foundIndex[foundCount++] = w * 64 + __builtin_ctzll(bits);
		}
	}
	if (!all) foundCount = 0;
	return all;
}
