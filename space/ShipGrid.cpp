#include "ShipGrid.h"

#include <algorithm>
#include <cmath>

#include "Ship.h"

namespace {

const int MAX_SPAN = 5;		// cells per axis a query may cover

}  // namespace

ShipGrid::ShipGrid()
	: isActive(false), current(-1), markedLo(0), markedHi(-1), quietCount(0), answer(foundIndex), foundCount(0) {
	for (int i = 0; i < BUCKETS; i++) heads[i] = -1;
	for (uint64_t& w : usedCells) w = 0;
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
				int u = usedBit(node.key);
				usedCells[u >> 6] |= (uint64_t)1 << (u & 63);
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
		int b = bucketOf(node.key);
		if (node.prev >= 0)
			nodes[(size_t)node.prev].next = node.next;
		else
			heads[b] = node.next;
		if (node.next >= 0) nodes[(size_t)node.next].prev = node.prev;
		// The cell's bit stays while another node of the bucket shares it.
		int u = usedBit(node.key);
		bool shared = false;
		for (int m = heads[b]; m >= 0 && !shared; m = nodes[(size_t)m].next) shared = usedBit(nodes[(size_t)m].key) == u;
		if (!shared) usedCells[u >> 6] &= ~((uint64_t)1 << (u & 63));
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
	setQuiet();
}

void ShipGrid::updating(int i) {
	current = isActive && i >= 0 && (size_t)i < ships.size() ? i : -1;
	setQuiet();
}

// The answer where nothing filed is near: the large ones and the current
// one, merged. It changes only with them.
void ShipGrid::setQuiet() {
	int cur = current >= 0 && filed[(size_t)current] ? current : -1;	// a large current is in large
	quietCount = 0;
	if ((int)large.size() + (cur >= 0) > MAX_FOUND) {
		quietCount = -1;
		return;
	}
	for (int i : large) {
		if (cur >= 0 && cur < i) {
			quiet[quietCount++] = cur;
			cur = -1;
		}
		quiet[quietCount++] = i;
	}
	if (cur >= 0) quiet[quietCount++] = cur;
}

void ShipGrid::moved(int i, Ship* s) {
	if (!isActive || i < 0 || (size_t)i >= ships.size() || ships[(size_t)i] != s) return;
	if (!filed[(size_t)i]) return;	// large ones stay large until the next start
	Box box;
	if (!boxFor(s, &box)) {
		unfile(i);
		large.insert(std::lower_bound(large.begin(), large.end(), i), i);
		setQuiet();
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
		for (int n = (int)i * SHIP_CELLS, end = n + filed[i]; n < end; n++) {
			uint32_t key = nodes[(size_t)n].key;
			heads[bucketOf(key)] = -1;
			usedCells[usedBit(key) >> 6] = 0;
		}
	isActive = false;
	current = -1;
	foundCount = 0;
}

// Marks the ships filed in the cell of key that may lie within reach of p.
inline void ShipGrid::markCell(Vector p, float reach, uint32_t key) {
	if (!cellUsed(key)) return;
	for (int n = heads[bucketOf(key)]; n >= 0; n = nodes[(size_t)n].next) {
		if (nodes[(size_t)n].key != key) continue;
		// Most ships of a cell are too far from the point. The ship
		// being updated joins in gather: it has moved since its filing.
		int i = n / SHIP_CELLS;
		const Place& at = places[(size_t)i];
		if (i != current && !clearlyBeyond(p - at.pos, reach + 2.0f * at.radius)) mark(i);
	}
}

// The ships gather would find, tested as its callers test them: the filed
// ones of p's cell by their filing (gather itself leaves out those clearly
// beyond by it), the always-found ones and the current one by where they
// are now.
bool ShipGrid::clearOf(Vector p, float reach, const Ship* skipA, const Ship* skipB) const {
	int c[3];
	if (!isActive || quietCount < 0 || !(reach * 1.001f + 0.01f <= PAD) || !cellOf(p, c)) return false;
	uint32_t key = cellKey(c[0], c[1], c[2]);
	if (cellUsed(key)) {
		for (int n = heads[bucketOf(key)]; n >= 0; n = nodes[(size_t)n].next) {
			if (nodes[(size_t)n].key != key) continue;
			int i = n / SHIP_CELLS;
			const Ship* s = ships[(size_t)i];
			// The current one has moved since its filing: it is
			// among the always-found ones below.
			if (s == skipA || s == skipB || i == current) continue;
			const Place& at = places[(size_t)i];
			if (!clearlyBeyond(p - at.pos, reach + 2.0f * at.radius)) return false;
		}
	}
	for (int k = 0; k < quietCount; k++) {
		const Ship* s = ships[(size_t)quiet[k]];
		if (s == skipA || s == skipB) continue;
		if (!clearlyBeyond(p - s->pos, reach + 2.0f * s->shipRadius)) return false;
	}
	return true;
}

bool ShipGrid::gatherCells(Vector p, float reach) {
	answer = foundIndex;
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
			for (int z = lo[2]; z <= hi[2]; z++) markCell(p, reach, cellKey(x, y, z));
	int cur = current >= 0 && filed[(size_t)current] ? current : -1;	// a large current is in large
	if (markedHi < 0) {
		// As a rule nothing filed is near.
		answer = quiet;
		foundCount = quietCount >= 0 ? quietCount : 0;
		return quietCount >= 0;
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
