/*
 * Narrows segment-against-mesh tests by filing each face's padded box into a uniform grid and
 * returning only the faces in the cells a segment crosses. build pads every face box, sizes the
 * grid from the overall box and the face count, and fills a packed table (cellStart offsets into
 * cellFaces) in a count pass and a fill pass. gather clips the segment to the grid box, steps cell
 * by cell along it, and stamps faces in seen with the current query number so each comes out once,
 * sorted. A grid that was never built, or was built empty, makes gather return false.
 */
#include "FaceGrid.h"

#include <algorithm>
#include <cmath>

#include "Model.h"

namespace {

// A face's corner box grown by the corner-angle test's slack and the
// rounding of a crossing point, as the collision tests accept hits.
bool faceBox(const std::vector<Vector>& v, const Face& f, Vector& lo, Vector& hi) {
	// Vertex indices are 1-based; an out-of-range index or a non-finite coordinate rejects the
	// face. lo and hi are first written at corner 0, so what they held before does not matter.
	size_t count = v.size();
	float slack = 0.0f, size = 1.0f;
	for (int c = 0; c < 3; c++) {
		size_t i = (size_t)(f.vertexIndex[c] - 1);
		if (i >= count) return false;
		for (int k = 0; k < 3; k++) {
			float x = v[i][k];
			if (!std::isfinite(x)) return false;
			if (c == 0 || x < lo[k]) lo[k] = x;
			if (c == 0 || x > hi[k]) hi[k] = x;
		}
	}
	for (int k = 0; k < 3; k++) {
		slack += hi[k] - lo[k];
		size += fabsf(lo[k]) + fabsf(hi[k]);
	}
	// Padding is 1.1% of the summed extents plus 0.1% of the summed coordinate sizes on a base of
	// 1: a face spanning x 0..2 at the origin gets 2 × 0.011 + 3 × 0.001 = 0.025.
	slack = slack * 0.011f + size * 1e-3f;
	for (int k = 0; k < 3; k++) {
		lo[k] -= slack;
		hi[k] += slack;
	}
	return true;
}

}  // namespace

FaceGrid::FaceGrid() : cellCount(0), query(0) {
	n[0] = n[1] = n[2] = 0;
}

void FaceGrid::clear() {
	cellCount = 0;
	cellStart.clear();
	cellFaces.clear();
	seen.clear();
}

void FaceGrid::build(const std::vector<Vector>& vertices, const std::vector<Face>& faces, int count) {
	clear();
	// Too few faces or a count beyond the face array leaves the grid empty.
	if (count < MIN_FACES || (size_t)count > faces.size()) return;
	std::vector<Vector> boxLo((size_t)count), boxHi((size_t)count);
	for (int i = 0; i < count; i++) {
		// A face the tests could never hit (bad index, not finite) is filed
		// nowhere; one the grid cannot place makes the mesh use the loop.
		if (!faceBox(vertices, faces[(size_t)i], boxLo[(size_t)i], boxHi[(size_t)i])) {
			// An inverted box is the mark the later loops test (lo.x above hi.x) to skip the face.
			boxLo[(size_t)i] = Vector(1, 1, 1);
			boxHi[(size_t)i] = Vector(-1, -1, -1);
			continue;
		}
	}
	bool any = false;
	for (int i = 0; i < count; i++) {
		if (boxLo[(size_t)i].x > boxHi[(size_t)i].x) continue;
		for (int k = 0; k < 3; k++) {
			if (!any || boxLo[(size_t)i][k] < lo[k]) lo[k] = boxLo[(size_t)i][k];
			if (!any || boxHi[(size_t)i][k] > hi[k]) hi[k] = boxHi[(size_t)i][k];
		}
		any = true;
	}
	if (!any) return;
	float longest = std::max(hi.x - lo.x, std::max(hi.y - lo.y, hi.z - lo.z));
	// Divisions of the longest axis grow with the cube root of the face count: 1000 faces give 2 ×
	// 10 = 20, capped at MAX_CELLS; shorter axes get fewer cells of about the same size.
	int divisions = std::min(MAX_CELLS, std::max(1, (int)(2.0f * cbrtf((float)count))));
	float cell = longest / (float)divisions;
	// Zero or non-finite cell size leaves cellCount 0 from clear, so built() stays false.
	if (!(cell > 0.0f) || !std::isfinite(cell)) return;
	for (int k = 0; k < 3; k++) {
		n[k] = std::min(MAX_CELLS, std::max(1, (int)ceilf((hi[k] - lo[k]) / cell)));
		// Re-derived per axis so n[k] cells span lo..hi exactly; a flat axis gets size 1 so
		// lookups never divide by zero.
		cellSize[k] = (hi[k] - lo[k]) / (float)n[k];
		if (!(cellSize[k] > 0.0f)) cellSize[k] = 1.0f;
	}
	cellCount = n[0] * n[1] * n[2];
	cellStart.assign((size_t)cellCount + 1, 0);
	// Two passes: count per cell, then fill.
	for (int pass = 0; pass < 2; pass++) {
		std::vector<int> fill;
		if (pass == 1) {
			// The count pass left cell c's count in cellStart[c + 1]; the running sum turns counts
			// into offsets, so cell c owns cellFaces[cellStart[c]] up to cellStart[c + 1].
			for (int c = 0; c < cellCount; c++) cellStart[(size_t)c + 1] += cellStart[(size_t)c];
			cellFaces.assign((size_t)cellStart[(size_t)cellCount], 0);
			fill.assign(cellStart.begin(), cellStart.end() - 1);
		}
		for (int i = 0; i < count; i++) {
			const Vector& a = boxLo[(size_t)i];
			const Vector& b = boxHi[(size_t)i];
			if (a.x > b.x) continue;
			int c0[3], c1[3];
			for (int k = 0; k < 3; k++) {
				// Clamped so rounding at the edges still lands in a real cell.
				c0[k] = std::max(0, std::min(n[k] - 1, (int)floorf((a[k] - lo[k]) / cellSize[k])));
				c1[k] = std::max(0, std::min(n[k] - 1, (int)floorf((b[k] - lo[k]) / cellSize[k])));
			}
			for (int z = c0[2]; z <= c1[2]; z++)
				for (int y = c0[1]; y <= c1[1]; y++)
					for (int x = c0[0]; x <= c1[0]; x++) {
						int c = cellIndex(x, y, z);
						if (pass == 0) cellStart[(size_t)c + 1]++;
						else cellFaces[(size_t)fill[(size_t)c]++] = i;
					}
		}
	}
	// One stamp per face; query restarts at 0 so the first gather stamps 1.
	seen.assign((size_t)count, 0);
	query = 0;
}

bool FaceGrid::gather(Vector start, Vector end, std::vector<int>& out) const {
	out.clear();
	if (!built()) return false;
	double s[3], d[3];
	for (int k = 0; k < 3; k++) {
		s[k] = start[k];
		d[k] = (double)end[k] - s[k];
		if (!std::isfinite(s[k]) || !std::isfinite(d[k])) return false;
	}
	// The part of the segment inside the grid box.
	double t0 = 0.0, t1 = 1.0;
	for (int k = 0; k < 3; k++) {
		if (d[k] == 0.0) {
			// Parallel to this axis and outside its slab: no face can be hit, so the list stays
			// empty and the result is still true.
			if (s[k] < lo[k] || s[k] > hi[k]) return true;
			continue;
		}
		double a = (lo[k] - s[k]) / d[k], b = (hi[k] - s[k]) / d[k];
		if (a > b) std::swap(a, b);
		t0 = std::max(t0, a);
		t1 = std::min(t1, b);
	}
	// t0..t1 is the stretch inside the grid box; an empty stretch means no candidates.
	if (t0 > t1) return true;
	// A new query number makes all old stamps stale at once; on wrap-around to 0 the stamps are
	// zeroed so none can match by accident.
	if (++query == 0) {
		std::fill(seen.begin(), seen.end(), 0u);
		query = 1;
	}
	// Walk the cells the segment passes through, from t0 to t1.
	int c[3], step[3];
	double tMax[3], tDelta[3];
	// Per axis, tMax is the t of the next cell boundary and tDelta the t between boundaries:
	// cellSize 2 with d 10 gives tDelta 0.2.
	for (int k = 0; k < 3; k++) {
		double p = s[k] + d[k] * t0;
		c[k] = std::max(0, std::min(n[k] - 1, (int)floor((p - lo[k]) / cellSize[k])));
		if (d[k] > 0.0) {
			step[k] = 1;
			tMax[k] = (lo[k] + (double)(c[k] + 1) * cellSize[k] - s[k]) / d[k];
			tDelta[k] = cellSize[k] / d[k];
		} else if (d[k] < 0.0) {
			step[k] = -1;
			tMax[k] = (lo[k] + (double)c[k] * cellSize[k] - s[k]) / d[k];
			tDelta[k] = -cellSize[k] / d[k];
		} else {
			step[k] = 0;
			tMax[k] = 1e300;
			tDelta[k] = 1e300;
		}
	}
	// The guard caps the walk near the most cells a straight segment can enter, so rounding cannot
	// make it run on.
	for (int guard = n[0] + n[1] + n[2] + 3; guard > 0; guard--) {
		int cell = cellIndex(c[0], c[1], c[2]);
		for (int i = cellStart[(size_t)cell]; i < cellStart[(size_t)cell + 1]; i++) {
			int f = cellFaces[(size_t)i];
			if (seen[(size_t)f] == query) continue;
			seen[(size_t)f] = query;
			out.push_back(f);
		}
		// Steps on the axis whose boundary comes first; a tie goes to the later axis.
		int k = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
		if (tMax[k] > t1) break;
		c[k] += step[k];
		if (c[k] < 0 || c[k] >= n[k]) break;
		tMax[k] += tDelta[k];
	}
	// Ascending order lets the caller test faces in index order and find the hit a loop over every
	// face would.
	std::sort(out.begin(), out.end());
	return true;
}
