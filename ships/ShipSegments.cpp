// The collision grid of a ship: 10 x 10 x 10 cells over the model box, each
// listing the faces that touch it, and its cache file (".seg").
#include "Ship.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "CurveValue.h"

namespace {

const int CELLS = SHIP_GRID * SHIP_GRID * SHIP_GRID;
// A grid file lists each face at most once per cell; a larger file is not
// one of ours.
const long MAX_SEGMENT_FILE = 512L * 1024 * 1024;

// Lower and upper bound of cell i on one axis of the box lo..hi.
float cellLow(float lo, float hi, int i) {
	float f = (float)i / SHIP_GRID;
	return (1.0f - f) * lo + f * hi;
}

bool insideCell(Vector p, const Vector& lo, const Vector& hi) {
	return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Cells of one axis that a coordinate range can touch, with a cell to spare
// on each side against rounding; a flat axis spans every cell.
void cellRange(float lo, float hi, float a, float b, int* first, int* last) {
	float ext = hi - lo;
	if (!(ext > 0.0f)) {
		*first = 0;
		*last = SHIP_GRID - 1;
		return;
	}
	float fa = (a - lo) / ext * SHIP_GRID - 1.0f;
	float fb = (b - lo) / ext * SHIP_GRID + 1.0f;
	*first = !(fa > 0.0f) ? 0 : (fa >= SHIP_GRID - 1 ? SHIP_GRID - 1 : (int)fa);
	*last = !(fb > 0.0f) ? 0 : (fb >= SHIP_GRID - 1 ? SHIP_GRID - 1 : (int)fb);
}

// Separating-axis test of triangle a, b, c against the box centre c0,
// half-size h (closed: touching counts). The box axes, the triangle's
// normal, and the nine cross products of box axes and triangle edges.
bool triangleTouchesBox(Vector c0, Vector h, Vector a, Vector b, Vector c) {
	Vector v[3] = {a - c0, b - c0, c - c0};
	Vector e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
	for (int ax = 0; ax < 3; ax++) {
		float mn = tk::fmin(v[0][ax], tk::fmin(v[1][ax], v[2][ax]));
		float mx = tk::fmax(v[0][ax], tk::fmax(v[1][ax], v[2][ax]));
		if (mn > h[ax] || mx < -h[ax]) return false;
	}
	for (int ei = 0; ei < 3; ei++)
		for (int ax = 0; ax < 3; ax++) {
			Vector unit;
			unit[ax] = 1.0f;
			Vector axis = unit.cross(unit, e[ei]);
			float p0 = axis.dot(axis, v[0]), p1 = axis.dot(axis, v[1]), p2 = axis.dot(axis, v[2]);
			float mn = tk::fmin(p0, tk::fmin(p1, p2)), mx = tk::fmax(p0, tk::fmax(p1, p2));
			float r = h.x * fabsf(axis.x) + h.y * fabsf(axis.y) + h.z * fabsf(axis.z);
			if (mn > r || mx < -r) return false;
		}
	Vector n = e[0].cross(e[0], e[1]);
	float d = n.dot(n, v[0]);
	float r = h.x * fabsf(n.x) + h.y * fabsf(n.y) + h.z * fabsf(n.z);
	return !(fabsf(d) > r);
}

int32_t readInt32(const unsigned char* p) {
	int32_t v;
	memcpy(&v, p, 4);
	return v;
}

void appendInt32(std::vector<unsigned char>* out, int32_t v) {
	unsigned char b[4];
	memcpy(b, &v, 4);
	out->insert(out->end(), b, b + 4);
}

}  // namespace

void ShipSegment::reset(int n) {
	delete[] indices;
	indices = nullptr;
	count = 0;
	capacity = 0;
	if (n > 0) {
		indices = new int[(size_t)n];
		capacity = n;
	}
}

bool ShipSegment::AddIndex(int i) {
	if (count >= capacity) return false;
	indices[count++] = i;
	return true;
}

bool readSegmentGrid(const unsigned char* data, size_t len, int faceCount,
                     ShipSegment (*cells)[SHIP_GRID][SHIP_GRID]) {
	if (!data || !cells || faceCount < 0 || len % 4 != 0 || len < (size_t)CELLS * 4) return false;
	// First pass: every count and index checked against the file length
	// and the mesh; the grid is only touched once the whole file is good.
	size_t at = 0;
	for (int c = 0; c < CELLS; c++) {
		if (len - at < 4) return false;
		int32_t n = readInt32(data + at);
		at += 4;
		if (n < 0 || n > faceCount || (size_t)n > (len - at) / 4) return false;
		for (int32_t k = 0; k < n; k++) {
			int32_t f = readInt32(data + at + (size_t)k * 4);
			if (f < 0 || f >= faceCount) return false;
		}
		at += (size_t)n * 4;
	}
	if (at != len) return false;
	at = 0;
	for (int i = 0; i < SHIP_GRID; i++)
		for (int j = 0; j < SHIP_GRID; j++)
			for (int k = 0; k < SHIP_GRID; k++) {
				ShipSegment& s = cells[i][j][k];
				int32_t n = readInt32(data + at);
				at += 4;
				s.reset(n);
				for (int32_t m = 0; m < n; m++) s.AddIndex(readInt32(data + at + (size_t)m * 4));
				at += (size_t)n * 4;
			}
	return true;
}

void writeSegmentGrid(ShipSegment (*cells)[SHIP_GRID][SHIP_GRID], std::vector<unsigned char>* out) {
	out->clear();
	for (int i = 0; i < SHIP_GRID; i++)
		for (int j = 0; j < SHIP_GRID; j++)
			for (int k = 0; k < SHIP_GRID; k++) {
				const ShipSegment& s = cells[i][j][k];
				int n = s.indices ? s.count : 0;
				appendInt32(out, n);
				for (int m = 0; m < n; m++) appendInt32(out, s.indices[m]);
			}
}

void Ship::calculateBounds() {
	mesh->model.vertexBounds(bbMin, bbMax);
	modelCenter = (bbMin + bbMax) * 0.5f;
	if (maxShield >= 1) shieldMesh.model.vertexBounds(shieldBoxMin, shieldBoxMax);
}

void Ship::initSegments() {
	for (int i = 0; i < SHIP_GRID; i++)
		for (int j = 0; j < SHIP_GRID; j++)
			for (int k = 0; k < SHIP_GRID; k++) segments[i][j][k].reset(0);
}

void Ship::clearSegments() {
	initSegments();
	hasSegments = 0;
	segmentsFromFile = 0;
}

void Ship::calculateSegments() {
	initSegments();
	const Model& m = mesh->model;
	Vector h = (bbMax - bbMin) * 0.05f;
	GameBase probe;
	probe.bbMin = h * -1.0f;
	probe.bbMax = h;
	// Lists are gathered per cell and stored at their exact length: a cell
	// never holds room for every face of a large hull.
	std::vector<std::vector<int> > lists((size_t)CELLS);
	for (int f = 0; f < m.numFaces; f++) {
		const Face& face = m.faces[(size_t)f];
		size_t ia = (size_t)(face.vertexIndex[0] - 1), ib = (size_t)(face.vertexIndex[1] - 1),
		       ic = (size_t)(face.vertexIndex[2] - 1);
		if (ia >= m.vertices.size() || ib >= m.vertices.size() || ic >= m.vertices.size()) continue;
		Vector A = m.vertices[ia], B = m.vertices[ib], C = m.vertices[ic];
		Vector samples[4] = {(A + B + C) / 3.0f, A * 0.15f + B * 0.425f + C * 0.425f,
		                     A * 0.425f + B * 0.425f + C * 0.15f, A * 0.425f + B * 0.15f + C * 0.425f};
		// Corners, edges and sample points all lie in the face's box, so
		// only the cells over that box can list the face.
		int first[3], last[3];
		for (int a = 0; a < 3; a++) {
			float lo = tk::fmin(A[a], tk::fmin(B[a], C[a]));
			float hi = tk::fmax(A[a], tk::fmax(B[a], C[a]));
			cellRange(bbMin[a], bbMax[a], lo, hi, &first[a], &last[a]);
		}
		for (int i = first[0]; i <= last[0]; i++)
			for (int j = first[1]; j <= last[1]; j++)
				for (int k = first[2]; k <= last[2]; k++) {
					Vector lo(cellLow(bbMin.x, bbMax.x, i), cellLow(bbMin.y, bbMax.y, j), cellLow(bbMin.z, bbMax.z, k));
					Vector hi(cellLow(bbMin.x, bbMax.x, i + 1), cellLow(bbMin.y, bbMax.y, j + 1),
					          cellLow(bbMin.z, bbMax.z, k + 1));
					bool touch = insideCell(A, lo, hi) || insideCell(B, lo, hi) || insideCell(C, lo, hi);
					if (!touch) {
						probe.pos = (lo + hi) * 0.5f;
						touch = probe.checkForRayCollision(A, B) > 0.0f || probe.checkForRayCollision(A, C) > 0.0f ||
						        probe.checkForRayCollision(B, C) > 0.0f;
					}
					for (int s = 0; s < 4 && !touch; s++) touch = insideCell(samples[s], lo, hi);
					// Last, the exact test: a face much larger than a cell can
					// cross it with its interior alone, and would leave a hole
					// in the hull there.
					if (!touch) touch = triangleTouchesBox((lo + hi) * 0.5f, (hi - lo) * 0.5f, A, B, C);
					if (touch) lists[(size_t)((i * SHIP_GRID + j) * SHIP_GRID + k)].push_back(f);
				}
	}
	for (int i = 0; i < SHIP_GRID; i++)
		for (int j = 0; j < SHIP_GRID; j++)
			for (int k = 0; k < SHIP_GRID; k++) {
				const std::vector<int>& l = lists[(size_t)((i * SHIP_GRID + j) * SHIP_GRID + k)];
				ShipSegment& s = segments[i][j][k];
				s.reset((int)l.size());
				for (size_t n = 0; n < l.size(); n++) s.AddIndex(l[n]);
			}
}

void Ship::compressSegments() {
	for (int i = 0; i < SHIP_GRID; i++)
		for (int j = 0; j < SHIP_GRID; j++)
			for (int k = 0; k < SHIP_GRID; k++) {
				ShipSegment& s = segments[i][j][k];
				if (s.capacity == s.count) continue;
				int n = s.count;
				int* kept = n > 0 ? new int[(size_t)n] : nullptr;
				if (n > 0) memcpy(kept, s.indices, (size_t)n * sizeof(int));
				delete[] s.indices;
				s.indices = kept;
				s.capacity = n;
			}
}

bool Ship::saveSegments(const char* path) {
	if (!path || !path[0]) return false;
	std::vector<unsigned char> data;
	writeSegmentGrid(segments, &data);
	char tmp[512];
	int n = snprintf(tmp, sizeof(tmp), "%s.tmp", path);
	if (n < 0 || (size_t)n >= sizeof(tmp)) return false;
	FILE* f = fopen(tmp, "wb");
	if (!f) return false;
	bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
	ok = fflush(f) == 0 && ok;
	ok = fclose(f) == 0 && ok;
	if (ok) ok = rename(tmp, path) == 0;
	if (!ok) remove(tmp);
	return ok;
}

bool Ship::loadSegments(const char* path) {
	if (!path || !path[0]) return false;
	FILE* f = fopen(path, "rb");
	if (!f) return false;
	std::vector<unsigned char> data;
	bool ok = false;
	if (fseek(f, 0, SEEK_END) == 0) {
		long size = ftell(f);
		if (size >= 0 && size <= MAX_SEGMENT_FILE && fseek(f, 0, SEEK_SET) == 0) {
			data.resize((size_t)size);
			ok = size == 0 || fread(data.data(), 1, (size_t)size, f) == (size_t)size;
		}
	}
	fclose(f);
	return ok && readSegmentGrid(data.data(), data.size(), mesh->model.numFaces, segments);
}
