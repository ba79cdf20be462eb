#ifndef TALVOK_FACEGRID_H
#define TALVOK_FACEGRID_H

#include <vector>

#include "Vector.h"

class Face;

// The faces of a mesh filed in a uniform grid by their boxes, grown by the
// slack of the corner-angle test: a segment can only hit the faces filed
// in the cells it passes through. Only a narrowing: the caller runs its
// own face tests on what gather returns, in face order, and so finds what
// the loop over every face would.
class FaceGrid {
public:
	static constexpr int MIN_FACES = 64;	// fewer: the loop over every face is as cheap
	static constexpr int MAX_CELLS = 64;	// per axis (inline: std::min takes it by reference)

	FaceGrid();

	// Files faces 0 .. count - 1; an empty grid (built() false) for small or
	// broken meshes.
	void build(const std::vector<Vector>& vertices, const std::vector<Face>& faces, int count);
	void clear();
	bool built() const { return cellCount > 0; }
	// The faces a segment start..end may hit, ascending and each once, into
	// out (cleared first). False when the caller must test every face
	// (a segment that is not finite).
	bool gather(Vector start, Vector end, std::vector<int>& out) const;

private:
	Vector lo, hi;			// grid box
	int n[3];			// cells per axis
	Vector cellSize;
	int cellCount;
	std::vector<int> cellStart;	// cellCount + 1 offsets into cellFaces
	std::vector<int> cellFaces;
	mutable std::vector<unsigned int> seen;	// per face: the query that last took it
	mutable unsigned int query;

	int cellIndex(int x, int y, int z) const { return (z * n[1] + y) * n[0] + x; }
};

#endif
